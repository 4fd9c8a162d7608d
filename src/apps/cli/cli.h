// zore-cli: the data sets and listings of both programs without a window.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace zore::cli {

// Runs the tool on `args` (without the program name); returns the exit status.
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace zore::cli
