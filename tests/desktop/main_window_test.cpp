// The main window: the menu bar built from the command table, commands
// dispatched and grayed by id, the help keys, activation and closing.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QtTest>

#include <functional>
#include <memory>

#include "desktop/main_window.h"
#include "desktop/qt_port.h"
#include "desktop/qt_text.h"
#include "maintenance/data_set.h"
#include "maintenance/program.h"
#include "spare_parts/program.h"
#include "tests/desktop/fake_program.h"

using zore::HelpKey;
using zore::desktop::MainWindow;
using zore::desktop::QtPort;
using zore::test::FakeProgram;

// The programs whose real menus the tests look at.
using ProgramMaker = std::function<std::unique_ptr<zore::Program>(zore::Port&)>;
// Registers the maker type with Qt's metatype system so it can be a QTest data column and be
// fetched with QFETCH.
Q_DECLARE_METATYPE(ProgramMaker)

namespace {

// A menu as text: entries by title, "-" for separators, submenus in brackets.
QStringList Describe(const QMenu& menu) {
    // Recurses into submenus. For example, the fake "&Lists" popup gives "&Plain", "-",
    // "&Report[&Display,&Print,-,&File]". Titles keep their ampersands.
    QStringList entries;
    for (QAction* action : menu.actions()) {
        if (action->isSeparator())
            entries << QStringLiteral("-");
        else if (action->menu())
            entries << action->text() + QStringLiteral("[") + Describe(*action->menu()).join(u',') +
                           QStringLiteral("]");
        else
            entries << action->text();
    }
    return entries;
}

// Matches a bar entry by its full text, ampersand included. It returns nullptr when no entry has
// that text.
QMenu* Popup(MainWindow& window, const QString& title) {
    for (QAction* action : window.menuBar()->actions())
        if (action->text() == title) return action->menu();
    return nullptr;
}

// Defers building the program until the test has made its port. A program is constructed with the
// port and may gray commands through it while it is being made.
template <class P>
ProgramMaker Maker() {
    return [](zore::Port& port) { return std::make_unique<P>(port); };
}

// Adds the shared data rows for the maintenance and spare parts programs. leave_command is the
// command that leaves the open set: kCmdNew for one program and kCmdClearData for the other. Tests
// that don't need every column simply don't fetch them.
void AddBothPrograms() {
    QTest::addColumn<ProgramMaker>("make");
    QTest::addColumn<QString>("menu_title");
    QTest::addColumn<int>("leave_command");  // New or Clear data
    QTest::newRow("zore") << Maker<zore::maint::MaintenanceProgram>()
                          << QStringLiteral("Main ZOR Menu") << int(zore::maint::kCmdNew);
    QTest::newRow("veskar") << Maker<zore::spare::SparePartsProgram>()
                            << QStringLiteral("Main VESKAR Menu")
                            << int(zore::spare::kCmdClearData);
}

// The underlined letters of a menu's entries, by letter.
QMultiMap<QString, QString> Mnemonics(const QList<QAction*>& actions) {
    // Keys are the mnemonic as text. An entry without an ampersand gets an empty key. A multimap
    // keeps clashing titles, so callers can count them.
    QMultiMap<QString, QString> letters;
    for (QAction* action : actions)
        if (!action->isSeparator())
            letters.insert(QKeySequence::mnemonic(action->text()).toString(), action->text());
    return letters;
}

// Runs `act` on the message box once it is up.
void WhenMessageBox(std::function<void(QMessageBox&)> act) {
    // A zero timer runs only once the event loop turns again, which is inside the modal loop of
    // the box that the caller's next call opens. The box must therefore be the active modal widget
    // by then.
    QTimer::singleShot(0, [act] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        act(*box);
    });
}

// Writes an empty data set; returns its .zo1.
std::string WriteSet(const QTemporaryDir& dir, const QString& name) {
    // Builds a fresh set, names it, and writes it to disk, so it can be opened or listed as
    // recent. Its path comes from the temporary directory.
    const std::string zo1 = zore::desktop::ToPath(dir.filePath(name));
    zore::maint::DataSet data;
    data.StartNew();
    data.set_data_set_path(zo1);
    data.Write();
    return zo1;
}

