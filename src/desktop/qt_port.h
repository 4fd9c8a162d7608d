// The port of both programs on Qt Widgets: message boxes, the form dialog,
// file dialogs, printing, the report windows of the main window, help and
// the starting of sibling programs.
#pragma once

#include <functional>
#include <map>
#include <memory>

#include <QPointer>
#include <QString>

#include "common/program/port.h"
#include "desktop/file_dialogs.h"
#include "desktop/help_window.h"

class QPrinter;
class QSettings;
class QWidget;

namespace zore::desktop {

class MainWindow;

class QtPort : public Port {
  public:
    QtPort();
    ~QtPort() override;
    QtPort(const QtPort&) = delete;
    QtPort& operator=(const QtPort&) = delete;

    // The main window registers itself once its menu exists; commands
    // grayed or enabled before then take effect at that moment.
    void Attach(MainWindow* window);
    void Detach(MainWindow* window);

    // The printer kept for the whole run; made on first use.
    QPrinter& printer();
    // Replaces the print dialog: gets the printer and the page count, sets
    // up the printer and returns whether to print.
    using PrintDialog = std::function<bool(QPrinter&, int page_count)>;
    void SetPrintDialog(PrintDialog dialog) { print_dialog_ = std::move(dialog); }
    HelpWindow* help_window() const { return help_; }
    // Where the user's settings are kept; by default those of the
    // application's organisation and name, as the program set them, made on
    // first use. Tests give a file of their own.
    QSettings& settings();
    void UseSettings(std::unique_ptr<QSettings> settings);

    int ShowMessage(const Message& message) override;
    int RunDialog(const DialogLayout& dialog, DialogForm& form) override;
    std::optional<std::string> ChooseFileToOpen(const FileChoice& choice) override;
    std::optional<std::string> ChooseFileToSave(const FileChoice& choice) override;
    void PrintLines(const std::vector<std::string>& lines, std::string_view title) override;
    void PrinterSetup() override;
    bool PrintDocument(const PagedDocument& document) override;
    bool WriteDocumentPdf(const PagedDocument& document, ByteSink& sink) override;
    void ShowAbout(const AboutBox& about) override;
    void OpenTitleWindow() override;
    void OpenReportWindows() override;
    void RepaintReportWindows() override;
    void SetCommandEnabled(int command_id, bool enabled) override;
    void SetWaitCursor(bool on) override;
    void Beep() override;
    void OpenHelp(std::string_view help_file, std::optional<int> context) override;
    bool StartProgram(std::string_view name, const std::vector<std::string>& args) override;
    void CloseMainWindow() override;
    void RefreshMainWindow() override;
    std::vector<std::string> RecentDataSets() override;
    void SetRecentDataSets(const std::vector<std::string>& paths) override;
    std::optional<int> DaysAhead() override;
    void SetDaysAhead(int days) override;
    std::optional<bool> IsoDatesInExports() override;
    void SetIsoDatesInExports(bool on) override;
    // The folder of the file last chosen in a file dialog; empty before the
    // first choice.
    QString LastFolder();

  private:
    QWidget* Owner() const;
    QWidget* MessageOwner() const;
    bool RunPrintDialog(QPrinter& printer, int page_count);
    std::optional<std::string> ChooseFileIn(FileDialogMode mode, const FileChoice& choice);

    MainWindow* window_ = nullptr;
    std::map<int, bool> command_states_;
    std::unique_ptr<QPrinter> printer_;
    PrintDialog print_dialog_;
    QPointer<HelpWindow> help_;
    std::unique_ptr<QSettings> settings_;
    int wait_depth_ = 0;
};

// Where a program of that name is started from: the directory of the
// running executable first, then the search path; empty when not found.
QString FindProgram(std::string_view name);

}  // namespace zore::desktop
