// The File menu's CSV commands as both programs run them: a card list
// exported to a file the user chooses, and a CSV file read, checked and
// shown to the user before its cards are taken into the data set.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/exchange/csv_export.h"
#include "common/exchange/csv_import.h"
#include "common/exchange/import_input.h"
#include "common/files/byte_sink.h"
#include "common/program/messages.h"
#include "common/program/port.h"
#include "common/records/data_set_file.h"

namespace zore {

inline constexpr std::string_view kCsvPattern = "*.csv";

// Asks for the file to write (the overwrite question when it exists; a file
// of the open data set of `data_set_path`, or one kept beside it, refused),
// then stores what `write` makes in it, with the wait cursor; the error box
// when it cannot be stored. True when the file was written.
bool ExportToChosenFile(Port& port, const Message& overwrite_question, FileChoice choice,
                        const std::string& data_set_path, const ByteWriter& write);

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

// Asks for a CSV file and opens it for an import, which reads it as far as
// it gets; nothing when the dialog is cancelled or the file cannot be read
// (the error box says why).
std::unique_ptr<ImportInput> OpenChosenCsvFile(Port& port, const FileChoice& choice);
// The choice of a CSV file to import into the data set `file`: its folder.
FileChoice ImportFileChoice(std::string_view caption, const DataSetFile& file);

// The dialog that shows what an import found, one line per finding, the
// lines wrapped and scrolled so that each can be read whole, with every
// change an update makes; the warnings (columns not read, values a
// spreadsheet made) under them, above OK.
inline constexpr int kImportFindingsControl = 1;
inline constexpr int kImportWarningsControl = 2;
inline constexpr ControlLayout kImportFindingsControls[] = {
    {kImportFindingsControl, "The file holds:", 72, ControlKind::kReadOnlyText},
    {kImportWarningsControl, "", 72, ControlKind::kLabel},
};

// The dialog that comes first: the separator found, whether existing
// cards are updated, and whether values a spreadsheet made (Err:509, 1E+05,
// a code without its leading zeros, a formula) refuse the file: checked at
// first.
inline constexpr int kImportSeparatorControl = 1;
inline constexpr int kImportModeControl = 2;
inline constexpr int kImportStrictControl = 3;
inline constexpr ControlLayout kImportChoiceControls[] = {
    {kImportSeparatorControl, "", 60, ControlKind::kLabel},
    {kImportModeControl, "Import:", 45, ControlKind::kDropDownList},
    {kImportStrictControl, "&Refuse the file when a value looks made by a spreadsheet", 0,
     ControlKind::kCheckBox},
};
// The entries of the mode list, in the order of ImportMode.
inline constexpr std::string_view kImportModeChoices[] = {
    "Add new cards only",
    "Add new cards and update existing ones",
};

// What an import asks of the program that runs it.
struct ImportSteps {
    int choice_dialog = 0;  // resources of the two dialogs
    int findings_dialog = 0;
    std::string_view caption;  // of both, and of the questions
    ImportKind kind = ImportKind::kInventory;
    // Reads and checks the file and keeps the plan; nothing is changed yet.
    std::function<ImportSummary(const ImportReading&)> plan;
    // Applies the plan kept by `plan`.
    std::function<void()> apply;
};

// An import as both programs run it, after the file was read: the user
// chooses whether existing cards are updated (the separator found is
// shown), the file is checked, areas the area list lacks are added only
// when the user says yes, the findings say what will be done and OK does it;
// a box then says what was done. Cancel or No at any step changes nothing.
void RunImport(Port& port, const ImportInput& csv, const ImportSteps& steps);

}  // namespace zore
