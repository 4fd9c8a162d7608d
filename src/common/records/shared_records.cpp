/*
 * Reads the area file (.zo1) and the inventory file (.zo2) that both programs share, and writes
 * and fills the area list. Each file must begin with its own top-level record, which
 * RequireTopLevel checks before any body is read. ReadSharedFiles opens both files of a set once,
 * through a SetReading when one is given, and records each file's result. On failure, an area list
 * falls back to the default date format and an inventory list to the default capacity.
 */
#include "common/records/shared_records.h"

#include "common/files/file_naming.h"
#include "common/files/set_reading.h"

namespace zore {

AreaList ReadAreaListBody(InStream& in, std::size_t max_mask) {
    AreaList areas;
    areas.names = ReadSortedTextList(in);
    std::string mask = in.ReadText();
    // A failed read keeps whatever names were read but gives the default date format, with
    // mask_present left true.
    if (!in.ok()) {
        areas.date_mask = std::string(kDefaultDateMask);
        return areas;
    }
    if (mask.empty()) {
        // A data set without a date format could not read or write a date.
        areas.mask_present = false;
        areas.date_mask = std::string(kDefaultDateMask);
    } else {
        // For example, "dd/mm/yyyy" with max_mask 8 becomes "dd/mm/yy"; npos keeps it whole.
        areas.date_mask = mask.substr(0, max_mask);
    }
    return areas;
}

bool RequireTopLevel(InStream& in, RecordKind kind) {
    switch (in.ReadRecordHeader(kind)) {
        case RecordHeader::kPresent:
            return true;
        case RecordHeader::kAbsent:
            // An absent record where the list belongs stores no list, so the stream fails as
            // damaged.
            in.Fail(StreamStatus::kDamaged, 0);
            return false;
        case RecordHeader::kFailed:
            return false;
    }
    return false;
}

AreaList ReadAreaFile(InStream& in, std::size_t max_mask, bool* holds_list) {
    const bool present = RequireTopLevel(in, RecordKind::kAreaList);
    if (holds_list) *holds_list = present;
    if (present) return ReadAreaListBody(in, max_mask);
    AreaList areas;
    areas.date_mask = std::string(kDefaultDateMask);
    return areas;
}

void CutDateMask(AreaList& areas, std::size_t max_mask) {
    if (areas.date_mask.size() > max_mask) areas.date_mask.resize(max_mask);
}

StreamList<InventoryCard> ReadInventoryFile(InStream& in) {
    if (!RequireTopLevel(in, RecordKind::kInventoryCardList))
        return StreamList<InventoryCard>(kInventoryListLimit, kInventoryListDelta);
    return ReadRecordList<InventoryCard>(
        in, RecordKind::kInventoryCard, kInventoryListLimit, kInventoryListDelta,
        [](InStream& s, InventoryCard& c) { return ReadFields(s, c, kInventoryFields); });
}

std::string PathToRead(const SetReading* reading, const std::string& path) {
    return reading ? reading->PathToRead(path) : path;
}

SharedFiles ReadSharedFiles(const std::string& path, const TypeTable& types,
                            const SetReading* reading) {
    SharedFiles shared;
    {
        InStream in = InStream::FromFile(PathToRead(reading, path), types);
        // Taken before reading, so not_a_data_set marks only a file that opened yet held no area
        // list, not a missing file.
        const bool opened = in.ok();
        bool holds_list = false;
        // npos keeps the whole stored format; each program cuts it later with CutDateMask.
        shared.areas = ReadAreaFile(in, std::string::npos, &holds_list);
        shared.area_file = {path, in.error()};
        shared.not_a_data_set = opened && !holds_list;
    }
    // The .zo2 is read even when the .zo1 failed, and each keeps its own result.
    const std::string zo2 = SiblingPath(path, ".zo2");
    InStream in = InStream::FromFile(PathToRead(reading, zo2), types);
    shared.inventory = ReadInventoryFile(in);
    shared.inventory_file = {zo2, in.error()};
    return shared;
}

void WriteAreaListBody(OutStream& out, const AreaList& areas) {
    WriteSortedTextList(out, areas.names);
    out.WriteText(areas.date_mask);
}

void FillDefaultAreas(AreaList& areas) {
    for (auto name : kDefaultAreas) areas.names.InsertSorted(std::string(name));
    areas.date_mask = std::string(kDefaultDateMask);
    areas.mask_present = true;
}

}  // namespace zore
