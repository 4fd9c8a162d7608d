// Import errors as test failures show them: "LINE: COLUMN: reason".
#pragma once

#include <ostream>

#include "common/exchange/csv_import.h"

namespace zore {

inline void PrintTo(const ImportError& e, std::ostream* out) {
    *out << e.line << ": " << e.column << ": " << e.reason;
}

}  // namespace zore
