/*
 * Fills the area list and inventory cards the two programs share, either by reading each file
 * itself or by taking lists read once for both; each own read bumps the version.
 */
#include "common/records/shared_data_set.h"

#include <utility>

#include "common/files/set_reading.h"

namespace zore {

SharedDataSet::SharedDataSet(std::size_t mask_width) : mask_width_(mask_width) {
    areas_.date_mask = std::string(kDefaultDateMask);
}

StreamError SharedDataSet::ReadAreaFile(InStream& in) {
    areas_ = zore::ReadAreaFile(in, mask_width_);
    Touch();
    return in.error();
}

StreamError SharedDataSet::ReadInventoryFile(InStream& in) {
    inventory_ = zore::ReadInventoryFile(in);
    Touch();
    return in.error();
}

void SharedDataSet::TakeSharedLists(SharedFiles& shared) {
    // The shared read kept the whole stored format, so it is cut to this program's width before
    // being taken.
    CutDateMask(shared.areas, mask_width_);
    areas_ = std::move(shared.areas);
    inventory_ = std::move(shared.inventory);
}

LoadReport SharedDataSet::NothingRead(const SetReading& reading) {
    set_changed_flag(false);
    set_untitled_flag(true);
    set_data_set_path({});
    return NotRead(reading);
}

}  // namespace zore