// Each call opens a new QSettings on the same ini file in the given directory. A value written
// through one port is therefore read by the next port, and the user's real settings are left
// untouched.
std::unique_ptr<QSettings> SettingsIn(const QTemporaryDir& dir) {
    return std::make_unique<QSettings>(dir.filePath(QStringLiteral("settings.ini")),
                                       QSettings::IniFormat);
}

// The recent entries' texts as shown in the menu, numbered and escaped.
QStringList RecentTexts(const MainWindow& window) {
    QStringList texts;
    for (QAction* action : window.recent_actions()) texts << action->text();
    return texts;
}

}  // namespace

// One slot per behavior. Each slot builds its own port, program and window, so slots share no
// state.
class MainWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void menuBarFollowsTheCommandTable();
    void itsNormalSizeIsUsableAndWithinTheScreen();
    void entriesDispatchTheirIds();
    void commandsAreGrayedById();
    void helpKeysGoToTheProgram();
    void f1InAMenuChoosesTheHighlightedEntry();
    void firstActivationIsReportedOnce();
    void closingThroughTheFrameAsksTheProgram();
    void closingFromTheProgramAsksNothingAndClosesTheOtherWindows();
    void helpOpensAtTheContextsSection();
    void everyHelpContextHasASection_data();
    void everyHelpContextHasASection();
    void everyPopupOfTheBarHasItsOwnLetter_data() { AddBothPrograms(); }
    void everyPopupOfTheBarHasItsOwnLetter();
    void openSaveAndExitShowTheirKeys_data() { AddBothPrograms(); }
    void openSaveAndExitShowTheirKeys();
    void menuKeysChooseTheirEntriesAndLeaveTheWindowsOpen_data();
    void menuKeysChooseTheirEntriesAndLeaveTheWindowsOpen();
    void theTitleFollowsTheProgram();
    void theTitleNamesTheSetOpened_data() { AddBothPrograms(); }
    void theTitleNamesTheSetOpened();
    void recentDataSetsStandBeforeExit();
    void recentEntriesTellEqualNamesApart_data();
    void recentEntriesTellEqualNamesApart();
    void recentDataSetsAreKeptInTheUsersSettings_data() { AddBothPrograms(); }
    void recentDataSetsAreKeptInTheUsersSettings();
    void daysAheadAreKeptInTheUsersSettings();
    void exportDatesAreKeptInTheUsersSettings();
};

// Checks the bar and popups against kFakeCommands. "&Repairs//Downtime" shows as
// "&Repairs/Downtime". Open and Exit each get the separator their table flag asks for.
void MainWindowTest::menuBarFollowsTheCommandTable() {
    QtPort port;
    FakeProgram program;
    MainWindow window(program, port);
    QCOMPARE(window.windowTitle(), QStringLiteral("Main Fake Menu"));
    QStringList popups;
    for (QAction* action : window.menuBar()->actions()) popups << action->text();
    QCOMPARE(popups, (QStringList{"&File", "&Lists", "&Repairs/Downtime", "&Help"}));
    QCOMPARE(Describe(*Popup(window, "&File")),
             (QStringList{"&New", "-", "&Open...", "-", "E&xit"}));
    // A separator before the first entry of a submenu stands before the submenu.
    QCOMPARE(Describe(*Popup(window, "&Lists")),
             (QStringList{"&Plain", "-", "&Report[&Display,&Print,-,&File]"}));
    QCOMPARE(Describe(*Popup(window, "&Repairs/Downtime")), QStringList{"&Card"});
}

// Where no window manager maximizes it, the window keeps its normal size:
// more than its menu bar, within the screen.
void MainWindowTest::itsNormalSizeIsUsableAndWithinTheScreen() {
    // The window must cover at least half the available screen in each direction and fit within
    // it. Once shown, it must stand more than four menu bars high.
    QtPort port;
    FakeProgram program;
    MainWindow window(program, port);
    const QRect screen = window.screen()->availableGeometry();
    QVERIFY2(window.width() >= screen.width() / 2 && window.height() >= screen.height() / 2,
             qPrintable(QStringLiteral("%1x%2").arg(window.width()).arg(window.height())));
    QVERIFY(window.width() <= screen.width() && window.height() <= screen.height());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(window.height() > window.menuBar()->height() * 4);
}

