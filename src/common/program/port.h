// The port: everything the commands of both programs need from the user
// interface, as one abstract interface. The desktop adapter implements it
// with Qt; tests implement it with a scripted fake.
//
// Texts: message texts and captions are UTF-8 (they are the program's own
// words; a data text put into one is converted first). Dialog form texts,
// canvas texts and printed lines are Windows-1252 bytes, like the data.
// Paths are file-system paths, passed through unchanged.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/files/byte_sink.h"
#include "common/listings/canvas.h"
#include "common/listings/page_canvas.h"
#include "common/text/text_field.h"

namespace zore {

// Ids of the buttons that close message boxes and dialogs.
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
inline constexpr int kIdYes = 6;
inline constexpr int kIdNo = 7;
inline constexpr int kIdDelete = 110;
inline constexpr int kIdReplace = 120;
inline constexpr int kIdSaveAs = 121;
inline constexpr int kIdHelp = 998;

enum class MessageIcon { kNone, kStop, kQuestion, kExclamation, kInformation };
// Which buttons a message box has; Escape in a box with Cancel presses it.
enum class MessageButtons {
    kOk,
    kYesNo,
    kYesNoCancel,
    kReplaceSaveAsCancel,  // a file changed on disk: Replace, Save as..., Cancel
};

struct Message {
    int string_id = 0;  // its number in the program's string table; 0 for a fixed text
    std::string text;
    std::string caption;
    MessageIcon icon = MessageIcon::kNone;
    MessageButtons buttons = MessageButtons::kOk;
    // The button Enter presses (kIdNo, kIdCancel...); 0 for the first of the
    // set. A question whose Yes replaces or deletes defaults to No.
    int default_button = 0;
    bool owned = true;  // false: a box without owner window (the application error box)
};

// --- Dialogs: described by tables, filled through a form -------------------

enum class ControlKind {
    kEdit,           // one-line edit field
    kMultiLineEdit,  // multi-line edit field
    kDropDownList,   // pick one entry of a list, no typing
    kComboEdit,      // list always visible, typing allowed
    kListBox,        // a list to pick one entry from
    kLabel,          // static text; wrapped at `width` characters when that is not 0
    // A text of many lines to read, not to edit: wrapped at `width`
    // characters and scrolled, so that every line can be read whole.
    kReadOnlyText,
    // Entries with a check box each, laid out in columns: the label holds
    // the column heads and each entry its cells, separated by tabs.
    kCheckList,
    // One check box with the label beside it; checked[0] of its value.
    kCheckBox,
};

// Separates the columns of a check list's heads and entries.
inline constexpr char kColumnSeparator = '\t';

struct ControlLayout {
    int id;
    std::string_view label;  // UTF-8; shown before the control
    std::size_t width;       // most characters accepted (edits and combo boxes)
    ControlKind kind = ControlKind::kEdit;
    FieldAlign align = FieldAlign::kLeft;
    bool read_only = false;
};

// The control that edits `field`, with the field's label, width and alignment.
template <class Record>
constexpr ControlLayout FieldControl(int id, const TextField<Record>& field,
                                     ControlKind kind = ControlKind::kEdit) {
    return {id, field.label, field.width, kind, field.align};
}

constexpr ControlLayout ReadOnly(ControlLayout control) {
    control.read_only = true;
    return control;
}

struct DialogLayout {
    int resource;
    std::string_view caption;
    std::span<const ControlLayout> controls;
    bool has_delete = false;  // a Delete button: it closes the dialog with kIdDelete
    bool has_help = true;     // a Help button (998)
    bool has_cancel = true;
    bool delete_enabled = true;  // false: the Delete button is shown grayed
    int help_context = 0;        // what Help and F1 open; 0: the program's dialog help
};

// The values a dialog shows and edits, by control id.
struct FormValue {
    int id = 0;
    std::string text;                  // Windows-1252
    std::vector<std::string> choices;  // list entries, Windows-1252
    int selected = -1;                 // chosen entry, -1 for none
    std::vector<bool> checked;         // check lists: the entries checked, by entry
    bool read_only = false;
    bool enabled = true;
};

class DialogForm {
  public:
    FormValue& operator[](int id);
    const FormValue* Find(int id) const;
    const std::string& Text(int id) const;
    const std::vector<FormValue>& values() const { return values_; }

