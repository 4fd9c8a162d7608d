// What went wrong in a data file, in words: for the command-line tool's
// messages, and for any program that names a file's problem.
#pragma once

#include <string>

#include "common/stream.h"

namespace zore {

// "ok", or the status in words with its number, the system's error text or
// the type number where they apply, and the byte offset where known.
std::string DescribeError(const StreamError& error);

// The line for a .zo1 that holds no date format.
std::string DescribeMissingDateMask(const std::string& path);

}  // namespace zore
