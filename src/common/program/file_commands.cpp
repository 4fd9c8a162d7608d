/*
 * Runs the save-file dialogs both programs use and builds their file messages. The two
 * ChooseFileToReplace overloads that take an overwrite question reduce to the one taking a
 * question maker. That one loops the dialog until the user cancels, no question is made, or the
 * answer is Yes. ChooseOutputFile wraps it in a second loop that refuses the data set's own files.
 * StartPathFor and MakeFileChoice set where the dialogs start, and the rest return fixed messages
 * about saving, locks, changed files and missing sets.
 */
#include "common/program/file_commands.h"

#include <filesystem>
#include <utility>

#include "common/files/files.h"
#include "common/program/set_files.h"

namespace zore {

std::optional<std::string> ChooseFileToReplace(
    Port& port, std::span<const MessageEntry> strings, int overwrite_question, FileChoice choice,
    const std::function<bool(const std::string& chosen)>& replaces_existing) {
    // Looks the question up in the message table by its id, then asks it as given.
    return ChooseFileToReplace(port, MessageFromTable(strings, overwrite_question),
                               std::move(choice), replaces_existing);
}

std::optional<std::string> ChooseFileToReplace(
    Port& port, const Message& overwrite_question, FileChoice choice,
    const std::function<bool(const std::string& chosen)>& replaces_existing) {
    return ChooseFileToReplace(port, std::move(choice),
                               [&](std::string& chosen) -> std::optional<Message> {
                                   // Only a name that would replace a file gets the question; any
                                   // other name is accepted unasked.
                                   if (!replaces_existing(chosen)) return std::nullopt;
                                   return overwrite_question;
                               });
}

std::optional<std::string> ChooseFileToReplace(
    Port& port, FileChoice choice,
    const std::function<std::optional<Message>(std::string& chosen)>& question) {
    for (;;) {
        // A cancelled dialog ends the whole loop with nothing.
        std::optional<std::string> chosen = port.ChooseFileToSave(choice);
        if (!chosen) return std::nullopt;
        const std::optional<Message> asked = question(*chosen);
        if (!asked || port.ShowMessage(*asked) == kIdYes) return chosen;
        // Any answer but Yes reopens the dialog on the name just chosen, so the user can edit it.
        choice.start_path = *chosen;
    }
}

Message ReplacedFilesMessage(Message overwrite_question, const std::vector<std::string>& replaced) {
    overwrite_question.text += "\nFiles replaced:";
    for (const std::string& path : replaced) overwrite_question.text += "\n" + path;
    return overwrite_question;
}

std::optional<std::string> ChooseOutputFile(Port& port, const Message& overwrite_question,
                                            FileChoice choice, const std::string& data_set_path) {
    for (;;) {
        // Reset each round, so after the inner call it describes only the last name accepted.
        std::optional<SetFileMatch> refused;
        // A refused name is not asked about: the overwrite question would
        // offer to replace it.
        std::optional<std::string> chosen =
            ChooseFileToReplace(port, overwrite_question, choice, [&](const std::string& name) {
                refused = FileOfSet(data_set_path, name);
                return !refused && FileExists(name);
            });
        // Cancel gives nothing; a name that is not a file of the set is returned at once.
        if (!chosen || !refused) return chosen;
        port.ShowMessage(SetFileRefusedMessage(*chosen, refused->kind));
        // After the refusal the dialog opens again on the refused name.
        choice.start_path = *chosen;
    }
}

FileChoice MakeFileChoice(std::string_view caption, std::span<const std::string_view> patterns,
                          std::string start_path) {
    // Patterns are copied into owned strings, since the views may not outlive the choice.
    FileChoice choice{std::string(caption), {}, std::move(start_path)};
    for (std::string_view pattern : patterns) choice.patterns.emplace_back(pattern);
    return choice;
}

std::string StartPathFor(const DataSetFile& file, std::string_view file_name) {
    // With no set path only the name is given, and the dialog chooses its folder itself.
    if (file.data_set_path().empty()) return std::string(file_name);
    std::error_code error;
    // A relative set path is made absolute so that parent_path yields a real folder; if that
    // fails, the path is used as it stands.
    std::filesystem::path set_path = std::filesystem::absolute(file.data_set_path(), error);
    if (error) set_path = file.data_set_path();
    // Appending an empty component adds the trailing separator: a set at "/data/x" and "a.csv"
    // give "/data/a.csv".
    return (set_path.parent_path() / "").string() + std::string(file_name);
}

std::string DataSetName(const DataSetFile& file) {
    if (!file.HasFileName()) return {};
    // The stem drops the folder and only the last extension.
    return std::filesystem::path(file.data_set_path()).stem().string();
}

Message SavingFileMessage(const std::string& path, MessageIcon icon) {
    return {.text = "Saving file " + path,
            .caption = "Just to let you know",
            .icon = icon,
            .buttons = MessageButtons::kYesNo};
}

// Both are warnings as the overwrite question is: it too is about to
// replace a file.
Message LockHeldMessage(std::string_view holder) {
    // The holder's text and the question are joined with two spaces.
    return {.text = std::string(holder) + "  Open it anyway?",
            .caption = "Warning",
            .icon = MessageIcon::kExclamation,
            .buttons = MessageButtons::kYesNo,
            .default_button = kIdNo};
}

Message ChangedOnDiskMessage(std::string_view file) {
    return {.text = std::string(file) +
                    " was changed by another program after you opened it.  "
                    "Replace it with your version?",
            .caption = "Warning",
            .icon = MessageIcon::kExclamation,
            .buttons = MessageButtons::kReplaceSaveAsCancel,
            .default_button = kIdCancel};
}

Message DataSetMissingMessage(std::string_view path) {
    return {.text = "The data set " + std::string(path) + " does not exist.",
            .caption = "Error",
            .icon = MessageIcon::kExclamation};
}

Message RecentDataSetMissingMessage(std::string_view path) {
    return {.text = std::string(path) +
                    " cannot be found.  It is removed from the list of recent data sets.",
            .caption = "Error",
            .icon = MessageIcon::kExclamation};
}

}  // namespace zore