// Ids reach Dispatch in the order their actions fire, not in table order. An id absent from the
// table has no action.
void MainWindowTest::entriesDispatchTheirIds() {
    QtPort port;
    FakeProgram program;
    MainWindow window(program, port);
    for (int id : {12, 1, 20}) window.Action(id)->trigger();
    QCOMPARE(program.dispatched, (std::vector<int>{12, 1, 20}));
    QVERIFY(window.Action(99) == nullptr);
}

// Grayed states set before the window exists must be applied when it is built. Later changes apply
// at once and touch only their own id, so id 2 stays grayed throughout.
void MainWindowTest::commandsAreGrayedById() {
    QtPort port;
    FakeProgram program;
    // Programs gray their entries while they are made, before the window exists.
    port.SetCommandEnabled(2, false);
    port.SetCommandEnabled(12, false);
    MainWindow window(program, port);
    QVERIFY(!window.Action(2)->isEnabled());
    QVERIFY(!window.Action(12)->isEnabled());
    QVERIFY(window.Action(1)->isEnabled());
    port.SetCommandEnabled(12, true);
    port.SetCommandEnabled(3, false);
    QVERIFY(window.Action(12)->isEnabled());
    QVERIFY(!window.Action(3)->isEnabled());
    QVERIFY(!window.Action(2)->isEnabled());
}

// Shift+F1, Escape and F1 each reach HandleHelpKey in order. A plain letter is neither a help key
// nor a command, so nothing is dispatched for it.
void MainWindowTest::helpKeysGoToTheProgram() {
    QtPort port;
    FakeProgram program;
    MainWindow window(program, port);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::keyClick(&window, Qt::Key_F1, Qt::ShiftModifier);
    QTest::keyClick(&window, Qt::Key_Escape);
    QTest::keyClick(&window, Qt::Key_F1);
    QTest::keyClick(&window, Qt::Key_A);
    QCOMPARE(program.help_keys,
             (std::vector<HelpKey>{HelpKey::kShiftF1, HelpKey::kEscape, HelpKey::kF1}));
    QVERIFY(program.dispatched.empty());
}

// With "&Open..." (id 2) highlighted, F1 reports kF1InMenu, dispatches that entry's id, and then
// closes the popup. Closing is checked with QTRY because it may come later.
void MainWindowTest::f1InAMenuChoosesTheHighlightedEntry() {
    QtPort port;
    FakeProgram program;
    MainWindow window(program, port);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QMenu* file = Popup(window, "&File");
    file->popup(window.mapToGlobal(QPoint(10, 10)));
    QVERIFY(QTest::qWaitForWindowExposed(file));
    file->setActiveAction(window.Action(2));
    QTest::keyClick(file, Qt::Key_F1);
    QCOMPARE(program.help_keys, std::vector<HelpKey>{HelpKey::kF1InMenu});
    QCOMPARE(program.dispatched, std::vector<int>{2});
    QTRY_VERIFY(!file->isVisible());
}

// Activation is reported only the first time. Going to another window and back must not count
// again. The short wait lets any late activation event arrive before the count is checked.
void MainWindowTest::firstActivationIsReportedOnce() {
    QtPort port;
    FakeProgram program;
    MainWindow window(program, port);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTRY_COMPARE(program.activations, 1);
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTest::qWait(20);
    QCOMPARE(program.activations, 1);
}

// A close through the frame asks CloseRequested each time. A refusal leaves the window shown. The
// two attempts count as two requests.
void MainWindowTest::closingThroughTheFrameAsksTheProgram() {
    QtPort port;
    FakeProgram program;
    MainWindow window(program, port);
    window.show();
    program.allow_close = false;
    QVERIFY(!window.close());
    QVERIFY(window.isVisible());
    program.allow_close = true;
    QVERIFY(window.close());
    QCOMPARE(program.close_requests, 2);
}

// CloseMainWindow hides the window without asking, even with allow_close false, and also takes
// down the help window. The help window is released later, hence QTRY.
void MainWindowTest::closingFromTheProgramAsksNothingAndClosesTheOtherWindows() {
    QtPort port;
    FakeProgram program;
    MainWindow window(program, port);
    window.show();
    port.OpenHelp("zore.hlp", std::nullopt);
    QVERIFY(port.help_window() && port.help_window()->isVisible());
    program.allow_close = false;
    port.CloseMainWindow();
    QVERIFY(!window.isVisible());
    QCOMPARE(program.close_requests, 0);
    QTRY_VERIFY(!port.help_window());
}

