// What went wrong in a data file, in words: the same lines for the command-line
// tool's messages and for the programs' error box.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/files/atomic_save.h"
#include "common/files/load_report.h"
#include "common/files/stream.h"
#include "common/program/port.h"

namespace zore {

// "ok", or the status in words with its number, the system's error text or
// the type number where they apply, and the byte offset where known.
std::string DescribeError(const StreamError& error);

// The line for a .zo1 that holds no date format.
std::string DescribeMissingDateMask(const std::string& path);

// "<path>: " and what went wrong with that file.
std::string DescribeFileProblem(const std::string& path, const StreamError& error);

// One line per file of a load that did not read cleanly, in the order read,
// then the line of a .zo1 without date format; empty for a clean load.
std::vector<std::string> DescribeLoadProblems(const LoadReport& report);

// The application error box after a load that found faults, or after a
// failed save: its first line says which, the lines below name each file.
Message LoadErrorMessage(const LoadReport& report);
Message SaveErrorMessage(const SaveOutcome& outcome);
// The error box after a file other than the set's could not be read.
Message ReadErrorMessage(const std::string& path, const StreamError& error);

// What a save that stored the data but could not add to the set's history
// says; the line names the history file and the reason.
inline constexpr std::string_view kHistoryNotWritten =
    "The data were saved, but the history file could not be written.";
Message HistoryErrorMessage(const SaveOutcome& outcome);
// "; its lines wait in RECORD and are added when the data set is next
// read", or nothing when they could not be kept.
std::string LinesKeptNote(const SaveOutcome& outcome);

}  // namespace zore
