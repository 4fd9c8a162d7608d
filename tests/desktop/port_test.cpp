// The port's promises beyond the windows: message boxes, dialogs run over
// the main window, printing, file patterns, the wait cursor and starting
// sibling programs.
#include <functional>

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextBrowser>
#include <QWindow>
#include <QtTest>

#include "common/listings/page_canvas.h"
#include "common/program/messages.h"

#include "desktop/app_dialog.h"
#include "desktop/file_dialogs.h"
#include "desktop/main_window.h"
#include "desktop/qt_port.h"
#include "desktop/report_printing.h"
#include "tests/desktop/fake_program.h"

using namespace zore;
using namespace zore::desktop;
using zore::test::FakeProgram;

namespace {

// Runs `act` on the modal window once it is up.
template <class W, class F>
void WhenModal(F act) {
    // The zero-delay timer queues `act` on the event loop, so the caller arms it before the
    // blocking call that opens the modal, and the modal's own loop runs it once the window is up.
    // A failed QVERIFY returns from this lambda only, not from the test.
    QTimer::singleShot(0, [act] {
        auto* modal = qobject_cast<W*>(QApplication::activeModalWidget());
        QVERIFY(modal);
        act(*modal);
    });
}

// Reads the bytes as Latin-1 so each byte becomes one character, then counts page objects. The
// lookahead skips "/Type /Pages", the page tree node, so only leaf pages are counted. Returns -1
// when the file cannot be opened, for example when nothing was printed.
int PdfPageCount(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return -1;
    QString text = QString::fromLatin1(file.readAll());
    return static_cast<int>(text.count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?!s)"))));
}

std::vector<std::string> Lines(int count) {
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i) lines.push_back(i % 10 == 0 ? "" : "Line " + std::to_string(i));
    return lines;
}

// The text of the help page's block that carries anchor `name`; empty when
// none does.
QString AnchoredBlock(const QTextDocument& page, const QString& name) {
    // Walks every fragment of every block and returns the text of the first block holding a
    // fragment whose format lists the anchor.
    for (QTextBlock block = page.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().anchorNames().contains(name)) return block.text();
    return {};
}

// Help from kCard is expected at the program's section ctx2015. Help from kOwnHelp is expected at
// ctx2032, which matches its help_context.
constexpr ControlLayout kOneField[] = {{101, "&Item", 10}};
constexpr DialogLayout kCard{300, "Card", kOneField, true};
// A dialog with a help section of its own.
constexpr DialogLayout kOwnHelp{
    .resource = 710, .caption = "Mark jobs done", .controls = kOneField, .help_context = 2032};

}  // namespace

// Qt Test runs each private slot below as one test function, in the order declared.
class PortTest : public QObject {
    Q_OBJECT
  private slots:
    void messageBoxesShowTheMessage();
    void eachButtonOfAQuestionReachesTheProgram();
    void theErrorBoxIsWideEnoughForItsCaption();
    void replaceSaveAsCancelAnswerWithTheirIds();
    void threeButtonQuestionsAnswerTheKeyboard();
    void dialogButtonsReachTheProgram();
    void helpFromADialogTakesInputWhileTheDialogIsOpen();
    void printsPagesToAPdf();
    void printsOnlyTheChosenRange();
    void cancelledPrintDialogPrintsNothing();
    void printsPagedDocumentsOnA4();
    void fileDialogPatternsIgnoreLetterCase();
    void fileDialogsShowTheirCaptionAndStartWhereAsked();
    void waitCursorNests();
    void siblingProgramsAreFoundBesideThenOnThePath();
};

