// The file questions both programs ask: the overwrite question of Save as,
// and the save questions before the program ends or leaves its data.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/messages.h"
#include "common/port.h"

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

// What the save questions need from a program. Each save returns true when
// the data were written; a failed write shows its error box itself.
struct SaveActions {
    std::function<bool()> has_file_name;
    std::function<std::string()> file_to_write;  // named in the "Saving file " question
    std::function<bool()> save_as;
    std::function<bool()> write;
    MessageIcon saving_icon = MessageIcon::kQuestion;
};

// "Saving file " and the path, with Yes and No.
Message SavingFileMessage(const std::string& path, MessageIcon icon);

// Asks `question` of `strings` (save the changed data?). Yes saves: through
// Save as when the data set has no file name yet, otherwise after the
// "Saving file " question. Returns false when the user cancelled Save as or
// the save failed, so the caller keeps the data (and the program) open.
bool OfferToSave(Port& port, std::span<const MessageEntry> strings, int question,
                 const SaveActions& actions);

}  // namespace zore
