// Reading the arguments the subcommands share: texts for the data, days
// written YYYY-MM-DD, and the usage error that stops a subcommand with exit
// status 2.
#pragma once

#include <string>
#include <string_view>

#include "common/text/dates.h"

namespace zore::cli {

// Stops the subcommand with a usage error naming `what`.
[[noreturn]] void UsageError(const std::string& what);

// Command-line texts are UTF-8; the data hold Windows-1252. A character the
// data cannot hold is a usage error naming `option`.
std::string ToDataText(const std::string& utf8, std::string_view option);

// YYYY-MM-DD, a real day from 1600 to 3999; four digits are taken as they
// stand. Anything else is a usage error naming `option`.
DayNumber ParseIsoDate(const std::string& text, std::string_view option = "--today");

}  // namespace zore::cli
