// The checks of the report subcommand that other subcommands of the jobs
// due share: the --days option, an area the set does not have, a set
// without cards.
#pragma once

#include <optional>
#include <string>

#include "cli/command.h"
#include "cli/load_set.h"

namespace zore::cli {

// --days read as a whole number of days ahead; a usage error otherwise.
int ReadDaysOption(const std::string& text);
// Exit status 1, the area named with the nearest ones, when `area` is
// neither in the area list nor on any card; nothing when it is there.
std::optional<int> RefuseAreaNotInSet(const maint::DataSet& data, const std::string& area, Io& io);
// Exit status 1, naming the inventory file, when the set has no cards.
std::optional<int> RefuseSetWithoutCards(const LoadedSet& set, Io& io);

}  // namespace zore::cli
