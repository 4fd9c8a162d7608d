// A scripted port for command tests: the test lists the user's answers in
// order; the fake records everything the program showed.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "common/program/port.h"

namespace zore::test {

// One user answer: a button for a message box, a path (or cancel) for a
// file dialog, or a function that fills a dialog's form and returns the
// button that closes it.
using DialogAnswer = std::function<int(const DialogLayout&, DialogForm&)>;
struct FileAnswer {
    std::optional<std::string> path;
};
using Answer = std::variant<int, FileAnswer, DialogAnswer>;

struct Event {
    std::string kind;  // "message", "dialog", "open-file", "save-file", "print", "help", ...
    std::string text;  // message text, pattern, title, program name, ...
    int id = 0;        // string id, dialog resource, help context, command id
    std::string caption;
};

class FakePort : public Port {
  public:
    ~FakePort() override;

    // --- The script ---------------------------------------------------------
    FakePort& Press(int button);
    FakePort& ChooseFile(std::optional<std::string> path);
    FakePort& Dialog(DialogAnswer answer);
    bool ScriptDone() const { return answers_.empty(); }

    // --- What was shown -------------------------------------------------------
    std::vector<Event> events;
    std::vector<Message> messages;
    std::vector<std::vector<std::string>> printed;
    std::vector<std::pair<int, bool>> enabled_changes;
    std::vector<std::string> file_dialog_starts;  // the initial path of each file dialog
    std::vector<FileChoice> file_choices;         // each file dialog as asked for
    int wait_depth = 0;
    int max_wait_depth = 0;
    bool start_program_result = true;
    // The user's settings: the data sets opened last, most recent first.
    std::vector<std::string> recent_data_sets;
    // How many days ahead the jobs to do look, when the user chose.
    std::optional<int> days_ahead;
    int main_window_refreshes = 0;

    // Message string ids in the order shown (0 for fixed texts).
    std::vector<int> MessageIds() const;
    std::vector<std::string> Kinds() const;

    // --- Port -----------------------------------------------------------------
    int ShowMessage(const Message& message) override;
    int RunDialog(const DialogLayout& dialog, DialogForm& form) override;
    std::optional<std::string> ChooseFileToOpen(const FileChoice& choice) override;
    std::optional<std::string> ChooseFileToSave(const FileChoice& choice) override;
    void PrintLines(const std::vector<std::string>& lines, std::string_view title) override;
    void PrinterSetup() override;
    // Paged documents: an event "print-document" or "pdf" with the title
    // and the page count; the PDF's bytes are "%PDF-fake PAGES\n".
    bool PrintDocument(const PagedDocument& document) override;
    bool WriteDocumentPdf(const PagedDocument& document, ByteSink& sink) override;
    bool print_document_result = true;
    void ShowAbout(const AboutBox& about) override;
    std::vector<AboutBox> abouts;
    void OpenTitleWindow() override;
    void OpenReportWindows() override;
    void RepaintReportWindows() override;
    void SetCommandEnabled(int command_id, bool enabled) override;
    void SetWaitCursor(bool on) override;
    void Beep() override;
    void OpenHelp(std::string_view help_file, std::optional<int> context) override;
    bool StartProgram(std::string_view name, const std::vector<std::string>& args) override;
    void CloseMainWindow() override;
    void RefreshMainWindow() override { ++main_window_refreshes; }
    std::vector<std::string> RecentDataSets() override { return recent_data_sets; }
    void SetRecentDataSets(const std::vector<std::string>& paths) override {
        recent_data_sets = paths;
    }
    std::optional<int> DaysAhead() override { return days_ahead; }
    void SetDaysAhead(int days) override { days_ahead = days; }
    // Whether exports write ISO dates, when the user chose.
    std::optional<bool> iso_dates_in_exports;
    std::optional<bool> IsoDatesInExports() override { return iso_dates_in_exports; }
    void SetIsoDatesInExports(bool on) override { iso_dates_in_exports = on; }

  private:
    Answer NextAnswer(const std::string& what);
    std::optional<std::string> ChooseFileAs(const char* kind, const FileChoice& choice);
    std::deque<Answer> answers_;
};

}  // namespace zore::test
