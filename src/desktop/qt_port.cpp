#include "desktop/qt_port.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QSpacerItem>
#include <QStandardPaths>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>
#include <vector>

#include "desktop/app_dialog.h"
#include "desktop/file_dialogs.h"
#include "desktop/main_window.h"
#include "desktop/qt_text.h"
#include "desktop/report_printing.h"

namespace zore::desktop {
namespace {

QMessageBox::Icon ToQtIcon(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::kStop:
            return QMessageBox::Critical;
        case MessageIcon::kQuestion:
            return QMessageBox::Question;
        case MessageIcon::kExclamation:
            return QMessageBox::Warning;
        case MessageIcon::kInformation:
            return QMessageBox::Information;
        case MessageIcon::kNone:
            break;
    }
    return QMessageBox::NoIcon;
}

// The buttons of each button set, in their order: a standard button (Qt
// gives its words) or one with words of its own and its role; the id it
// answers with; and whether Escape and the frame's close button press it.
// Which button Enter presses is the message's own choice.
struct BoxButton {
    MessageButtons set;
    QMessageBox::StandardButton standard;  // NoButton: `text` with `role`
    const char* text = nullptr;
    QMessageBox::ButtonRole role;
    int id;
    bool escape;
};

constexpr BoxButton kBoxButtons[] = {
    {.set = MessageButtons::kOk,
     .standard = QMessageBox::Ok,
     .role = QMessageBox::AcceptRole,
     .id = kIdOk,
     .escape = true},
    {.set = MessageButtons::kYesNo,
     .standard = QMessageBox::Yes,
     .role = QMessageBox::YesRole,
     .id = kIdYes,
     .escape = false},
    {.set = MessageButtons::kYesNo,
     .standard = QMessageBox::No,
     .role = QMessageBox::NoRole,
     .id = kIdNo,
     .escape = true},
    {.set = MessageButtons::kYesNoCancel,
     .standard = QMessageBox::Yes,
     .role = QMessageBox::YesRole,
     .id = kIdYes,
     .escape = false},
    {.set = MessageButtons::kYesNoCancel,
     .standard = QMessageBox::No,
     .role = QMessageBox::NoRole,
     .id = kIdNo,
     .escape = false},
    {.set = MessageButtons::kYesNoCancel,
     .standard = QMessageBox::Cancel,
     .role = QMessageBox::RejectRole,
     .id = kIdCancel,
     .escape = true},
    {.set = MessageButtons::kReplaceSaveAsCancel,
     .standard = QMessageBox::NoButton,
     .text = "&Replace",
     .role = QMessageBox::AcceptRole,
     .id = kIdReplace,
     .escape = false},
    {.set = MessageButtons::kReplaceSaveAsCancel,
     .standard = QMessageBox::NoButton,
     .text = "&Save as...",
     .role = QMessageBox::ActionRole,
     .id = kIdSaveAs,
     .escape = false},
    {.set = MessageButtons::kReplaceSaveAsCancel,
     .standard = QMessageBox::NoButton,
     .text = "Cancel",
     .role = QMessageBox::RejectRole,
     .id = kIdCancel,
     .escape = true},
};

struct AddedButton {
    QAbstractButton* button;
    int id;
};

// Adds the buttons of `message` to `box`, the one it names (else the first)
// as the default; returns them with their ids and the id Escape answers with.
std::vector<AddedButton> AddButtons(QMessageBox& box, const Message& message, int& escape_id) {
    std::vector<AddedButton> added;
    for (const BoxButton& b : kBoxButtons) {
        if (b.set != message.buttons) continue;
        QAbstractButton* button = b.standard != QMessageBox::NoButton
                                      ? box.addButton(b.standard)
                                      : box.addButton(QString::fromUtf8(b.text), b.role);
        if (b.escape) {
            box.setEscapeButton(button);
            escape_id = b.id;
        }
        if (added.empty() || b.id == message.default_button)
            box.setDefaultButton(static_cast<QPushButton*>(button));
        added.push_back({button, b.id});
    }
    return added;
}

// Room the window frame takes beside the caption: the window icon and the
// minimize, maximize and close buttons with their margins.
constexpr int kFrameButtonsWidth = 160;

// How wide a window must be for the frame to show `caption` whole beside its
// own buttons; `font` is the window's.
int CaptionWidth(const QString& caption, QFont font) {
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(caption) + kFrameButtonsWidth;
}

// A message box lays itself out from its text alone, so a short text gives a
// box whose caption the frame cuts short ("Ap…or"); a spacer across the
// bottom of its grid keeps it as wide as the caption in the frame's (bold)
// font needs.
void KeepCaptionWhole(QMessageBox& box) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid) return;
    grid->addItem(new QSpacerItem(CaptionWidth(box.windowTitle(), box.font()), 0,
                                  QSizePolicy::Fixed, QSizePolicy::Minimum),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

// While the user is asked something, the pointer is the normal one, even
// inside a long operation that shows the wait cursor.
class NormalCursor {
  public:
    explicit NormalCursor(int wait_depth) : active_(wait_depth > 0) {
        if (active_) QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
    }
    ~NormalCursor() {
        if (active_) QGuiApplication::restoreOverrideCursor();
    }
    NormalCursor(const NormalCursor&) = delete;
    NormalCursor& operator=(const NormalCursor&) = delete;

  private:
    bool active_;
};

// The keys of the user's settings.
const QString kRecentDataSetsKey = QStringLiteral("recentDataSets");
const QString kDaysAheadKey = QStringLiteral("toDoDaysAhead");
const QString kIsoDatesKey = QStringLiteral("exportIsoDates");
const QString kLastFolderKey = QStringLiteral("lastFolder");

}  // namespace

