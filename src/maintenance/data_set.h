// The maintenance program's data set: areas, date format, the three card
// lists by card set, their text columns and its file state; and the card
// entries through which the card dialogs exchange texts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/files/atomic_save.h"
#include "common/files/load_report.h"
#include "common/files/stream_list.h"
#include "common/records/shared_data_set.h"
#include "common/records/shared_records.h"
#include "maintenance/history.h"
#include "maintenance/records.h"

namespace zore::maint {

// Capacities of the lists of a new data set.
inline constexpr std::uint16_t kCardListLimit = 50;
inline constexpr std::uint16_t kCardListDelta = 10;

// Texts of a maintenance or repair card as its dialog holds them: the header
// names the card set by area, code and item.
struct MaintenanceEntry {
    FieldText area{}, inventory_code{}, item{};
    std::array<MaintenanceAction, kCardRows> rows{};
};

struct RepairEntry {
    FieldText area{}, inventory_code{}, item{};
    std::array<RepairRow, kCardRows> rows{};
};

struct CardEntries {
    InventoryCard new_inventory;
    InventoryCard inventory_edit;
    MaintenanceEntry maintenance;
    RepairEntry repair;

    // Empties the edit entry, the new entry but its area, and the rows of the
    // maintenance and repair entries (their headers stay).
    void Clear();
    // Empties the headers of the maintenance and repair entries, so that the
    // card steps name no card set until one is chosen again.
    void ClearHeaders();
};

MaintenanceCard ToCard(const MaintenanceEntry& entry);
RepairCard ToCard(const RepairEntry& entry);

class DataSet : public SharedDataSet {
  public:
    DataSet() : SharedDataSet(kMaskWidth) {}

    // --- State read by the commands and listings -------------------------
    const StreamList<MaintenanceCard>& maintenance() const { return maintenance_; }
    const StreamList<RepairCard>& repairs() const { return repairs_; }
    MaintenanceColumns maintenance_columns() const { return MaintenanceColumns(maintenance_); }
    RepairColumns repair_columns() const { return RepairColumns(repairs_); }
    std::size_t card_set_count() const { return inventory_.size(); }

    // --- Whole data set ----------------------------------------------------
    // Empties the areas, card lists and columns; flags and date format stay.
    void Clear();
    // Inserts the default areas and sets the date format "dd/mm/yy".
    void FillDefaults();
    // File New: an untitled, changed data set with the default areas.
    void StartNew();

    // --- Card changes; each marks the data set as changed. Adding
    // appends; replacing and deleting work on card set `row` and refuse
    // (false / kFull) when it names no card.
    AddResult AddInventoryCard(InventoryCard card);
    AddResult AddMaintenanceCard(MaintenanceCard card);
    AddResult AddRepairCard(RepairCard card);
    // Adds the three cards of a set, or nothing when a list is full.
    AddResult AddCardSet(InventoryCard inventory, MaintenanceCard maintenance, RepairCard repair);
    bool ReplaceInventoryCard(std::ptrdiff_t row, InventoryCard card);
    bool ReplaceMaintenanceCard(std::ptrdiff_t row, MaintenanceCard card);
    bool ReplaceRepairCard(std::ptrdiff_t row, RepairCard card);
    // One field of card set `row`'s inventory card, and one row of its
    // maintenance card, changed in place.
    bool SetInventoryField(std::ptrdiff_t row, FieldText InventoryCard::*field,
                           std::string_view text);
    bool SetMaintenanceRow(std::ptrdiff_t row, std::size_t k, MaintenanceAction action);
    bool DeleteCardSet(std::ptrdiff_t row);

    // --- Areas --------------------------------------------------------------
    AddResult AddArea(std::string name);
    // Removes the area of exactly this name; marks the data set as changed
    // even when there was none.
    bool DeleteArea(std::string_view name);

    // Rewrites every date the old format can read into `new_mask` (its first
    // 8 characters); an unreadable date stays as it is. The format the set
    // has already leaves it unchanged (and not marked changed).
    void ChangeDateFormat(std::string_view new_mask);