// Each WhenModal is armed before its ShowMessage, because ShowMessage blocks until the box is
// closed and the callback must run from inside that wait.
void PortTest::messageBoxesShowTheMessage() {
    QtPort port;
    FakeProgram program;
    MainWindow window(program, port);
    window.show();
    Message question{17, "Do you want to save?", "Warning!", MessageIcon::kQuestion,
                     MessageButtons::kYesNo};
    WhenModal<QMessageBox>([&](QMessageBox& box) {
        QCOMPARE(box.text(), QStringLiteral("Do you want to save?"));
        QCOMPARE(box.windowTitle(), QStringLiteral("Warning!"));
        QCOMPARE(box.icon(), QMessageBox::Question);
        QCOMPARE(box.parentWidget(), &window);
        box.button(QMessageBox::No)->click();
    });
    // Clicking No in the box must come back as the program's kIdNo, not as Qt's button value.
    QCOMPARE(port.ShowMessage(question), kIdNo);
    WhenModal<QMessageBox>([](QMessageBox& box) { box.button(QMessageBox::Yes)->click(); });
    QCOMPARE(port.ShowMessage(question), kIdYes);

    // The application error box has no parent, no icon and only Ok, unlike the question box, which
    // sits over the main window.
    Message error = ApplicationErrorMessage(kErrorLoadingFile);
    WhenModal<QMessageBox>([](QMessageBox& box) {
        QCOMPARE(box.text(), QStringLiteral("Error loading file."));
        QCOMPARE(box.icon(), QMessageBox::NoIcon);
        QVERIFY(!box.parentWidget());
        QVERIFY(!box.button(QMessageBox::Yes));
        box.button(QMessageBox::Ok)->click();
    });
    QCOMPARE(port.ShowMessage(error), kIdOk);
    // These bytes are UTF-8 for "é", so the expected text holds only if the port decodes message
    // text as UTF-8.
    Message utf8{0, "Caf\xc3\xa9", "Note", MessageIcon::kInformation};
    WhenModal<QMessageBox>([](QMessageBox& box) {
        QCOMPARE(box.text(), QString::fromUtf8("Café"));
        box.button(QMessageBox::Ok)->click();
    });
    QCOMPARE(port.ShowMessage(utf8), kIdOk);
}

// The table covers each button of Yes/No/Cancel and what Escape answers. Escape gives Cancel where
// there is one, No for Yes/No, and Ok for a lone Ok.
void PortTest::eachButtonOfAQuestionReachesTheProgram() {
    QtPort port;
    FakeProgram program;
    MainWindow window(program, port);
    window.show();
    struct Case {
        MessageButtons buttons;
        std::optional<QMessageBox::StandardButton> press;  // nothing: Escape
        int expected;
    };
    const Case cases[] = {
        {MessageButtons::kYesNoCancel, QMessageBox::Yes, kIdYes},
        {MessageButtons::kYesNoCancel, QMessageBox::No, kIdNo},
        {MessageButtons::kYesNoCancel, QMessageBox::Cancel, kIdCancel},
        {MessageButtons::kYesNoCancel, std::nullopt, kIdCancel},
        {MessageButtons::kYesNo, std::nullopt, kIdNo},
        {MessageButtons::kOk, std::nullopt, kIdOk},
    };
    for (const Case& c : cases) {
        Message question{16, "Do you want to save?", "Warning!", MessageIcon::kQuestion, c.buttons};
        // The count is read inside the callback while the box exists, and compared only after
        // ShowMessage returns.
        int buttons_shown = 0;
        WhenModal<QMessageBox>([&](QMessageBox& box) {
            buttons_shown = static_cast<int>(box.buttons().size());
            if (c.press)
                box.button(*c.press)->click();
            else
                QTest::keyClick(&box, Qt::Key_Escape);
        });
        QCOMPARE(port.ShowMessage(question), c.expected);
        // Worked out from the button set: kYesNoCancel shows 3 buttons, kYesNo shows 2, and
        // anything else 1.
        const int expected_buttons = c.buttons == MessageButtons::kYesNoCancel ? 3
                                     : c.buttons == MessageButtons::kYesNo     ? 2
                                                                               : 1;
        QCOMPARE(buttons_shown, expected_buttons);
    }
}

