// zore-cli: the data sets and listings of both programs without a window.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace zore::cli {

// Runs the tool on `args` (without the program name); returns the exit status.
// `out_fd` is the file descriptor behind `out` when it has one (-1 when
// not): output is never written over a file of the data set being read.
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
        int out_fd = -1);

}  // namespace zore::cli