    // --- Files ---------------------------------------------------------------
    // Reads the four files of the set named by `path` (the .zo1), replacing
    // everything held; clears both flags and sets data_set_path. Every file
    // is read even when one fails.
    // A save of the set in progress is waited for, or an interrupted one
    // finished or undone, first; a set that cannot be read for a save in
    // the way is left empty and untitled, and the report's line says why.
    LoadReport Load(const std::string& path);
    // The same with the .zo1 and .zo2 already read: reads the .zo3 and .zo4
    // (from the files `reading` names, when given).
    LoadReport Load(const std::string& path, SharedFiles shared,
                    const SetReading* reading = nullptr);
    // Writes the four files of data_set_path, replacing the old files only
    // when all were written. Success clears changed_flag; a failure leaves it
    // set so that the data are offered for saving again.
    SaveOutcome Write(const SaveHooks& hooks = {});
    // The same, with `more` files written in the same save after the four.
    // `carried_history` is the history of the set the data were read from
    // (Save as): it becomes the new set's history where it has none, and is
    // appended after the history it has, which is never replaced.
    SaveOutcome WriteWith(std::vector<FileToWrite> more, const SaveHooks& hooks = {},
                          const std::string& carried_history = {});
    // The four files' bytes, as Write stores them. An encoding failure (a
    // text too long for the format) is reported through `error`.
    std::vector<FileToWrite> Encode(const std::string& path, StreamError* error = nullptr) const;

    // Readers of the .zo3 and .zo4, for Load and for tests of damaged files.
    StreamError ReadMaintenanceFile(InStream& in);
    StreamError ReadRepairFile(InStream& in);

    // --- History -------------------------------------------------------------
    // Every save appends what changed since the set was last read or written
    // to the set's history file; the lines name this program.
    void set_history_program(std::string program) { history_program_ = std::move(program); }
    // An event the next save adds to the history after the changes it finds
    // (a job sheet entered); the set is marked changed.
    void NoteHistoryEvent(HistoryEvent event);
    // The events noted since the set was last read or written.
    const std::vector<HistoryEvent>& noted_history() const { return noted_history_; }

  private:
    bool PadCardLists();
    bool RowValid(std::ptrdiff_t row) const;
    // Applies `change` to card set `row` and marks the set changed; false,
    // nothing changed, when there is no such card set.
    template <class Change>
    bool ChangeRow(std::ptrdiff_t row, Change change) {
        if (!RowValid(row)) return false;
        change(static_cast<std::size_t>(row));
        set_changed_flag(true);
        Touch();
        return true;
    }
    // Gives every card set without one an identity.
    void NumberCardSets();
    // The card sets now, for the history; numbered beforehand.
    CardSetsNow CardSets() const;
    // What a save of the set to data_set_path appends to its history at
    // `path`, with the history `carried` from another set. A history the
    // save makes anew is made by the append too: the history is only ever
    // appended to, never replaced or removed by a save.
    std::optional<FileAppend> HistoryAppend(const std::string& path,
                                            const std::string& carried) const;

    StreamList<MaintenanceCard> maintenance_{kCardListLimit, kCardListDelta};
    StreamList<RepairCard> repairs_{kCardListLimit, kCardListDelta};
    // The identities of the card sets, by position; numbered when needed.
    std::vector<std::uint64_t> set_ids_;
    std::uint64_t next_set_id_ = 1;
    HistoryBase history_base_;
    std::string history_program_ = "zore";
    std::vector<HistoryEvent> noted_history_;
};

// The readers of the four files of a set, in file order.
using FileReader = StreamError (DataSet::*)(InStream&);
inline constexpr FileReader kFileReaders[] = {&DataSet::ReadAreaFile, &DataSet::ReadInventoryFile,
                                              &DataSet::ReadMaintenanceFile,
                                              &DataSet::ReadRepairFile};

// The four file names of a set: `path` itself, then .zo2, .zo3 and .zo4.
std::array<std::string, 4> DataSetFileNames(const std::string& path);

}  // namespace zore::maint
