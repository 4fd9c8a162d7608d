#include "spare_parts/data_set.h"

#include <cerrno>

#include "common/files/atomic_save.h"
#include "common/files/file_naming.h"
#include "common/files/kept_file.h"
#include "common/files/set_reading.h"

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

AddResult DataSet::AddSparePart(SparePartCard card) {
    if (!spare_parts_.CanGrow()) return AddResult::kFull;
    spare_parts_.Add(std::move(card));
    set_changed_flag(true);
    Touch();
    return AddResult::kAdded;
}

bool DataSet::ReplaceSparePart(std::ptrdiff_t row, SparePartCard card) {
    return ChangeRow(row, [&](SparePartCard& part) { part = std::move(card); });
}

bool DataSet::SetSparePartField(std::ptrdiff_t row, FieldText SparePartCard::*field,
                                std::string_view text) {
    return ChangeRow(row, [&](SparePartCard& part) { part.*field = text; });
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

namespace {

// The maintenance program's history of the set: never read here, but what
// stands at its name must be a file.
constexpr std::string_view kHistoryExtension = ".zoh";
constexpr std::string_view kMaintenanceOnly[] = {".zo3", ".zo4"};

}  // namespace

std::string DataSet::SparePartPath(const std::string& path) {
    return SiblingPath(path, ".sps");
}

// A set the program saved on its own has only its .sps: no maintenance file
// is looked for, and the parts come with the default areas, as after Clear
// data, so that new parts can be added. Chosen by its .sps, a set with a .zo1
// is read from its .zo1.
LoadReport DataSet::Load(const std::string& path) {
    const std::string zo1 = SiblingPath(path, ".zo1");
    // A directory or FIFO at the .zo1 is read, to be named as an error.
    const bool has_zo1 = NameTaken(zo1);
    // Without a .zo1, the file chosen is read as one, to report what it is.
    const std::string first = has_zo1 ? zo1 : path;
    SetReading reading(first);
    if (!reading.ok()) {
        Reset();
        return NothingRead(reading);
    }
    if (!has_zo1 && FileExists(SparePartPath(path))) return LoadSparePartsOnly(path, reading);
    return Load(first, ReadSharedFiles(first, SparePartTypes(), &reading), &reading);
}

LoadReport DataSet::Load(const std::string& path, SharedFiles shared, const SetReading* reading) {
    Reset();
    TakeSharedLists(shared);
    Touch();
    LoadReport report;
    report.files = {std::move(shared.area_file), std::move(shared.inventory_file)};
    report.date_mask_missing = report.files[0].ok() && !areas_.mask_present;
    report.not_a_data_set = shared.not_a_data_set;
    ReadSparePartsBeside(path, reading, report);
    return report;
}

LoadReport DataSet::LoadSparePartsOnly(const std::string& path, const SetReading& reading) {
    Reset();
    FillDefaultAreas(areas_);
    LoadReport report;
    ReadSparePartsBeside(path, &reading, report);
    return report;
}

void DataSet::ReadSparePartsBeside(const std::string& path, const SetReading* reading,
                                   LoadReport& report) {
    set_changed_flag(false);
    set_untitled_flag(false);
    std::string sps = SparePartPath(path);
    const std::string from = PathToRead(reading, sps);
    // Whatever is at the name is read: what is no file is named as an error.
    if (NameTaken(from)) {
        InStream in = InStream::FromFile(from, SparePartTypes());
        report.files.push_back({sps, ReadSparePartFile(in)});
    }
    // The maintenance program's files are not read here, but what is no
    // file at their names is an error in this program too.
    for (std::string_view ext : kMaintenanceOnly) ReportNotAFileAt(SiblingPath(path, ext), report);
    ReportKeptFileAt(SiblingPath(path, kHistoryExtension), report);
    set_data_set_path(path);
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
