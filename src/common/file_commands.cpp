/*
 * Builds the prompts shown around saving a file. The third ChooseFileToReplace overload runs the
 * save-dialog loop. The other two overloads only turn their inputs into its question callback.
 * ChooseOutputFile adds a further check on top of it: a name that FileOfSet matches against the
 * data set gets its refusal message and a new dialog instead of the overwrite question. The
 * remaining functions each build a fixed Message and return it by value, so a caller can still
 * change it before showing it.
 */
#include "common/file_commands.h"

#include <utility>

#include "common/files.h"
#include "common/set_files.h"

namespace zore {

std::optional<std::string> ChooseFileToReplace(
    Port& port, std::span<const MessageEntry> strings, int overwrite_question,
    std::string_view pattern, std::string initial_path,
    const std::function<bool(const std::string& chosen)>& replaces_existing) {
    // Looks the question up in the table by its index and hands it to the Message overload, which
    // does the rest.
    return ChooseFileToReplace(port, MessageFromTable(strings, overwrite_question), pattern,
                               std::move(initial_path), replaces_existing);
}

std::optional<std::string> ChooseFileToReplace(
    Port& port, const Message& overwrite_question, std::string_view pattern,
    std::string initial_path,
    const std::function<bool(const std::string& chosen)>& replaces_existing) {
    return ChooseFileToReplace(port, pattern, std::move(initial_path),
                               [&](std::string& chosen) -> std::optional<Message> {
                                   if (!replaces_existing(chosen)) return std::nullopt;
                                   return overwrite_question;
                               });
}

std::optional<std::string> ChooseFileToReplace(
    Port& port, std::string_view pattern, std::string initial_path,
    const std::function<std::optional<Message>(std::string& chosen)>& question) {
    for (;;) {
        std::optional<std::string> chosen = port.ChooseFileToSave(pattern, initial_path);
        if (!chosen) return std::nullopt;
        // The callback may rewrite *chosen, so both the name returned and the name offered again
        // are the rewritten one.
        const std::optional<Message> asked = question(*chosen);
        if (!asked || port.ShowMessage(*asked) == kIdYes) return chosen;
        // Any answer other than Yes reopens the dialog at the name just chosen rather than at the
        // caller's first path.
        initial_path = *chosen;
    }
}

Message ReplacedFilesMessage(Message overwrite_question, const std::vector<std::string>& replaced) {
    // Example: text "Replace?" with {"a", "b"} becomes four lines: "Replace?", "Files replaced:",
    // "a", "b"; an empty list still adds the heading line.
    overwrite_question.text += "\nFiles replaced:";
    for (const std::string& path : replaced) overwrite_question.text += "\n" + path;
    return overwrite_question;
}

std::optional<std::string> ChooseOutputFile(Port& port, const Message& overwrite_question,
                                            std::string_view pattern, std::string initial_path,
                                            const std::string& data_set_path) {
    for (;;) {
        // Declared inside the loop, so it only ever describes the name from the latest dialog
        // pass.
        std::optional<SetFileMatch> refused;
        // A refused name is not asked about: the overwrite question would
        // offer to replace it.
        std::optional<std::string> chosen =
            ChooseFileToReplace(port, overwrite_question, pattern, std::move(initial_path),
                                [&](const std::string& name) {
                                    refused = FileOfSet(data_set_path, name);
                                    return !refused && FileExists(name);
                                });
        // A set file skips the overwrite question and comes back here; it is then explained and
        // the dialog is reopened at it rather than returned.
        if (!chosen || !refused) return chosen;
        port.ShowMessage(SetFileRefusedMessage(*chosen, refused->kind));
        initial_path = *chosen;
    }
}

Message SavingFileMessage(const std::string& path, MessageIcon icon) {
    Message m;
    m.text = "Saving file " + path;
    m.caption = "Just to let you know";
    m.icon = icon;
    m.buttons = MessageButtons::kYesNo;
    return m;
}

// Both are warnings as the overwrite question is: it too is about to
// replace a file.
Message LockHeldMessage(std::string_view holder) {
    Message m;
    m.text = std::string(holder) + "  Open it anyway?";
    m.caption = "Warning";
    m.icon = MessageIcon::kExclamation;
    m.buttons = MessageButtons::kYesNo;
    return m;
}

Message ChangedOnDiskMessage(std::string_view file) {
    Message m;
    m.text = std::string(file) +
             " was changed by another program after you opened it.  Replace it with your version?";
    m.caption = "Warning";
    m.icon = MessageIcon::kExclamation;
    m.buttons = MessageButtons::kReplaceSaveAsCancel;
    return m;
}

Message RecentDataSetMissingMessage(std::string_view path) {
    Message m;
    m.text =
        std::string(path) + " cannot be found.  It is removed from the list of recent data sets.";
    m.caption = "Error";
    m.icon = MessageIcon::kExclamation;
    return m;
}

}  // namespace zore
