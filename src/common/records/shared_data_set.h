// What both programs' data sets hold alike: the area list with the date
// format (.zo1) and the inventory cards (.zo2), read the same way, and a
// version that grows with every change of the data held.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "common/files/load_report.h"
#include "common/records/data_set_file.h"
#include "common/records/shared_records.h"

namespace zore {

class SetReading;

class SharedDataSet : public DataSetFile {
  public:
    const AreaList& areas() const { return areas_; }
    const std::string& date_mask() const { return areas_.date_mask; }
    const StreamList<InventoryCard>& inventory() const { return inventory_; }
    // Derived views (the listings) compare it to know when to recompute.
    std::uint64_t version() const { return version_; }

    // Readers of the two files, for Load and for tests of damaged files. The
    // area file's date format keeps as many characters as the program uses.
    StreamError ReadAreaFile(InStream& in);
    StreamError ReadInventoryFile(InStream& in);

  protected:
    // `mask_width`: how many characters of the date format the program keeps.
    explicit SharedDataSet(std::size_t mask_width);
    ~SharedDataSet() = default;

    void Touch() { ++version_; }
    // Takes over the lists of files read once for both programs, cutting the
    // date format to the program's width.
    void TakeSharedLists(SharedFiles& shared);
    // A save in the way kept the load from reading anything: the data set,
    // emptied by the caller, belongs to no file.
    LoadReport NothingRead(const SetReading& reading);

    AreaList areas_;
    StreamList<InventoryCard> inventory_{kInventoryListLimit, kInventoryListDelta};

  private:
    std::size_t mask_width_;
    std::uint64_t version_ = 0;
};

}  // namespace zore
