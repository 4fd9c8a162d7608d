/*
 * Reads and writes the area list record: the sorted area names, then the date mask. Every read
 * that fails, or that finds an empty mask, leaves the default mask in place, so later date code
 * always has one.
 */
#include "common/shared_records.h"

namespace zore {

AreaList ReadAreaListBody(InStream& in, std::size_t max_mask) {
    AreaList areas;
    areas.names = ReadSortedTextList(in);
    std::string mask = in.ReadText();
    // A failed stream keeps whatever names were read but falls back to the default mask.
    if (!in.ok()) {
        areas.date_mask = std::string(kDefaultDateMask);
        return areas;
    }
    if (mask.empty()) {
        // A data set without a date format could not read or write a date.
        areas.mask_present = false;
        areas.date_mask = std::string(kDefaultDateMask);
    } else {
        // A longer mask is cut: with max_mask 10, "dd.mm.yyyy hh" keeps "dd.mm.yyyy".
        areas.date_mask = mask.substr(0, max_mask);
    }
    return areas;
}

bool RequireTopLevel(InStream& in, RecordKind kind) {
    switch (in.ReadRecordHeader(kind)) {
        case RecordHeader::kPresent:
            return true;
        case RecordHeader::kAbsent:
            // At the top level a missing header counts as damage, not as an empty list.
            in.Fail(StreamStatus::kDamaged, 0);
            return false;
        case RecordHeader::kFailed:
            return false;
    }
    return false;
}

AreaList ReadAreaFile(InStream& in, std::size_t max_mask) {
    if (RequireTopLevel(in, RecordKind::kAreaList)) return ReadAreaListBody(in, max_mask);
    AreaList areas;
    areas.date_mask = std::string(kDefaultDateMask);
    return areas;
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