// The frame draws the caption in a bold font beside its own buttons; a box
// only as wide as "Error loading file." shows "Ap…or".
void PortTest::theErrorBoxIsWideEnoughForItsCaption() {
    QtPort port;
    // Both widths are taken inside the callback, before the click closes and destroys the box.
    int width = 0;
    int caption_width = 0;
    WhenModal<QMessageBox>([&](QMessageBox& box) {
        QFont bold = box.font();
        bold.setBold(true);
        caption_width = QFontMetrics(bold).horizontalAdvance(box.windowTitle());
        width = box.width();
        box.button(QMessageBox::Ok)->click();
    });
    port.ShowMessage(ApplicationErrorMessage(kErrorLoadingFile));
    // A non-empty caption is required, so the width check below measures a real title.
    QVERIFY(caption_width > 0);
    // Room for the window icon and three frame buttons besides the caption.
    QVERIFY2(width >= caption_width + 120,
             qPrintable(QStringLiteral("box %1 px, caption %2 px").arg(width).arg(caption_width)));
}

// The changed-on-disk question: each button answers with its id, and
// Escape cancels.
void PortTest::replaceSaveAsCancelAnswerWithTheirIds() {
    QtPort port;
    FakeProgram program;
    MainWindow window(program, port);
    window.show();
    Message question{0, "plant.zo1 was changed.", "Warning", MessageIcon::kExclamation,
                     MessageButtons::kReplaceSaveAsCancel};
    struct Case {
        const char* button;  // its text without the mnemonic; empty: Escape
        int id;
    };
    const Case cases[] = {
        {"Replace", kIdReplace}, {"Save as...", kIdSaveAs}, {"Cancel", kIdCancel}, {"", kIdCancel}};
    for (const Case& c : cases) {
        // The empty case matches no button text, so `chosen` stays null and Escape is sent
        // instead.
        const QString wanted = QString::fromUtf8(c.button);
        QStringList texts;
        QString caption;
        WhenModal<QMessageBox>([&](QMessageBox& box) {
            caption = box.windowTitle();
            QAbstractButton* chosen = nullptr;
            for (QAbstractButton* button : box.buttons()) {
                // Mnemonic ampersands are stripped so "&Replace" compares equal to "Replace".
                // `texts` is rebuilt on every pass of the loop.
                texts << button->text().remove(QLatin1Char('&'));
                if (texts.back() == wanted) chosen = button;
            }
            if (chosen)
                chosen->click();
            else
                QTest::keyClick(&box, Qt::Key_Escape);
        });
        QCOMPARE(port.ShowMessage(question), c.id);
        QCOMPARE(caption, QStringLiteral("Warning"));
        QCOMPARE(texts.size(), 3);
        QVERIFY(texts.contains(QStringLiteral("Replace")));
        QVERIFY(texts.contains(QStringLiteral("Save as...")));
        QVERIFY(texts.contains(QStringLiteral("Cancel")));
    }
}

