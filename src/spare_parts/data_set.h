// The spare-parts program's data set: the areas and inventory cards it reads
// from the maintenance program's files (and never writes), and its own
// spare-part cards, kept in the .sps file beside them; and its file state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/files/atomic_save.h"
#include "common/files/load_report.h"
#include "common/records/shared_data_set.h"
#include "common/records/shared_records.h"
#include "spare_parts/records.h"

namespace zore::spare {

class DataSet : public SharedDataSet {
  public:
    DataSet() : SharedDataSet(kSpareMaskWidth) {}

    const StreamList<SparePartCard>& spare_parts() const { return spare_parts_; }

    // Clear data: an untitled, changed data set with the default areas and
    // no cards; data_set_path stays.
    void ClearData();

    // Look-up: first inventory card whose item contains `key`, or -1.
    std::ptrdiff_t FindInventoryByItem(std::string_view key) const;

    // Card changes mark the data as changed.
    AddResult AddSparePart(SparePartCard card);
    // Replacing and deleting refuse (false) when `row` names no card.
    bool ReplaceSparePart(std::ptrdiff_t row, SparePartCard card);
    // One field of card `row` changed in place.
    bool SetSparePartField(std::ptrdiff_t row, FieldText SparePartCard::*field,
                           std::string_view text);
    bool DeleteSparePart(std::ptrdiff_t row);

    // Reads the .zo1 at `path`, the .zo2 beside it, and the .sps beside it
    // when that exists (a missing .sps is no error). Clears both flags.
    // A save of the set in the way is handled as the maintenance load does.
    // A set with a .sps and no .zo1 (`path` may name either) is read from
    // its .sps alone, with the default areas.
    LoadReport Load(const std::string& path);
    // The same with the .zo1 and .zo2 already read (by either program): reads
    // only the .sps (from the file `reading` names, when given).
    LoadReport Load(const std::string& path, SharedFiles shared,
                    const SetReading* reading = nullptr);
    // Writes the spare-part list to the .sps of data_set_path; the path stays
    // the .zo1's. A data set without a path writes nothing and fails. A
    // failure leaves changed_flag set.
    SaveOutcome WriteSparePartFile(const SaveHooks& hooks = {});
    // The .sps bytes; `status`, when given, receives the encoder and its error.
    std::string EncodeSparePartFile(OutStream* status = nullptr) const;
    // The .sps that belongs to `path`.
    static std::string SparePartPath(const std::string& path);

    StreamError ReadSparePartFile(InStream& in);

  private:
    void Reset();
    LoadReport LoadSparePartsOnly(const std::string& path, const SetReading& reading);
    // Reads the .sps of `path` when it exists into `report`; the set is then
    // `path`'s, unchanged.
    void ReadSparePartsBeside(const std::string& path, const SetReading* reading,
                              LoadReport& report);
    bool RowValid(std::ptrdiff_t row) const {
        return row >= 0 && static_cast<std::size_t>(row) < spare_parts_.size();
    }
    // Applies `change` to spare card `row` and marks the set changed; false,
    // nothing changed, when there is no such card.
    template <class Change>
    bool ChangeRow(std::ptrdiff_t row, Change change) {
        if (!RowValid(row)) return false;
        change(spare_parts_[static_cast<std::size_t>(row)]);
        set_changed_flag(true);
        Touch();
        return true;
    }

    StreamList<SparePartCard> spare_parts_{kSpareListLimit, kSpareListDelta};
};

// The readers of the three files the program reads, in file order.
using FileReader = StreamError (DataSet::*)(InStream&);
inline constexpr FileReader kFileReaders[] = {&DataSet::ReadAreaFile, &DataSet::ReadInventoryFile,
                                              &DataSet::ReadSparePartFile};

}  // namespace zore::spare
