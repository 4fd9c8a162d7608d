// Reading and writing the four files of a maintenance data set.
#include <algorithm>
#include <iterator>

#include "common/files/atomic_save.h"
#include "common/files/file_identity.h"
#include "common/files/file_naming.h"
#include "common/files/kept_file.h"
#include "common/files/set_reading.h"
#include "maintenance/data_set.h"
#include "maintenance/history.h"

namespace zore::maint {

std::array<std::string, 4> DataSetFileNames(const std::string& path) {
    return {path, SiblingPath(path, ".zo2"), SiblingPath(path, ".zo3"), SiblingPath(path, ".zo4")};
}

namespace {

template <class Card>
StreamList<Card> ReadCardFile(InStream& in, RecordKind list_kind, RecordKind card_kind) {
    if (!RequireTopLevel(in, list_kind)) return StreamList<Card>(kCardListLimit, kCardListDelta);
    return ReadRecordList<Card>(in, card_kind, kCardListLimit, kCardListDelta,
                                [](InStream& s, Card& c) { return ReadCardBody(s, c); });
}

// Keeps the first encoding error of a set.
std::string Finish(OutStream& out, StreamError* error) {
    if (error && error->ok() && !out.ok()) *error = out.error();
    return out.TakeBytes();
}

template <class Card>
std::string EncodeCardFile(const StreamList<Card>& list, RecordKind list_kind, RecordKind card_kind,
                           StreamError* error) {
    OutStream out(MaintenanceTypes());
    if (out.WriteRecordHeader(list_kind))
        WriteRecordList(out, list, card_kind,
                        [](OutStream& s, const Card& c) { WriteCardBody(s, c); });
    return Finish(out, error);
}

}  // namespace

StreamError DataSet::ReadMaintenanceFile(InStream& in) {
    maintenance_ = ReadCardFile<MaintenanceCard>(in, RecordKind::kMaintenanceCardList,
                                                 RecordKind::kMaintenanceCard);
    Touch();
    return in.error();
}

StreamError DataSet::ReadRepairFile(InStream& in) {
    repairs_ = ReadCardFile<RepairCard>(in, RecordKind::kRepairCardList, RecordKind::kRepairCard);
    Touch();
    return in.error();
}

bool DataSet::PadCardLists() {
    std::size_t target = std::max({inventory_.size(), maintenance_.size(), repairs_.size()});
    if (inventory_.size() == target && maintenance_.size() == target && repairs_.size() == target)
        return false;
    // Area and item of a missing card come from a card that exists at that
    // position, so that every card read can be listed, selected and deleted.
    auto name_at = [&](std::size_t i) -> std::pair<FieldText, FieldText> {
        if (i < inventory_.size()) return {inventory_[i].area, inventory_[i].item};
        if (i < maintenance_.size()) return {maintenance_[i].area, maintenance_[i].item};
        return {repairs_[i].area, repairs_[i].item};
    };
    for (std::size_t i = inventory_.size(); i < target; ++i) {
        auto [area, item] = name_at(i);
        InventoryCard card;
        card.area = area;
        card.item = item;
        inventory_.AddRaisingLimit(std::move(card));
    }
    for (std::size_t i = maintenance_.size(); i < target; ++i) {
        auto [area, item] = name_at(i);
        maintenance_.AddRaisingLimit(MaintenanceCard{area, item, {}});
    }
    for (std::size_t i = repairs_.size(); i < target; ++i) {
        auto [area, item] = name_at(i);
        repairs_.AddRaisingLimit(RepairCard{area, item, {}});
    }
    return true;
}

LoadReport DataSet::Load(const std::string& path) {
    SetReading reading(path);
    if (!reading.ok()) {
        Clear();
        return NothingRead(reading);
    }
    return Load(path, ReadSharedFiles(path, MaintenanceTypes(), &reading), &reading);
}

LoadReport DataSet::Load(const std::string& path, SharedFiles shared, const SetReading* reading) {
    Clear();
    TakeSharedLists(shared);
    LoadReport report;
    report.files = {std::move(shared.area_file), std::move(shared.inventory_file)};
    auto names = DataSetFileNames(path);
    for (std::size_t i = report.files.size(); i < names.size(); ++i) {
        InStream in = InStream::FromFile(PathToRead(reading, names[i]), MaintenanceTypes());
        // Taken out first: GCC 12's bounds sanitizer misreads `(this->*a[i])()`.
        const FileReader read = kFileReaders[i];
        report.files.push_back({names[i], (this->*read)(in)});
    }
    // The other files of the set: what is no file there is an error here too.
    ReportNotAFileAt(SiblingPath(path, ".sps"), report);
    ReportKeptFileAt(HistoryPath(path), report);
    report.date_mask_missing = report.files[0].ok() && !areas_.mask_present;
    report.not_a_data_set = shared.not_a_data_set;
    report.card_list_lengths = {inventory_.size(), maintenance_.size(), repairs_.size()};
    report.padded = PadCardLists();
    set_changed_flag(false);
    set_untitled_flag(false);
    set_data_set_path(path);
    // The history compares with the files as read, which the cards borrow.
    NumberCardSets();
    history_base_ = {inventory_.stored(), maintenance_.stored(), repairs_.stored(), set_ids_, {}};
    Touch();
    return report;
}

std::vector<FileToWrite> DataSet::Encode(const std::string& path, StreamError* error) const {
    auto names = DataSetFileNames(path);
    OutStream areas(MaintenanceTypes());
    if (areas.WriteRecordHeader(RecordKind::kAreaList)) WriteAreaListBody(areas, areas_);
    std::vector<FileToWrite> files;
    files.push_back({names[0], Finish(areas, error)});
    files.push_back({names[1], EncodeCardFile(inventory_, RecordKind::kInventoryCardList,
                                              RecordKind::kInventoryCard, error)});
    files.push_back({names[2], EncodeCardFile(maintenance_, RecordKind::kMaintenanceCardList,
                                              RecordKind::kMaintenanceCard, error)});
    files.push_back({names[3], EncodeCardFile(repairs_, RecordKind::kRepairCardList,
                                              RecordKind::kRepairCard, error)});
    return files;
}

SaveOutcome DataSet::Write(const SaveHooks& hooks) {
    return WriteWith({}, hooks);
}

namespace {

// The lines of a history carried from another set, without its header, each
// ending in a line end: what is appended to a history the target has.
std::string CarriedLines(std::string history) {
    const std::string header = std::string(kHistoryHeader) + "\n";
    if (history.starts_with(header)) history.erase(0, header.size());
    if (!history.empty() && history.back() != '\n') history += '\n';
    return history;
}

SaveOutcome FailedAt(const std::string& path, const StreamError& error) {
    SaveOutcome outcome;
    outcome.error = error;
    outcome.failed_path = path;
    return outcome;
}

}  // namespace

std::optional<FileAppend> DataSet::HistoryAppend(const std::string& path,
                                                 const std::string& carried) const {
    std::vector<HistoryEvent> events = HistoryChanges(history_base_, CardSets());
    events.insert(events.end(), noted_history_.begin(), noted_history_.end());
    const bool exists = FileExists(path) && IdentityOf(path).size > 0;
    // A history already there is never replaced: the log only grows. One
    // carried to a set without begins with its header.
    std::string lines = carried.empty() ? std::string() : CarriedLines(carried);
    if (!carried.empty() && !exists) lines.insert(0, std::string(kHistoryHeader) + "\n");
    const bool with_header = !exists && carried.empty();
    if (!events.empty()) lines += HistoryLines(events, StampNow(history_program_), with_header);
    if (lines.empty()) return std::nullopt;
    return FileAppend{path, std::move(lines)};
}

SaveOutcome DataSet::WriteWith(std::vector<FileToWrite> more, const SaveHooks& hooks,
                               const std::string& carried_history) {
    StreamError encode_error;
    auto files = Encode(data_set_path(), &encode_error);
    set_untitled_flag(false);
    if (!encode_error.ok()) return FailedAt(data_set_path(), encode_error);
    std::move(more.begin(), more.end(), std::back_inserter(files));
    // A file of the set that is a link is written where the link points,
    // for the user who owns the link and never for root.
    const SetFileTarget history = FindSetFileTarget(HistoryPath(data_set_path()));
    if (!history.refused_link.empty()) return RefusedLink(history.refused_link);
    NumberCardSets();
    // Lines are appended to the history itself, never through a link, not
    // even one of this user's: the append then says what stands there.
    const std::optional<FileAppend> append =
        HistoryAppend(HistoryPath(data_set_path()), carried_history);
    SaveOutcome outcome = FollowSetFileLinks(files);
    if (outcome.ok()) outcome = SaveFilesAtomically(files, append, hooks);
    if (outcome.ok()) {
        set_changed_flag(false);
        noted_history_.clear();
        // From now on the history compares with the card files as written
        // (the .zo2, .zo3 and .zo4).
        history_base_ = {StoredFile::Taking(std::move(files[1].bytes)),
                         StoredFile::Taking(std::move(files[2].bytes)),
                         StoredFile::Taking(std::move(files[3].bytes)),
                         set_ids_,
                         {}};
    }
    return outcome;
}

}  // namespace zore::maint