  private:
    std::vector<FormValue> values_;
};

// What a file dialog shows and where it starts.
struct FileChoice {
    std::string caption;  // UTF-8; empty for the dialog's usual caption
    // Shown together as one filter ("*.zo1", "*.sps"), matched whatever the
    // case of the extension; a name typed without extension gets the first
    // pattern's.
    std::vector<std::string> patterns;
    // The folder the dialog starts in, followed by the file name it proposes
    // ("/data/plant-inventory.csv"; "/data/" proposes none). A path without
    // a folder starts in the folder last used, else the home directory.
    std::string start_path;
};

// The About box of a program: its icon, caption, full name, version and
// rights notice, each UTF-8.
struct AboutBox {
    int resource = 500;
    std::string caption;
    std::string full_name;
    std::string version;
    std::string rights;
};

// --- Report windows ----------------------------------------------------------

// What the report and title windows draw and how they react; supplied by
// each program.
class ReportView {
  public:
    virtual ~ReportView() = default;
    virtual void PaintTitle(Canvas& canvas) = 0;
    virtual void PaintHeader(Canvas& canvas) = 0;
    // Paints the rows that meet the band [top, bottom) of the body's
    // scrolled coordinates; rows outside it may be skipped.
    virtual void PaintBody(Canvas& canvas, int top, int bottom) = 0;
    // Height of the body's content in pixels, for its scroll range.
    virtual int BodyHeight() = 0;
    virtual void HeaderClosed() = 0;
    virtual void BodyClosed() = 0;
};

// --- The port itself -----------------------------------------------------------

class Port {
  public:
    virtual ~Port() = default;

    // Returns the id of the button pressed (kIdOk, kIdYes, kIdNo; kIdReplace,
    // kIdSaveAs, kIdCancel).
    virtual int ShowMessage(const Message& message) = 0;
    // Runs a modal dialog over the main window; returns the id of the button
    // that closed it (kIdOk, kIdCancel, kIdDelete).
    virtual int RunDialog(const DialogLayout& dialog, DialogForm& form) = 0;
    // The standard file dialogs; the path chosen, nothing when cancelled.
    virtual std::optional<std::string> ChooseFileToOpen(const FileChoice& choice) = 0;
    virtual std::optional<std::string> ChooseFileToSave(const FileChoice& choice) = 0;

    // Prints report lines (Windows-1252) under a document title, through
    // the print dialog.
    virtual void PrintLines(const std::vector<std::string>& lines, std::string_view title) = 0;
    virtual void PrinterSetup() = 0;
    // Prints the pages `document` draws, through the print dialog; false
    // when the dialog was cancelled or the printer failed.
    virtual bool PrintDocument(const PagedDocument& document) = 0;
    // Draws `document` as a PDF file's bytes into `sink`; false when drawing
    // failed.
    virtual bool WriteDocumentPdf(const PagedDocument& document, ByteSink& sink) = 0;
    // The program's About box, with the program's icon; not placed by the
    // program.
    virtual void ShowAbout(const AboutBox& about) = 0;

    // Opens (or focuses) the title window, or the report header and body
    // windows, which draw through the program's ReportView.
    virtual void OpenTitleWindow() = 0;
    virtual void OpenReportWindows() = 0;
    virtual void RepaintReportWindows() = 0;

    virtual void SetCommandEnabled(int command_id, bool enabled) = 0;
    virtual void SetWaitCursor(bool on) = 0;
    virtual void Beep() = 0;
    // Opens a help file at a context, or at its contents.
    virtual void OpenHelp(std::string_view help_file, std::optional<int> context) = 0;
    // Starts a program by name with arguments; false when it cannot be started.
    virtual bool StartProgram(std::string_view name, const std::vector<std::string>& args) = 0;
    // Closes the main window, which ends the program.
    virtual void CloseMainWindow() = 0;
    // The data set's name, its unsaved-changes mark or the data sets opened
    // last may have changed: the main window's title and File menu follow.
    virtual void RefreshMainWindow() = 0;

    // --- The user's settings, kept between runs ---------------------------------
    // The data sets opened last, most recent first.
    virtual std::vector<std::string> RecentDataSets() = 0;
    virtual void SetRecentDataSets(const std::vector<std::string>& paths) = 0;
    // How many days ahead the jobs to do look; nothing when never chosen.
    virtual std::optional<int> DaysAhead() = 0;
    virtual void SetDaysAhead(int days) = 0;
    // Whether exports write dates as YYYY-MM-DD; nothing when never chosen.
    virtual std::optional<bool> IsoDatesInExports() = 0;
    virtual void SetIsoDatesInExports(bool on) = 0;
};

// Shows the wait cursor for as long as it lives.
class WaitCursor {
  public:
    explicit WaitCursor(Port& port) : port_(port) { port_.SetWaitCursor(true); }
    ~WaitCursor() { port_.SetWaitCursor(false); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

  private:
    Port& port_;
};

}  // namespace zore
