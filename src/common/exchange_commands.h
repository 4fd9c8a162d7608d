// The File menu's CSV commands as both programs run them: a card list
// exported to a file the user chooses, and a CSV file read, checked and
// shown to the user before its cards are taken into the data set.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/byte_sink.h"
#include "common/card_import.h"
#include "common/csv_export.h"
#include "common/data_set_file.h"
#include "common/messages.h"
#include "common/port.h"

namespace zore {

inline constexpr std::string_view kCsvPattern = "*.csv";

// Asks for the file to write (the overwrite question when it exists), then
// stores what `write` makes in it, with the wait cursor; the error box when
// it cannot be stored. True when the file was written.
bool ExportToChosenFile(Port& port, const Message& overwrite_question, FileChoice choice,
                        const ByteWriter& write);

// What the export commands of each kind show: the caption of the export and
// file dialogs, the kind's part of the file name proposed, and whether its
// lines hold dates.
struct ExportKindText {
    ExportKind kind;
    std::string_view caption;
    std::string_view name;  // "inventory": "plant-inventory.csv"
    bool has_dates;
};
inline constexpr ExportKindText kExportKindTexts[] = {
    {ExportKind::kInventory, "Export inventory cards", "inventory", false},
    {ExportKind::kMaintenance, "Export maintenance cards", "maintenance", true},
    {ExportKind::kRepairs, "Export repair cards", "repairs", true},
    {ExportKind::kSpares, "Export spare parts", "spares", false},
};
const ExportKindText& ExportTextOf(ExportKind kind);

// The export dialog: how the dates go out, checked at first and then as the
// user last chose.
inline constexpr int kIsoDatesControl = 101;
inline constexpr ControlLayout kExportControls[] = {
    {kIsoDatesControl, "&Dates as YYYY-MM-DD", 0, ControlKind::kCheckBox},
};
inline constexpr int kExportDialogId = 740;

// The whole export of a list of `kind` of the data set `file`: the export
// dialog when the list holds dates (its choice kept in the user's settings),
// then the file dialog in the set's folder proposing "<set>-<kind>.csv",
// then `write` with the dates chosen. True when the file was written.
using DatedByteWriter = std::function<void(ByteSink&, ExportDates)>;
bool ExportList(Port& port, const Message& overwrite_question, const DataSetFile& file,
                ExportKind kind, const DatedByteWriter& write);

// Asks for a CSV file and reads it whole; nothing when the dialog is
// cancelled or the file cannot be read (the error box says why).
std::optional<std::string> ReadChosenCsvFile(Port& port, const FileChoice& choice);
// The choice of a CSV file to import into the data set `file`: its folder.
FileChoice ImportFileChoice(std::string_view caption, const DataSetFile& file);

// The dialog that shows what an import found, one line per entry.
inline constexpr int kImportFindingsControl = 1;
inline constexpr ControlLayout kImportFindingsControls[] = {
    {kImportFindingsControl, "The file holds:", 60, ControlKind::kListBox},
};

// Shows `lines` (UTF-8) under `caption`. When `can_take` the user takes the
// cards with OK or leaves them with Cancel; otherwise there is only OK and
// nothing to take. True when the cards are to be taken.
bool ConfirmImport(Port& port, int dialog_resource, std::string_view caption,
                   const std::vector<std::string>& lines, bool can_take);

}  // namespace zore