// File names are lowercased to find the page, so "Veskar.hlp" maps to /help/veskar.html. Each
// context scrolls to its section, and no context scrolls back to the top. A file with no page
// gives no page.
void MainWindowTest::helpOpensAtTheContextsSection() {
    QtPort port;
    FakeProgram program;
    MainWindow window(program, port);
    window.show();
    // The programs name their help files in any case.
    port.OpenHelp("Veskar.hlp", std::nullopt);
    QTextBrowser& browser = port.help_window()->browser();
    QCOMPARE(browser.source().path(), QStringLiteral("/help/veskar.html"));
    QVERIFY(QTest::qWaitForWindowExposed(port.help_window()));
    // Sections in page order scroll further and further down.
    int previous = 0;
    for (int context : {2006, 2002, 2016}) {
        port.OpenHelp("ZORE.HLP", context);
        QCOMPARE(browser.source().path(), QStringLiteral("/help/zore.html"));
        QTRY_VERIFY(browser.verticalScrollBar()->value() > previous);
        previous = browser.verticalScrollBar()->value();
    }
    port.OpenHelp("zore.hlp", std::nullopt);
    QTRY_COMPARE(browser.verticalScrollBar()->value(), 0);
    QVERIFY(!zore::desktop::HelpPageFor("dornet.hlp"));
}

