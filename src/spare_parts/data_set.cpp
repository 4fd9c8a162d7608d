#include "spare_parts/data_set.h"

#include <cerrno>

#include "common/atomic_save.h"
#include "common/file_naming.h"
#include "common/set_reading.h"

namespace zore::spare {

void DataSet::Reset() {
    areas_ = AreaList{};
    areas_.date_mask = std::string(kDefaultDateMask);
    inventory_ = StreamList<InventoryCard>(kInventoryListLimit, kInventoryListDelta);
    spare_parts_ = StreamList<SparePartCard>(kSpareListLimit, kSpareListDelta);
    Touch();
}

void DataSet::ClearData() {
    set_untitled_flag(true);
    set_changed_flag(true);
    Reset();
    FillDefaultAreas(areas_);
}

std::ptrdiff_t DataSet::FindInventoryByItem(std::string_view key) const {
    return FindContaining(inventory_, &InventoryCard::item, key);
}
std::ptrdiff_t DataSet::FindSparePartByItem(std::string_view key) const {
    return FindContaining(spare_parts_, &SparePartCard::item, key);
}
std::ptrdiff_t DataSet::FindSparePartByCode(std::string_view key) const {
    return FindContaining(spare_parts_, &SparePartCard::inventory_code, key);
}

AddResult DataSet::AddSparePart(SparePartCard card) {
    if (!spare_parts_.CanGrow()) return AddResult::kFull;
    spare_parts_.Add(std::move(card));
    set_changed_flag(true);
    Touch();
    return AddResult::kAdded;
}

bool DataSet::ReplaceSparePart(std::ptrdiff_t row, SparePartCard card) {
    if (!RowValid(row)) return false;
    spare_parts_[static_cast<std::size_t>(row)] = std::move(card);
    set_changed_flag(true);
    Touch();
    return true;
}

bool DataSet::DeleteSparePart(std::ptrdiff_t row) {
    if (!RowValid(row)) return false;
    spare_parts_.RemoveAt(static_cast<std::size_t>(row));
    set_changed_flag(true);
    Touch();
    return true;
}

StreamError DataSet::ReadSparePartFile(InStream& in) {
    spare_parts_ = StreamList<SparePartCard>(kSpareListLimit, kSpareListDelta);
    if (RequireTopLevel(in, RecordKind::kSparePartList))
        spare_parts_ = ReadRecordList<SparePartCard>(
            in, RecordKind::kSparePartCard, kSpareListLimit, kSpareListDelta,
            [](InStream& s, SparePartCard& c) { return ReadFields(s, c, kSparePartFields); });
    Touch();
    return in.error();
}

std::string DataSet::SparePartPath(const std::string& path) {
    return SiblingPath(path, ".sps");
}

LoadReport DataSet::Load(const std::string& path) {
    SetReading reading(path);
    if (!reading.ok()) {
        Reset();
        return NothingRead(reading);
    }
    return Load(path, ReadSharedFiles(path, SparePartTypes(), &reading), &reading);
}

LoadReport DataSet::Load(const std::string& path, SharedFiles shared, const SetReading* reading) {
    Reset();
    TakeSharedLists(shared);
    Touch();
    LoadReport report;
    report.files = {std::move(shared.area_file), std::move(shared.inventory_file)};
    report.date_mask_missing = report.files[0].ok() && !areas_.mask_present;
    report.not_a_data_set = shared.not_a_data_set;
    set_changed_flag(false);
    set_untitled_flag(false);
    std::string sps = SparePartPath(path);
    const std::string from = PathToRead(reading, sps);
    if (FileExists(from)) {
        InStream in = InStream::FromFile(from, SparePartTypes());
        report.files.push_back({sps, ReadSparePartFile(in)});
    }
    set_data_set_path(path);
    return report;
}

std::string DataSet::EncodeSparePartFile(OutStream* status) const {
    OutStream out(SparePartTypes());
    if (out.WriteRecordHeader(RecordKind::kSparePartList))
        WriteRecordList(
            out, spare_parts_, RecordKind::kSparePartCard,
            [](OutStream& s, const SparePartCard& c) { WriteFields(s, c, kSparePartFields); });
    std::string bytes = out.TakeBytes();
    if (status) *status = std::move(out);
    return bytes;
}

SaveOutcome DataSet::WriteSparePartFile(const SaveHooks& hooks) {
    if (data_set_path().empty()) {
        SaveOutcome out;
        out.error = {StreamStatus::kOpenFailed, ENOENT, std::nullopt};
        return out;
    }
    const std::string sps = SparePartPath(data_set_path());
    OutStream check(SparePartTypes());
    std::string bytes = EncodeSparePartFile(&check);
    SaveOutcome outcome;
    if (check.ok()) {
        std::vector<FileToWrite> files = {FileToWrite{sps, std::move(bytes)}};
        outcome = FollowSetFileLinks(files);
        if (outcome.ok()) outcome = SaveFilesAtomically(files, hooks);
    } else {
        outcome.error = check.error();
        outcome.failed_path = sps;
    }
    if (outcome.ok()) set_changed_flag(false);
    return outcome;
}

}  // namespace zore::spare
