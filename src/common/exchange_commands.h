// The File menu's CSV commands as both programs run them: a card list
// exported to a file the user chooses, and a CSV file read, checked and
// shown to the user before its cards are taken into the data set.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/byte_sink.h"
#include "common/messages.h"
#include "common/port.h"

namespace zore {

inline constexpr std::string_view kCsvPattern = "*.csv";

// Asks for the file to write (the overwrite question when it exists; a file
// of the open data set of `data_set_path`, or one kept beside it, refused),
// then stores what `write` makes in it, with the wait cursor; the error box
// when it cannot be stored. True when the file was written.
bool ExportToChosenFile(Port& port, const Message& overwrite_question,
                        const std::string& data_set_path, const ByteWriter& write);

// Asks for a CSV file and reads it whole; nothing when the dialog is
// cancelled or the file cannot be read (the error box says why).
std::optional<std::string> ReadChosenCsvFile(Port& port);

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