// Questions answered from the keyboard, through the window system as typed
// keys arrive: Enter presses the button the message names as its default
// (the first when it names none), Escape cancels, and each named button has
// its Alt+letter.
void PortTest::threeButtonQuestionsAnswerTheKeyboard() {
    QtPort port;
    FakeProgram program;
    MainWindow window(program, port);
    window.show();
    // Keys are sent through the window system below, so the main window must be active first, or
    // the box would not receive them.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    struct Case {
        MessageButtons buttons;
        int default_button;  // of the message; 0 for the first
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int expected;
    };
    const Case cases[] = {
        {MessageButtons::kYesNoCancel, 0, Qt::Key_Return, Qt::NoModifier, kIdYes},
        {MessageButtons::kYesNoCancel, 0, Qt::Key_Enter, Qt::KeypadModifier, kIdYes},
        {MessageButtons::kYesNoCancel, 0, Qt::Key_Escape, Qt::NoModifier, kIdCancel},
        {MessageButtons::kYesNoCancel, 0, Qt::Key_Y, Qt::AltModifier, kIdYes},
        {MessageButtons::kYesNoCancel, 0, Qt::Key_N, Qt::AltModifier, kIdNo},
        {MessageButtons::kYesNo, 0, Qt::Key_Return, Qt::NoModifier, kIdYes},
        {MessageButtons::kYesNo, kIdNo, Qt::Key_Return, Qt::NoModifier, kIdNo},
        {MessageButtons::kYesNo, kIdNo, Qt::Key_Enter, Qt::KeypadModifier, kIdNo},
        {MessageButtons::kYesNo, kIdNo, Qt::Key_Y, Qt::AltModifier, kIdYes},
        {MessageButtons::kReplaceSaveAsCancel, kIdCancel, Qt::Key_Return, Qt::NoModifier,
         kIdCancel},
        {MessageButtons::kReplaceSaveAsCancel, kIdCancel, Qt::Key_Escape, Qt::NoModifier,
         kIdCancel},
        {MessageButtons::kReplaceSaveAsCancel, kIdCancel, Qt::Key_R, Qt::AltModifier, kIdReplace},
        {MessageButtons::kReplaceSaveAsCancel, kIdCancel, Qt::Key_S, Qt::AltModifier, kIdSaveAs},
    };
    for (const Case& c : cases) {
        // A readable name for the key, used only in the failure message.
        const QString what = QKeySequence(c.key | c.modifiers).toString();
        Message question{16, "Do you want to save?", "Warning!", MessageIcon::kQuestion, c.buttons};
        // With 0 the first button is the default. In the kYesNo cases with kIdNo, Enter must give
        // No, while Alt+Y still gives Yes.
        question.default_button = c.default_button;
        bool unanswered = false;
        WhenModal<QMessageBox>([&](QMessageBox& box) {
            // A key that reaches nothing must not leave the test waiting.
            QTimer::singleShot(3000, &box, [&] {
                unanswered = true;
                box.done(-1);
            });
            // QTRY_COMPARE polls until the box itself is the active window, since only then does a
            // typed key reach it.
            QTRY_COMPARE(QApplication::activeWindow(), &box);
            // Clicking on the QWindow handle rather than the widget sends the key along the
            // platform path, as real typing does.
            QTest::keyClick(box.windowHandle(), c.key, c.modifiers);
        });
        QCOMPARE_EQ(port.ShowMessage(question), c.expected);
        QVERIFY2(!unanswered, qPrintable(what));
    }
}

void PortTest::dialogButtonsReachTheProgram() {
    QtPort port;
    FakeProgram program;
    MainWindow window(program, port);
    window.show();
    DialogForm form;
    QWidget* shown = nullptr;
    // The dialog must sit over the main window. Help must open without closing it, and only Delete
    // ends it.
    WhenModal<AppDialog>([&](AppDialog& dialog) {
        shown = &dialog;
        QCOMPARE(dialog.parentWidget(), &window);
        qobject_cast<QPushButton*>(dialog.Control(kIdHelp))->click();
        // Help opens the program's help file at its dialog context; the
        // dialog stays.
        QVERIFY(port.help_window() && port.help_window()->isVisible());
        QVERIFY(dialog.isVisible());
        qobject_cast<QPushButton*>(dialog.Control(kIdDelete))->click();
    });
    // Delete closes the dialog with its id; the program deletes after.
    QCOMPARE(port.RunDialog(kCard, form), kIdDelete);
    // This proves the callback ran at all, since RunDialog could return without showing the
    // dialog.
    QVERIFY(shown);
    // The help window belongs to the main window and outlives the dialog.
    QVERIFY(port.help_window());
    // The help page is read from a help window that is still alive after RunDialog has returned.
    QCOMPARE(port.help_window()->browser().source().path(), QStringLiteral("/help/zore.html"));
}

