/*
 * Builds the spare-parts type table on its first use and shares it.
 */
#include "spare_parts/records.h"

namespace zore::spare {

const TypeTable& SparePartTypes() {
    static const TypeTable table(kSparePartTypeNumbers);
    return table;
}

}  // namespace zore::spare
