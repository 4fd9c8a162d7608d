#include "spare_parts/records.h"

namespace zore::spare {

const TypeTable& SparePartTypes() {
    static const TypeTable table(kSparePartTypeNumbers);
    return table;
}

std::array<const std::string*, kSparePartFieldCount> MirroredFields(const SparePartCard& card) {
    std::array<const std::string*, kSparePartFieldCount> texts{};
    for (std::size_t i = 0; i < kSparePartFieldCount; ++i)
        texts[i] = &(card.*kSparePartFields[i].member);
    return texts;
}

}  // namespace zore::spare