QString FindProgram(std::string_view name) {
    QString program = FromPath(name);
    QFileInfo beside(QDir(QCoreApplication::applicationDirPath()).filePath(program));
    if (beside.isFile() && beside.isExecutable()) return beside.absoluteFilePath();
    return QStandardPaths::findExecutable(program);
}

QtPort::QtPort() = default;

QtPort::~QtPort() {
    if (help_) delete help_.data();
}

void QtPort::Attach(MainWindow* window) {
    window_ = window;
    for (const auto& [id, enabled] : command_states_) window_->SetCommandEnabled(id, enabled);
}

void QtPort::Detach(MainWindow* window) {
    if (window_ == window) window_ = nullptr;
}

QWidget* QtPort::Owner() const {
    return window_;
}

QWidget* QtPort::MessageOwner() const {
    // A message asked while a dialog is open belongs over that dialog.
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    return window_;
}

int QtPort::ShowMessage(const Message& message) {
    QMessageBox box(ToQtIcon(message.icon), FromUtf8(message.caption), FromUtf8(message.text),
                    QMessageBox::NoButton, message.owned ? MessageOwner() : nullptr);
    int escape_id = kIdCancel;
    const std::vector<AddedButton> buttons = AddButtons(box, message, escape_id);
    KeepCaptionWhole(box);
    NormalCursor normal(wait_depth_);
    box.exec();
    for (const AddedButton& b : buttons)
        if (box.clickedButton() == b.button) return b.id;
    return escape_id;
}

int QtPort::RunDialog(const DialogLayout& dialog, DialogForm& form) {
    DialogActions actions;
    if (window_) {
        Program& program = window_->program();
        const int context =
            dialog.help_context != 0 ? dialog.help_context : program.DialogHelpContext();
        actions.help = [this, &program, context] { OpenHelp(program.HelpFile(), context); };
    }
    AppDialog shown(dialog, form, std::move(actions), Owner());
    NormalCursor normal(wait_depth_);
    return shown.Run(form);
}

std::optional<std::string> QtPort::ChooseFileIn(FileDialogMode mode, const FileChoice& choice) {
    NormalCursor normal(wait_depth_);
    auto chosen = ChooseFile(Owner(), mode, choice, LastFolder());
    if (!chosen) return std::nullopt;
    settings().setValue(kLastFolderKey, QFileInfo(*chosen).absolutePath());
    settings().sync();
    return ToPath(*chosen);
}

std::optional<std::string> QtPort::ChooseFileToOpen(const FileChoice& choice) {
    return ChooseFileIn(FileDialogMode::kOpen, choice);
}

std::optional<std::string> QtPort::ChooseFileToSave(const FileChoice& choice) {
    return ChooseFileIn(FileDialogMode::kSave, choice);
}

QPrinter& QtPort::printer() {
    if (!printer_) printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *printer_;
}

bool QtPort::RunPrintDialog(QPrinter& chosen, int page_count) {
    if (print_dialog_) return print_dialog_(chosen, page_count);
    NormalCursor normal(wait_depth_);
    QPrintDialog dialog(&chosen, Owner());
    dialog.setOptions(QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintToFile |
                      QAbstractPrintDialog::PrintShowPageSize);
    dialog.setMinMax(1, std::max(1, page_count));
    dialog.setFromTo(1, std::max(1, page_count));
    return dialog.exec() == QDialog::Accepted;
}

void QtPort::PrintLines(const std::vector<std::string>& lines, std::string_view title) {
    QPrinter& chosen = printer();
    chosen.setDocName(FromCp1252(title));
    chosen.setPrintRange(QPrinter::AllPages);
    if (!RunPrintDialog(chosen, PrintoutFor(chosen, lines.size()).PageCount())) return;
    SetWaitCursor(true);
    // A printer that cannot make copies itself gets the document again.
    int copies = chosen.supportsMultipleCopies() ? 1 : std::max(1, chosen.copyCount());
    for (int copy = 0; copy < copies; ++copy) PrintReportLines(chosen, lines);
    SetWaitCursor(false);
}

void QtPort::PrinterSetup() {
    QPrintDialog dialog(&printer(), Owner());
    dialog.setWindowTitle(QObject::tr("Printer setup"));
    dialog.setOptions(QAbstractPrintDialog::PrintShowPageSize);
    // The dialog only chooses: the printer keeps the choice for the rest of
    // the run, and nothing is printed now.
    if (auto* buttons = dialog.findChild<QDialogButtonBox*>())
        if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok)) ok->setText(QObject::tr("OK"));
    NormalCursor normal(wait_depth_);
    dialog.exec();
}

