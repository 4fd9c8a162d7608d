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

#include "common/messages.h"
#include "common/port.h"
#include "common/set_lock.h"

namespace zore {

// Runs the file-save dialog until the user accepts a name. When
// `replaces_existing` says the name would overwrite a file, asks
// `overwrite_question` of `strings`; No offers the dialog again on the name
// last chosen. Nothing when the dialog is cancelled.
std::optional<std::string> ChooseFileToReplace(
    Port& port, std::span<const MessageEntry> strings, int overwrite_question,
    std::string_view pattern, std::string initial_path,
    const std::function<bool(const std::string& chosen)>& replaces_existing);
// The same, asking `overwrite_question` as it is given.
std::optional<std::string> ChooseFileToReplace(
    Port& port, const Message& overwrite_question, std::string_view pattern,
    std::string initial_path,
    const std::function<bool(const std::string& chosen)>& replaces_existing);
// The same, asking the question `question` makes of the name chosen, when
// it makes one; it may turn the name into the one it stands for.
std::optional<std::string> ChooseFileToReplace(
    Port& port, std::string_view pattern, std::string initial_path,
    const std::function<std::optional<Message>(std::string& chosen)>& question);

// `overwrite_question` followed by the files it would replace, one a line.
Message ReplacedFilesMessage(Message overwrite_question, const std::vector<std::string>& replaced);

// "Saving file " and the path, with Yes and No.
Message SavingFileMessage(const std::string& path, MessageIcon icon);

// "<set> is open in <program> by <user> on <host> since <time>.  Open it
// anyway?", with Yes and No.
Message LockHeldMessage(std::string_view set_name, const LockHolder& holder);

// "<file> was changed by another program after you opened it.  Replace it
// with your version?", with Replace, Save as... and Cancel.
Message ChangedOnDiskMessage(std::string_view file);

// "<path> cannot be found.  It is removed from the list of recent data
// sets.", with OK.
Message RecentDataSetMissingMessage(std::string_view path);

}  // namespace zore
