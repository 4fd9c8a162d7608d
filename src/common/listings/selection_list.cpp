/*
 * Makes a selection-list entry: the name, then the code in parentheses unless the code is empty.
 */
#include "common/listings/selection_list.h"

namespace zore {

std::string EntryWithCode(std::string_view name, std::string_view code) {
    std::string entry(name);
    if (!code.empty()) entry.append(" (").append(code).append(")");
    return entry;
}

}  // namespace zore