// The help asked from an open dialog, by its Help button or by F1, comes up
// beside the dialog at the dialog's section and takes keys (scrolling, Escape) through the
// window system while the dialog stays open; input to a window that a modal
// dialog blocks would be dropped there.
void PortTest::helpFromADialogTakesInputWhileTheDialogIsOpen() {
    // Two layouts times two ways of asking make four runs. Each run builds its own port, program
    // and window, so no help window carries over from one run to the next.
    struct Case {
        const char* name;
        std::function<void(AppDialog&)> ask;
    };
    const Case cases[] = {
        {"Help button",
         [](AppDialog& dialog) {
             QTest::mouseClick(qobject_cast<QPushButton*>(dialog.Control(kIdHelp)), Qt::LeftButton);
         }},
        {"F1 in the dialog",
         [](AppDialog& dialog) {
             // A window counts as active while its owner is; the key goes to the
             // dialog once the dialog itself is.
             QTRY_COMPARE(QApplication::activeWindow(), &dialog);
             QTest::keyClick(dialog.windowHandle(), Qt::Key_F1);
         }},
    };
    // The program's section on dialogs, or the dialog's own.
    const std::pair<const DialogLayout*, QString> dialogs[] = {
        {&kCard, QStringLiteral("ctx2015")}, {&kOwnHelp, QStringLiteral("ctx2032")}};
    for (const auto& [layout, anchor] : dialogs) {
        for (const Case& c : cases) {
            QtPort port;
            FakeProgram program;
            MainWindow window(program, port);
            window.show();
            QVERIFY(QTest::qWaitForWindowActive(&window));
            DialogForm form;
            bool checked = false;
            WhenModal<AppDialog>([&](AppDialog& dialog) {
                // A failed check leaves the dialog, not the test, hanging otherwise.
                auto close = qScopeGuard([&dialog] { dialog.done(kIdCancel); });
                c.ask(dialog);
                // The QPointer turns null when the help window is deleted, which the Escape check
                // below relies on.
                QPointer<HelpWindow> help = port.help_window();
                QVERIFY2(help && help->isVisible(), c.name);
                QVERIFY(QTest::qWaitForWindowExposed(help));
                // Beside the dialog, on the screen: both are read at once.
                QVERIFY2(!help->frameGeometry().intersects(dialog.frameGeometry()), c.name);
                QVERIFY2(help->screen()->availableGeometry().contains(help->frameGeometry()),
                         c.name);
                QTextBrowser& page = help->browser();
                QCOMPARE(page.source().path(), QStringLiteral("/help/zore.html"));
                // The section's text is looked up in the loaded page, then compared with the block
                // under a point near the viewport's top left. The two match only when the page has
                // been scrolled to that anchor.
                const QString section = AnchoredBlock(*page.document(), anchor);
                QVERIFY(!section.isEmpty());
                QCOMPARE(page.cursorForPosition(QPoint(8, 8)).block().text(), section);

                // PageDown must move the scroll bar, which shows that the help window takes keys
                // while the modal dialog is open.
                const int before = page.verticalScrollBar()->value();
                QTest::keyClick(help->windowHandle(), Qt::Key_PageDown);
                QVERIFY2(page.verticalScrollBar()->value() > before, c.name);
                QTest::keyClick(help->windowHandle(), Qt::Key_Escape);
                // Escape must delete the help window, not merely hide it, and the dialog must
                // stay.
                QTRY_VERIFY2(!help, c.name);
                QVERIFY(dialog.isVisible());
                checked = true;
            });
            // kIdCancel comes from the scope guard's done() once the callback finishes.
            QCOMPARE(port.RunDialog(*layout, form), kIdCancel);
            QVERIFY2(checked, c.name);
        }
    }
}

