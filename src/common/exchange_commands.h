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
#include "common/messages.h"
#include "common/port.h"

namespace zore {

inline constexpr std::string_view kCsvPattern = "*.csv";

// Asks for the file to write (the overwrite question when it exists), then
// stores what `write` makes in it, with the wait cursor; the error box when
// it cannot be stored. True when the file was written.
bool ExportToChosenFile(Port& port, const Message& overwrite_question, const ByteWriter& write);

// Asks for a CSV file and reads it whole; nothing when the dialog is
// cancelled or the file cannot be read (the error box says why).
std::optional<std::string> ReadChosenCsvFile(Port& port);

// The dialog that shows what an import found, one line per finding, the
// lines wrapped and scrolled so that each can be read whole; the warnings
// (columns not read) under them, above OK.
inline constexpr int kImportFindingsControl = 1;
inline constexpr int kImportWarningsControl = 2;
inline constexpr ControlLayout kImportFindingsControls[] = {
    {kImportFindingsControl, "The file holds:", 72, ControlKind::kReadOnlyText},
    {kImportWarningsControl, "", 72, ControlKind::kLabel},
};

// The dialog that comes first: the separator found and whether existing
// cards are updated.
inline constexpr int kImportSeparatorControl = 1;
inline constexpr int kImportModeControl = 2;
inline constexpr ControlLayout kImportChoiceControls[] = {
    {kImportSeparatorControl, "", 60, ControlKind::kLabel},
    {kImportModeControl, "Import:", 45, ControlKind::kDropDownList},
};
// The entries of the mode list, in the order of ImportMode.
inline constexpr std::string_view kImportModeChoices[] = {
    "Add new cards only",
    "Add new cards and update existing ones",
};

// What an import asks of the program that runs it.
struct ImportSteps {
    int choice_dialog = 0;    // resources of the two dialogs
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
void RunImport(Port& port, std::string_view csv, const ImportSteps& steps);

}  // namespace zore
