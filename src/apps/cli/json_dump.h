// The JSON of zore-cli dump, written as it is made: UTF-8, indented by two
// spaces, the keys in the record tables' order.
#pragma once

#include "cli/load_set.h"
#include "common/files/byte_sink.h"

namespace zore::cli {

// Writes the areas with the date format, the three card lists and the
// spare parts of `set` to `sink`, ending with a line break.
void DumpJson(const LoadedSet& set, ByteSink& sink);

}  // namespace zore::cli