void PortTest::printsPagesToAPdf() {
    QTemporaryDir dir;
    QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    QtPort port;
    QPrinter& printer = port.printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    // Zero margins on an exact 100×60 mm page keep the page small, so 130 lines span several
    // pages.
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    printer.setPageSize(
        QPageSize(QSizeF(100, 60), QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
    int offered = 0;
    QPrinter* offered_printer = nullptr;
    port.SetPrintDialog([&](QPrinter& chosen, int pages) {
        offered_printer = &chosen;
        offered = pages;
        return true;
    });
    // The expected page count is the rounded-up quotient. If lines_per_page were 20, it would be
    // (130 + 19) / 20 = 7 pages.
    Printout printout = PrintoutFor(printer, 130);
    QVERIFY(printout.lines_per_page() > 5);
    int expected = (130 + printout.lines_per_page() - 1) / printout.lines_per_page();
    QVERIFY(expected > 1);
    // PrintLines must pass this printer and the page count to the print-dialog hook. The second
    // argument becomes the printer's document name.
    port.PrintLines(Lines(130), "temp.dta");
    QCOMPARE(offered_printer, &printer);
    QCOMPARE(offered, expected);
    QCOMPARE(printer.docName(), QStringLiteral("temp.dta"));
    QCOMPARE(PdfPageCount(pdf), expected);
}

// No margins are set here, so the page count differs from the previous test's.
void PortTest::printsOnlyTheChosenRange() {
    QTemporaryDir dir;
    QString pdf = dir.filePath(QStringLiteral("range.pdf"));
    QtPort port;
    port.printer().setOutputFormat(QPrinter::PdfFormat);
    port.printer().setOutputFileName(pdf);
    port.printer().setPageSize(
        QPageSize(QSizeF(100, 60), QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
    port.SetPrintDialog([](QPrinter& chosen, int pages) {
        // Refusing below four pages keeps the range 2–3 inside the document. A refusal prints
        // nothing, so PdfPageCount gives -1 and the comparison fails.
        if (pages < 4) return false;
        chosen.setPrintRange(QPrinter::PageRange);
        chosen.setFromTo(2, 3);
        return true;
    });
    port.PrintLines(Lines(130), "temp.dta");
    QCOMPARE(PdfPageCount(pdf), 2);
}

// When the hook declines, the output file must not exist at all, not even as an empty PDF.
void PortTest::cancelledPrintDialogPrintsNothing() {
    QTemporaryDir dir;
    QString pdf = dir.filePath(QStringLiteral("none.pdf"));
    QtPort port;
    port.printer().setOutputFormat(QPrinter::PdfFormat);
    port.printer().setOutputFileName(pdf);
    port.SetPrintDialog([](QPrinter&, int) { return false; });
    port.PrintLines(Lines(10), "temp.dta");
    QVERIFY(!QFile::exists(pdf));
}

// A document of `pages` pages, each with a line and a QR code.
class LinesDocument : public PagedDocument {
  public:
    // Draws page 1 on the canvas's current page and calls NextPage before each later page. If
    // NextPage fails, drawing stops and Draw returns false.
    explicit LinesDocument(int pages) : pages_(pages) {}
    int PageCount() const override { return pages_; }
    std::string Title() const override { return "Job sheets"; }
    bool Draw(PageCanvas& canvas) const override {
        for (int page = 1; page <= pages_; ++page) {
            if (page > 1 && !canvas.NextPage()) return false;
            canvas.DrawLine(100, 100 * page, 2000, 100 * page);
            canvas.DrawQrCode(1500, 200, 400, "sheet " + std::to_string(page));
        }
        return true;
    }

  private:
    // The number of pages reported by PageCount and drawn by Draw.
    int pages_;
};

// What poppler's pdfinfo says of `path`: its "Pages:" and "Page size:" values.
QStringList PdfInfo(const QString& path) {
    // waitForFinished waits at most its default of 30 seconds. If pdfinfo fails to start, times
    // out or exits non-zero, the list is empty, and the size check in the test fails.
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {path});
    if (!info.waitForFinished() || info.exitCode() != 0) return {};
    QString pages, size;
    for (const QString& line : QString::fromUtf8(info.readAllStandardOutput()).split('\n')) {
        // "Pages:" is 6 characters and "Page size:" is 10, so mid() keeps only the value. A
        // missing line leaves its entry empty, but the list still has two entries.
        if (line.startsWith(QStringLiteral("Pages:"))) pages = line.mid(6).trimmed();
        if (line.startsWith(QStringLiteral("Page size:"))) size = line.mid(10).trimmed();
    }
    return {pages, size};
}

// Whatever page the printer had, the sheets come out on A4, every page of
// the document, named by its title in the queue.
void PortTest::printsPagedDocumentsOnA4() {
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("sheets.pdf"));
    QtPort port;
    QPrinter& printer = port.printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    // The printer starts on Letter, so an A4 result shows that PrintDocument sets the page size
    // itself.
    printer.setPageSize(QPageSize(QPageSize::Letter));
    int offered_pages = 0;
    port.SetPrintDialog([&](QPrinter&, int pages) {
        offered_pages = pages;
        return true;
    });
    QVERIFY(port.PrintDocument(LinesDocument(3)));
    // The hook is offered the document's own PageCount, 3.
    QCOMPARE(offered_pages, 3);
    QCOMPARE(printer.docName(), QStringLiteral("Job sheets"));
    const QStringList info = PdfInfo(pdf);
    QCOMPARE(info.size(), 2);
    QCOMPARE(info[0], QStringLiteral("3"));
    // pdfinfo ends the size value with the paper name in parentheses when it recognises the size.
    QVERIFY2(info[1].endsWith(QStringLiteral("(A4)")), qPrintable(info[1]));
}

// The dialog starts in the folder the program asks for, with the name it
// proposes; without a folder, in the folder last used, else the home
// directory, never the working directory.
void PortTest::fileDialogsShowTheirCaptionAndStartWhereAsked() {
    // "set + /" in a case means a folder with no file name. A bare name means no folder, so the
    // last folder used applies.
    QTemporaryDir set_folder, last_folder;
    const std::string set = set_folder.path().toStdString();
    struct Case {
        const char* name;
        FileChoice choice;
        QString last_folder;
        QString folder;    // expected
        QString proposed;  // expected file name, empty for none
    };
    const Case cases[] = {
        {"set folder and name",
         {"Export inventory cards", {"*.csv"}, set + "/plant-inventory.csv"},
         last_folder.path(),
         set_folder.path(),
         "plant-inventory.csv"},
        {"set folder only",
         {"Save spare parts as", {"*.sps"}, set + "/"},
         {},
         set_folder.path(),
         {}},
        {"name only: the folder last used",
         {"Export spare parts", {"*.csv"}, "spares.csv"},
         last_folder.path(),
         last_folder.path(),
         "spares.csv"},
        {"nothing: the home directory", {"", {"*.zo1", "*.sps"}, ""}, {}, QDir::homePath(), {}},
    };
    for (const Case& c : cases) {
        QFileDialog dialog;
        // The Qt dialog is used instead of the native one, so its directory, selection and filters
        // can be read back from the widget.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        SetUpFileDialog(dialog, FileDialogMode::kSave, c.choice, c.last_folder);
        // The last case has an empty caption, so its title is not checked.
        if (!c.choice.caption.empty())
            QCOMPARE(dialog.windowTitle(), QString::fromStdString(c.choice.caption));
        // Canonical paths make the comparison hold when the temporary or home folder is reached
        // through a symbolic link.
        QCOMPARE(QDir(dialog.directory()).canonicalPath(), QDir(c.folder).canonicalPath());
        const QStringList selected = dialog.selectedFiles();
        if (!c.proposed.isEmpty()) {
            QVERIFY2(!selected.isEmpty() && QFileInfo(selected.first()).fileName() == c.proposed,
                     c.name);
        }
        // One filter shows every pattern, then all files.
        const QStringList filters = dialog.nameFilters();
        // There are two filters: the first lists every pattern of the choice, the second is for
        // all files.
        QCOMPARE(filters.size(), 2);
        for (const std::string& pattern : c.choice.patterns)
            QVERIFY2(filters.first().contains(QString::fromStdString(pattern)), c.name);
        // The default suffix is the first pattern without its leading "*.", so "*.csv" gives "csv"
        // and "*.zo1" gives "zo1".
        QCOMPARE(dialog.defaultSuffix(),
                 QString::fromStdString(c.choice.patterns.front().substr(2)));
    }
}

void PortTest::fileDialogPatternsIgnoreLetterCase() {
    // The filter must list each pattern in both lower and upper case.
    QString filter = FileDialogFilter("*.zo1");
    QVERIFY2(filter.contains(QStringLiteral("*.zo1")) && filter.contains(QStringLiteral("*.ZO1")),
             qPrintable(filter));
    struct Case {
        QString typed;
        QString chosen;
    };
    // This 120-character name checks that a long base name is neither cut short nor refused when
    // the extension is added.
    const QString long_name(120, u'n');
    // The extension is added only when the last name has none. A dot in a folder name
    // ("/data.old") does not count, an upper-case ".ZO1" is kept, and a different extension
    // (".sps") is left as typed.
    const Case cases[] = {
        {"/data/plant", "/data/plant.zo1"},
        {"/data/Plant.ZO1", "/data/Plant.ZO1"},
        {"/data.old/Plant", "/data.old/Plant.zo1"},
        {"/data/plant.sps", "/data/plant.sps"},
        {"/Data/" + long_name, "/Data/" + long_name + ".zo1"},
    };
    for (const Case& c : cases) QCOMPARE(WithPatternExtension(c.typed, "*.zo1"), c.chosen);
}

void PortTest::waitCursorNests() {
    QtPort port;
    // Two calls to turn the cursor on must take two calls to turn it off, as the checks further
    // down show.
    port.SetWaitCursor(true);
    port.SetWaitCursor(true);
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    // A question inside a long operation shows the normal pointer.
    Qt::CursorShape while_asked = Qt::WaitCursor;
    WhenModal<QMessageBox>([&](QMessageBox& box) {
        while_asked = QGuiApplication::overrideCursor()->shape();
        box.button(QMessageBox::Ok)->click();
    });
    // Only number, text and caption are given, so the box shows the defaults, which include an Ok
    // button.
    port.ShowMessage({0, "Note", "Note"});
    QCOMPARE(while_asked, Qt::ArrowCursor);
    // The wait cursor comes back after the box closes, because the operation is still running.
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    // The first call to turn it off leaves the cursor on, one level still open. The second removes
    // it, and a third, with none left, changes nothing.
    port.SetWaitCursor(false);
    QVERIFY(QGuiApplication::overrideCursor());
    port.SetWaitCursor(false);
    QVERIFY(!QGuiApplication::overrideCursor());
    port.SetWaitCursor(false);
    QVERIFY(!QGuiApplication::overrideCursor());
}

void PortTest::siblingProgramsAreFoundBesideThenOnThePath() {
    // The test binary's own name must be found beside it, with its full path. "sh" must be found
    // on the search path, and an unknown name gives an empty string.
    QString self = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    QCOMPARE(FindProgram(self.toStdString()), QCoreApplication::applicationFilePath());
    QVERIFY(!FindProgram("sh").isEmpty());
    QVERIFY(FindProgram("no-such-program-here").isEmpty());
    QtPort port;
    // StartProgram reports failure when the program cannot be found, and success when "true"
    // starts with an argument.
    QVERIFY(!port.StartProgram("no-such-program-here", {}));
    QVERIFY(port.StartProgram("true", {"an argument"}));
}

// QTEST_MAIN supplies main() and creates the application object. PortTest's Q_OBJECT sits in this
// .cpp file, so the moc output is included right after.
QTEST_MAIN(PortTest)
#include "port_test.moc"