void QtPort::ShowAbout(const AboutBox& about) {
    QDialog box(MessageOwner());
    box.setObjectName(QStringLiteral("dialog-%1").arg(about.resource));
    box.setWindowTitle(FromUtf8(about.caption));
    auto* layout = new QHBoxLayout;
    auto* icon = new QLabel(&box);
    icon->setObjectName(QStringLiteral("about-icon"));
    icon->setPixmap(QApplication::windowIcon().pixmap(64, 64));
    icon->setAlignment(Qt::AlignTop);
    layout->addWidget(icon);
    auto* text = new QLabel(&box);
    text->setObjectName(QStringLiteral("about-text"));
    text->setText(QStringLiteral("<b>%1</b><br>%2<br><br>%3")
                      .arg(FromUtf8(about.full_name).toHtmlEscaped(),
                           FromUtf8(about.version).toHtmlEscaped(),
                           FromUtf8(about.rights)
                               .toHtmlEscaped()
                               .replace(QLatin1Char('\n'), QStringLiteral("<br>"))));
    layout->addWidget(text);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &box);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
    auto* outer = new QVBoxLayout(&box);
    outer->addLayout(layout);
    outer->addWidget(buttons);
    NormalCursor normal(wait_depth_);
    box.exec();
}

void QtPort::OpenTitleWindow() {
    if (window_) window_->OpenTitleWindow();
}

void QtPort::OpenReportWindows() {
    if (window_) window_->OpenReportWindows();
}

void QtPort::RepaintReportWindows() {
    if (window_) window_->RepaintReportWindows();
}

void QtPort::SetCommandEnabled(int command_id, bool enabled) {
    command_states_[command_id] = enabled;
    if (window_) window_->SetCommandEnabled(command_id, enabled);
}

void QtPort::SetWaitCursor(bool on) {
    if (on) {
        ++wait_depth_;
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    } else if (wait_depth_ > 0) {
        --wait_depth_;
        QGuiApplication::restoreOverrideCursor();
    }
}

void QtPort::Beep() {
    QApplication::beep();
}

void QtPort::OpenHelp(std::string_view help_file, std::optional<int> context) {
    std::optional<QUrl> page = HelpPageFor(help_file);
    if (!page) {
        QMessageBox::warning(
            MessageOwner(), QObject::tr("Help"),
            QObject::tr("The help file %1 is not available.").arg(FromPath(help_file)));
        return;
    }
    if (!help_) help_ = new HelpWindow(Owner());
    // Asked from a dialog, the help stands in front of that dialog and takes
    // input while it stays open.
    QWidget* over = QApplication::activeModalWidget();
    // Beside the dialog, not over it: the user reads the one beside the
    // other. Placed again once shown, when its frame is known.
    if (over) help_->PlaceBeside(over->frameGeometry());
    help_->ShowOver(over ? over : Owner());
    if (over) help_->PlaceBeside(over->frameGeometry());
    help_->ShowPage(*page, context);
}

bool QtPort::StartProgram(std::string_view name, const std::vector<std::string>& args) {
    QString program = FindProgram(name);
    if (program.isEmpty()) return false;
    QStringList arguments;
    for (const auto& arg : args) arguments << FromPath(arg);
    return QProcess::startDetached(program, arguments);
}

void QtPort::CloseMainWindow() {
    if (window_) window_->CloseFromProgram();
}

void QtPort::RefreshMainWindow() {
    if (window_) window_->Refresh();
}

// --- The user's settings ----------------------------------------------------------

QSettings& QtPort::settings() {
    if (!settings_)
        settings_ = std::make_unique<QSettings>(QCoreApplication::organizationName(),
                                                QCoreApplication::applicationName());
    return *settings_;
}

void QtPort::UseSettings(std::unique_ptr<QSettings> settings) {
    settings_ = std::move(settings);
}

std::vector<std::string> QtPort::RecentDataSets() {
    std::vector<std::string> paths;
    for (const QString& path : settings().value(kRecentDataSetsKey).toStringList())
        paths.push_back(ToPath(path));
    return paths;
}

void QtPort::SetRecentDataSets(const std::vector<std::string>& paths) {
    QStringList list;
    for (const std::string& path : paths) list << FromPath(path);
    settings().setValue(kRecentDataSetsKey, list);
    settings().sync();
}

std::optional<int> QtPort::DaysAhead() {
    bool read = false;
    const int days = settings().value(kDaysAheadKey).toInt(&read);
    if (!read) return std::nullopt;
    return days;
}

void QtPort::SetDaysAhead(int days) {
    settings().setValue(kDaysAheadKey, days);
    settings().sync();
}

std::optional<bool> QtPort::IsoDatesInExports() {
    const QVariant value = settings().value(kIsoDatesKey);
    if (!value.isValid()) return std::nullopt;
    return value.toBool();
}

void QtPort::SetIsoDatesInExports(bool on) {
    settings().setValue(kIsoDatesKey, on);
    settings().sync();
}

QString QtPort::LastFolder() {
    return settings().value(kLastFolderKey).toString();
}

}  // namespace zore::desktop
