/*
 * A scripted Port for tests. Answers queued by Press, ChooseFile and Dialog are taken from the
 * front, one each time the program needs a user choice. Every call that shows something appends an
 * Event of kind, text, id and caption, and some calls also keep their arguments in typed lists.
 * The destructor fails the test if answers are left over or the wait cursor was not turned off.
 */
#include "support/fake_port.h"

#include <gtest/gtest.h>

namespace zore::test {

FakePort::~FakePort() {
    // Runs when the fake is destroyed, at the end of the test that owns it.
    EXPECT_TRUE(answers_.empty()) << answers_.size() << " scripted answers were never asked for";
    EXPECT_EQ(wait_depth, 0) << "the wait cursor was left on";
}

FakePort& FakePort::Press(int button) {
    // Alternative index 0 is the button; 1 is the file answer and 2 the dialog function, which the
    // get_if calls below pick apart.
    answers_.emplace_back(std::in_place_index<0>, button);
    return *this;
}

FakePort& FakePort::ChooseFile(std::optional<std::string> path) {
    answers_.emplace_back(std::in_place_index<1>, FileAnswer{std::move(path)});
    return *this;
}

FakePort& FakePort::Dialog(DialogAnswer answer) {
    answers_.emplace_back(std::in_place_index<2>, std::move(answer));
    return *this;
}

Answer FakePort::NextAnswer(const std::string& what) {
    // An empty script records a failure and answers with the cancel button, so the program under
    // test unwinds instead of waiting.
    if (answers_.empty()) {
        ADD_FAILURE() << "the program asked for an unscripted answer: " << what;
        return kIdCancel;
    }
    // Answers are used in the order they were scripted.
    Answer a = std::move(answers_.front());
    answers_.pop_front();
    return a;
}

std::vector<int> FakePort::MessageIds() const {
    std::vector<int> ids;
    for (const auto& m : messages) ids.push_back(m.string_id);
    return ids;
}

std::vector<std::string> FakePort::Kinds() const {
    std::vector<std::string> kinds;
    for (const auto& e : events) kinds.push_back(e.kind);
    return kinds;
}

int FakePort::ShowMessage(const Message& message) {
    messages.push_back(message);
    events.push_back({"message", message.text, message.string_id, message.caption});
    // An OK-only box needs no choice and uses no answer; any other box must get a button, and a
    // wrong kind yields kIdNo.
    if (message.buttons == MessageButtons::kOk) return kIdOk;
    Answer a = NextAnswer("message: " + message.text);
    if (auto* button = std::get_if<int>(&a)) return *button;
    ADD_FAILURE() << "a message box got a non-button answer: " << message.text;
    return kIdNo;
}

int FakePort::RunDialog(const DialogLayout& dialog, DialogForm& form) {
    events.push_back({"dialog", std::string(dialog.caption), dialog.resource, {}});
    // A check list marks each of its entries, as the real dialog shows them.
    for (const ControlLayout& control : dialog.controls) {
        const FormValue* value = form.Find(control.id);
        // The check-list mismatch is reported before any answer is taken.
        if (control.kind == ControlKind::kCheckList && value &&
            value->checked.size() != value->choices.size())
            ADD_FAILURE() << "dialog " << dialog.resource << ": check list " << control.id
                          << " has " << value->checked.size() << " marks for "
                          << value->choices.size() << " entries";
    }
    Answer a = NextAnswer("dialog " + std::to_string(dialog.resource));
    // A dialog function may fill the form and returns the closing button; a button answer leaves
    // the form untouched; a file answer fails and cancels.
    if (auto* fill = std::get_if<DialogAnswer>(&a)) return (*fill)(dialog, form);
    if (auto* button = std::get_if<int>(&a)) return *button;
    ADD_FAILURE() << "dialog " << dialog.resource << " got a file answer";
    return kIdCancel;
}

// The event's text is the patterns, one space between them.
std::optional<std::string> FakePort::ChooseFileAs(const char* kind, const FileChoice& choice) {
    std::string patterns;
    for (const std::string& pattern : choice.patterns)
        patterns += (patterns.empty() ? "" : " ") + pattern;
    // The patterns {"*.csv", "*.txt"} give "*.csv *.txt". A file answer whose path is empty means
    // the user cancelled.
    events.push_back({kind, patterns, 0, choice.caption});
    file_dialog_starts.push_back(choice.start_path);
    file_choices.push_back(choice);
    Answer a = NextAnswer(std::string(kind) + " " + patterns);
    if (auto* f = std::get_if<FileAnswer>(&a)) return f->path;
    ADD_FAILURE() << "a file dialog got a non-file answer";
    return std::nullopt;
}

std::optional<std::string> FakePort::ChooseFileToOpen(const FileChoice& choice) {
    return ChooseFileAs("open-file", choice);
}

std::optional<std::string> FakePort::ChooseFileToSave(const FileChoice& choice) {
    return ChooseFileAs("save-file", choice);
}

void FakePort::PrintLines(const std::vector<std::string>& lines, std::string_view title) {
    // The event's id carries the number of printed lines.
    events.push_back({"print", std::string(title), static_cast<int>(lines.size()), {}});
    printed.push_back(lines);
}

void FakePort::PrinterSetup() {
    events.push_back({"printer-setup", {}, 0, {}});
}

bool FakePort::PrintDocument(const PagedDocument& document) {
    events.push_back({"print-document", document.Title(), document.PageCount(), {}});
    return print_document_result;
}

bool FakePort::WriteDocumentPdf(const PagedDocument& document, ByteSink& sink) {
    events.push_back({"pdf", document.Title(), document.PageCount(), {}});
    // The bytes are "%PDF-fake " followed by the page count and a newline.
    sink.Append("%PDF-fake " + std::to_string(document.PageCount()) + "\n");
    return true;
}
void FakePort::ShowAbout(const AboutBox& about) {
    events.push_back({"about", about.full_name, about.resource, about.caption});
    abouts.push_back(about);
}

void FakePort::OpenTitleWindow() {
    events.push_back({"title-window", {}, 0, {}});
}
void FakePort::OpenReportWindows() {
    events.push_back({"report-windows", {}, 0, {}});
}
void FakePort::RepaintReportWindows() {
    events.push_back({"repaint", {}, 0, {}});
}

void FakePort::SetCommandEnabled(int command_id, bool enabled) {
    enabled_changes.emplace_back(command_id, enabled);
}

void FakePort::SetWaitCursor(bool on) {
    // Nested on/off calls raise and lower the depth, and the destructor expects 0; max_wait_depth
    // keeps the deepest nesting.
    wait_depth += on ? 1 : -1;
    if (wait_depth > max_wait_depth) max_wait_depth = wait_depth;
}

void FakePort::Beep() {
    events.push_back({"beep", {}, 0, {}});
}

void FakePort::OpenHelp(std::string_view help_file, std::optional<int> context) {
    // A help call without a context records 0.
    events.push_back({"help", std::string(help_file), context.value_or(0), {}});
}

bool FakePort::StartProgram(std::string_view name, const std::vector<std::string>& args) {
    std::string text(name);
    // The program name is followed by each argument after one space.
    for (const auto& a : args) text += " " + a;
    events.push_back({"start", text, 0, {}});
    return start_program_result;
}

void FakePort::CloseMainWindow() {
    events.push_back({"close", {}, 0, {}});
}

}  // namespace zore::test