// Built from the tables: every command's context, the dialogs' Help, and
// each listing kind's context.
void MainWindowTest::everyHelpContextHasASection() {
    // Gathers the contexts from the listing kinds, the dialog Help and every command. The page is
    // read from Qt resources by prefixing ':'. The page must hold a "contents" anchor and an
    // element id "ctxN" for each context. A context of 0 needs no section.
    QFETCH(ProgramMaker, make);
    QFETCH(QList<int>, listing_contexts);
    QtPort port;
    auto program = make(port);
    QList<int> contexts = listing_contexts;
    contexts << program->DialogHelpContext();
    for (const zore::MenuEntry& entry : program->Commands()) contexts << entry.help_context;
    auto page = zore::desktop::HelpPageFor(program->HelpFile());
    QVERIFY(page);
    QFile html(QLatin1Char(':') + page->path());
    QVERIFY(html.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(html.readAll());
    QVERIFY(text.contains(QStringLiteral("id=\"contents\"")));
    for (int context : contexts)
        QVERIFY2(context == 0 || text.contains(QStringLiteral("id=\"ctx%1\"").arg(context)),
                 qPrintable(QStringLiteral("context %1").arg(context)));
}

// Each program's listing kinds contribute their help contexts, alongside that program's maker.
void MainWindowTest::everyHelpContextHasASection_data() {
    QTest::addColumn<ProgramMaker>("make");
    QTest::addColumn<QList<int>>("listing_contexts");
    QList<int> zore_kinds, veskar_kinds;
    for (const auto& info : zore::maint::kListingKinds) zore_kinds << info.help_context;
    for (const auto& info : zore::spare::kListingKinds) veskar_kinds << info.help_context;
    QTest::newRow("zore") << Maker<zore::maint::MaintenanceProgram>() << zore_kinds;
    QTest::newRow("veskar") << Maker<zore::spare::SparePartsProgram>() << veskar_kinds;
}

// Letters on the bar must be present and unique. Within each popup, an empty letter is counted
// like any other key, so at most one entry per popup may lack a mnemonic.
void MainWindowTest::everyPopupOfTheBarHasItsOwnLetter() {
    QFETCH(ProgramMaker, make);
    QtPort port;
    auto program = make(port);
    MainWindow window(*program, port);
    const auto bar = Mnemonics(window.menuBar()->actions());
    for (const QString& letter : bar.uniqueKeys()) {
        QVERIFY2(!letter.isEmpty(), qPrintable(bar.values(letter).join(u',')));
        QVERIFY2(bar.count(letter) == 1, qPrintable(bar.values(letter).join(u',')));
    }
    // The entries of each popup as well.
    for (QMenu* menu : window.findChildren<QMenu*>()) {
        const auto entries = Mnemonics(menu->actions());
        for (const QString& letter : entries.uniqueKeys())
            QVERIFY2(entries.count(letter) == 1, qPrintable(entries.values(letter).join(u',')));
    }
}

// Both programs are looked up by the maintenance command ids, so the spare parts program must use
// the same ids for Open, Save and Exit. Those three must be the only commands with shortcuts.
void MainWindowTest::openSaveAndExitShowTheirKeys() {
    QFETCH(ProgramMaker, make);
    QtPort port;
    auto program = make(port);
    MainWindow window(*program, port);
    QCOMPARE(window.Action(zore::maint::kCmdOpen)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
    QCOMPARE(window.Action(zore::maint::kCmdSave)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
    QCOMPARE(window.Action(zore::maint::kCmdExit)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    int with_keys = 0;
    for (const auto& command : program->Commands())
        if (!window.Action(command.id)->shortcut().isEmpty()) ++with_keys;
    QCOMPARE(with_keys, 3);
}

// Builds four focus targets times three key cases. The expected ids 2 and 3 are the fake table's
// Ctrl+O and Ctrl+Q entries. A grayed Open dispatches nothing, which is written as 0.
void MainWindowTest::menuKeysChooseTheirEntriesAndLeaveTheWindowsOpen_data() {
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("grayed");
    QTest::addColumn<int>("chosen");  // 0: none
    for (const char* focus : {"main", "title", "header", "body"}) {
        QTest::addRow("%s Ctrl+O", focus) << focus << int(Qt::Key_O) << false << 2;
        QTest::addRow("%s Ctrl+Q", focus) << focus << int(Qt::Key_Q) << false << 3;
        QTest::addRow("%s Ctrl+O grayed", focus) << focus << int(Qt::Key_O) << true << 0;
    }
}

// A menu shortcut pressed in the main window or any report window reaches the command. Afterwards
// no report window may close and no close callback may run. The short wait gives queued closes a
// chance to show.
void MainWindowTest::menuKeysChooseTheirEntriesAndLeaveTheWindowsOpen() {
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(bool, grayed);
    QFETCH(int, chosen);
    QtPort port;
    FakeProgram program;
    MainWindow window(program, port);
    window.resize(900, 700);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    if (grayed) port.SetCommandEnabled(2, false);
    port.OpenReportWindows();
    port.OpenTitleWindow();
    const std::map<QString, QWidget*> targets = {{"main", &window},
                                                 {"title", window.title_window()},
                                                 {"header", window.header_window()},
                                                 {"body", window.body_window()}};
    QWidget* target = targets.at(focus);
    target->setFocus();
    QTest::keyClick(target, Qt::Key(key), Qt::ControlModifier);
    QCOMPARE(program.dispatched, chosen ? std::vector<int>{chosen} : std::vector<int>{});
    QTest::qWait(10);
    QVERIFY(window.title_window() && window.title_window()->isVisible());
    QVERIFY(window.header_window() && window.header_window()->isVisible());
    QVERIFY(window.body_window() && window.body_window()->isVisible());
    QCOMPARE(program.reports.header_closed + program.reports.body_closed, 0);
}

// The program's title is taken as UTF-8. Here the en dash is written as its bytes and must show as
// one character. The title is reread on RefreshMainWindow and after each triggered command.
void MainWindowTest::theTitleFollowsTheProgram() {
    QtPort port;
    FakeProgram program;
    MainWindow window(program, port);
    const QString dash = QString(QChar(0x2013));
    // The program's words, passed on as they are, whenever it says so and
    // after every command.
    program.title = "*plant.zo1 \xE2\x80\x93 Main Fake Menu";
    port.RefreshMainWindow();
    QCOMPARE(window.windowTitle(), QStringLiteral("*plant.zo1 ") + dash + " Main Fake Menu");
    program.title = "Untitled \xE2\x80\x93 Main Fake Menu";
    window.Action(1)->trigger();
    QCOMPARE(window.windowTitle(), QStringLiteral("Untitled ") + dash + " Main Fake Menu");
}

// The title starts as the menu's name. Opening a set prefixes its file name and a spaced en dash.
// The leave command then shows "*Untitled", marking the new set as changed.
void MainWindowTest::theTitleNamesTheSetOpened() {
    QFETCH(ProgramMaker, make);
    QFETCH(QString, menu_title);
    QFETCH(int, leave_command);
    QTemporaryDir dir;
    const std::string plant = WriteSet(dir, QStringLiteral("plant.zo1"));
    QtPort port;
    port.UseSettings(SettingsIn(dir));
    auto program = make(port);
    MainWindow window(*program, port);
    const QString dash = QStringLiteral(" ") + QChar(0x2013) + QStringLiteral(" ");
    QCOMPARE(window.windowTitle(), menu_title);
    program->OpenFromCommandLine(plant);
    QCOMPARE(window.windowTitle(), QStringLiteral("plant.zo1") + dash + menu_title);
    // New (Clear data) starts a changed set without a name.
    window.Action(leave_command)->trigger();
    QCOMPARE(window.windowTitle(), QStringLiteral("*Untitled") + dash + menu_title);
}

// Equal names get the fewest trailing folders that tell them apart. For example, /work/site-a and
// /work/site-b both show as plant.zo1, so they need one folder each. Under "four in four folders",
// "bob" alone is unique, while both paths ending in "ann" need every folder and so show whole.
// /tmp's one folder is its whole path.
void MainWindowTest::recentEntriesTellEqualNamesApart_data() {
    QTest::addColumn<QStringList>("paths");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("names apart: the names alone")
        << QStringList{"/sets/plant.zo1", "/sets/yard.zo1"} << QStringList{"plant.zo1", "yard.zo1"};
    QTest::newRow("one folder tells them apart")
        << QStringList{"/work/site-a/plant.zo1", "/work/site-b/plant.zo1", "/work/site-a/yard.zo1"}
        << QStringList{"plant.zo1 (site-a)", "plant.zo1 (site-b)", "yard.zo1"};
    // A path that takes every folder to tell it apart shows whole.
    QTest::newRow("the folders differ further out")
        << QStringList{"/a/data/plant.zo1", "/b/data/plant.zo1", "/b/old/plant.zo1"}
        << QStringList{"plant.zo1 (/a/data)", "plant.zo1 (/b/data)", "plant.zo1 (old)"};
    QTest::newRow("one folder within the other")
        << QStringList{"/x/site/plant.zo1", "/site/plant.zo1", "/plant.zo1"}
        << QStringList{"plant.zo1 (/x/site)", "plant.zo1 (/site)", "plant.zo1 (/)"};
    QTest::newRow("four in four folders")
        << QStringList{"/home/ann/plant.zo1", "/home/bob/plant.zo1", "/srv/ann/plant.zo1",
                       "/tmp/plant.zo1"}
        << QStringList{"plant.zo1 (/home/ann)", "plant.zo1 (bob)", "plant.zo1 (/srv/ann)",
                       "plant.zo1 (/tmp)"};
}

// Besides the names, the menu numbers each entry "&1", "&2" and so on, with the full path as its
// tooltip. The File popup must show tooltips for this to be seen.
void MainWindowTest::recentEntriesTellEqualNamesApart() {
    QFETCH(QStringList, paths);
    QFETCH(QStringList, names);
    QCOMPARE(zore::desktop::RecentEntryNames(paths), names);
    // In the menu, each with its whole path as its tip.
    QtPort port;
    FakeProgram program;
    MainWindow window(program, port);
    for (const QString& path : paths) program.recent.push_back(zore::desktop::ToPath(path));
    port.RefreshMainWindow();
    QCOMPARE(window.recent_actions().size(), static_cast<std::size_t>(paths.size()));
    for (qsizetype i = 0; i < paths.size(); ++i) {
        QAction* entry = window.recent_actions()[static_cast<std::size_t>(i)];
        QCOMPARE(entry->text(), QStringLiteral("&%1 %2").arg(i + 1).arg(names[i]));
        QCOMPARE(entry->toolTip(), paths[i]);
    }
    QVERIFY(Popup(window, "&File")->toolTipsVisible());
}

// Recent entries sit after Open, with a separator before Exit. An ampersand in a name is doubled,
// as in "R&&D.zo1", so it is not a mnemonic. Triggering an entry passes the original path. An
// empty list restores the plain menu, separator included.
void MainWindowTest::recentDataSetsStandBeforeExit() {
    QtPort port;
    FakeProgram program;
    MainWindow window(program, port);
    QMenu& file = *Popup(window, "&File");
    const QStringList plain{"&New", "-", "&Open...", "-", "E&xit"};
    QCOMPARE(Describe(file), plain);
    program.recent = {"/sets/plant.zo1", "/old/R&D.zo1"};
    port.RefreshMainWindow();
    QCOMPARE(Describe(file), (QStringList{"&New", "-", "&Open...", "-", "&1 plant.zo1",
                                          "&2 R&&D.zo1", "-", "E&xit"}));
    window.recent_actions()[1]->trigger();
    QCOMPARE(program.opened_recent, std::vector<std::string>{"/old/R&D.zo1"});
    program.recent.clear();
    port.RefreshMainWindow();
    QCOMPARE(Describe(file), plain);
}

// Opening five sets keeps the four newest, newest first. A later run with the same settings lists
// them unchanged. Choosing a missing set shows a message, waits for Ok, and drops the entry.
// Choosing a present one opens it and moves it to the front.
void MainWindowTest::recentDataSetsAreKeptInTheUsersSettings() {
    QFETCH(ProgramMaker, make);
    QTemporaryDir dir;
    std::map<QString, std::string> sets;
    for (const char* name : {"a", "b", "c", "d", "e"})
        sets[name] = WriteSet(dir, QString::fromLatin1(name) + ".zo1");
    {
        QtPort port;
        port.UseSettings(SettingsIn(dir));
        auto program = make(port);
        MainWindow window(*program, port);
        for (const char* name : {"a", "b", "c", "d", "e"}) program->OpenFromCommandLine(sets[name]);
        QCOMPARE(RecentTexts(window),
                 (QStringList{"&1 e.zo1", "&2 d.zo1", "&3 c.zo1", "&4 b.zo1"}));
    }
    // The next run finds them; one that is gone is said and taken off.
    QFile::remove(zore::desktop::FromPath(sets["d"]));
    QtPort port;
    port.UseSettings(SettingsIn(dir));
    auto program = make(port);
    MainWindow window(*program, port);
    QCOMPARE(RecentTexts(window), (QStringList{"&1 e.zo1", "&2 d.zo1", "&3 c.zo1", "&4 b.zo1"}));
    window.show();
    QString said;
    WhenMessageBox([&said](QMessageBox& box) {
        said = box.text();
        box.button(QMessageBox::Ok)->click();
    });
    window.recent_actions()[1]->trigger();
    QCOMPARE(said, zore::desktop::FromPath(sets["d"]) +
                       " cannot be found.  It is removed from the list of recent data sets.");
    QCOMPARE(RecentTexts(window), (QStringList{"&1 e.zo1", "&2 c.zo1", "&3 b.zo1"}));
    // An entry chosen opens its set.
    window.recent_actions()[2]->trigger();
    QVERIFY(window.windowTitle().startsWith(QStringLiteral("b.zo1 ")));
    QCOMPARE(RecentTexts(window), (QStringList{"&1 b.zo1", "&2 e.zo1", "&3 c.zo1"}));
}

void MainWindowTest::daysAheadAreKeptInTheUsersSettings() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    {
        QtPort port;
        port.UseSettings(SettingsIn(dir));
        QCOMPARE(port.DaysAhead(), std::optional<int>());
        port.SetDaysAhead(14);
    }
    QtPort port;
    port.UseSettings(SettingsIn(dir));
    QCOMPARE(port.DaysAhead(), std::optional<int>(14));
    // A value that is no number counts as never chosen.
    SettingsIn(dir)->setValue(QStringLiteral("toDoDaysAhead"), QStringLiteral("soon"));
    QtPort edited;
    edited.UseSettings(SettingsIn(dir));
    QCOMPARE(edited.DaysAhead(), std::optional<int>());
}

// The export dialog's choice of ISO dates, like the days ahead, is the
// user's and outlives the run.
void MainWindowTest::exportDatesAreKeptInTheUsersSettings() {
    // Both false and true must come back as stored, so a stored false stays distinct from no
    // choice. A settings file never written gives std::nullopt.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    for (bool iso : {false, true}) {
        {
            QtPort port;
            port.UseSettings(SettingsIn(dir));
            port.SetIsoDatesInExports(iso);
        }
        QtPort port;
        port.UseSettings(SettingsIn(dir));
        QCOMPARE(port.IsoDatesInExports(), std::optional<bool>(iso));
    }
    QTemporaryDir fresh;
    QtPort never;
    never.UseSettings(SettingsIn(fresh));
    QCOMPARE(never.IsoDatesInExports(), std::optional<bool>());
}

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
