// The file questions both programs ask: the overwrite question of Save as,
// the "Saving file " question, and the questions about another program's
// lock and about a file changed on disk.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/files/set_lock.h"
#include "common/program/messages.h"
#include "common/program/port.h"
#include "common/records/data_set_file.h"

namespace zore {

// A FileChoice of `caption`, `patterns` and `start_path`.
FileChoice MakeFileChoice(std::string_view caption, std::span<const std::string_view> patterns,
                          std::string start_path);

// Runs the file-save dialog until the user accepts a name. When
// `replaces_existing` says the name would overwrite a file, asks
// `overwrite_question` of `strings`; No offers the dialog again on the name
// last chosen. Nothing when the dialog is cancelled.
std::optional<std::string> ChooseFileToReplace(
    Port& port, std::span<const MessageEntry> strings, int overwrite_question, FileChoice choice,
    const std::function<bool(const std::string& chosen)>& replaces_existing);
// The same, asking `overwrite_question` as it is given.
std::optional<std::string> ChooseFileToReplace(
    Port& port, const Message& overwrite_question, FileChoice choice,
    const std::function<bool(const std::string& chosen)>& replaces_existing);
// The same, asking the question `question` makes of the name chosen, when
// it makes one; it may turn the name into the one it stands for.
std::optional<std::string> ChooseFileToReplace(
    Port& port, FileChoice choice,
    const std::function<std::optional<Message>(std::string& chosen)>& question);

// `overwrite_question` followed by the files it would replace, one a line.
Message ReplacedFilesMessage(Message overwrite_question, const std::vector<std::string>& replaced);

// The same for an output (a report file, an export): a name that is a file
// of the data set whose file is `data_set_path`, or one kept beside it, is
// refused with a message and the dialog offered again on it, before the
// overwrite question. An empty `data_set_path` (no set open) refuses nothing.
std::optional<std::string> ChooseOutputFile(Port& port, const Message& overwrite_question,
                                            FileChoice choice, const std::string& data_set_path);

// Where a file dialog about the data set `file` starts, proposing
// `file_name`: the folder of the set's file; for an untitled set the folder
// of the set it last belonged to, the folder last used; without either, the
// name alone (the dialog then starts where the user last chose a file).
std::string StartPathFor(const DataSetFile& file, std::string_view file_name);

// The name of the data set's file without folder and extension ("plant");
// empty for an untitled set.
std::string DataSetName(const DataSetFile& file);

// "Saving file " and the path, with Yes and No.
Message SavingFileMessage(const std::string& path, MessageIcon icon);

// Who holds the set's lock (SetLock::Refusal) and "  Open it anyway?", with
// Yes and No.
Message LockHeldMessage(std::string_view holder);

// "<file> was changed by another program after you opened it.  Replace it
// with your version?", with Replace, Save as... and Cancel.
Message ChangedOnDiskMessage(std::string_view file);

// "The data set <path> does not exist.", with OK: a set named on the
// command line that is not there.
Message DataSetMissingMessage(std::string_view path);

// "<path> cannot be found.  It is removed from the list of recent data
// sets.", with OK.
Message RecentDataSetMissingMessage(std::string_view path);

}  // namespace zore
