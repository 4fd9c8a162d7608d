// The main window: the menu bar built from the command table, commands
// dispatched and grayed by id, the help keys, activation and closing.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QTextBrowser>
#include <QtTest>

#include "desktop/main_window.h"
#include "desktop/qt_port.h"
#include "tests/desktop/fake_program.h"

using zore::HelpKey;
using zore::desktop::MainWindow;
using zore::desktop::QtPort;
using zore::test::FakeProgram;

namespace {

// A menu as text: entries by title, "-" for separators, submenus in brackets.
QStringList Describe(const QMenu& menu) {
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

QMenu* Popup(MainWindow& window, const QString& title) {
    for (QAction* action : window.menuBar()->actions())
        if (action->text() == title) return action->menu();
    return nullptr;
}

}  // namespace

class MainWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void menuBarFollowsTheCommandTable();
    void entriesDispatchTheirIds();
    void commandsAreGrayedById();
    void helpKeysGoToTheProgram();
    void f1InAMenuChoosesTheHighlightedEntry();
    void firstActivationIsReportedOnce();
    void closingThroughTheFrameAsksTheProgram();
    void closingFromTheProgramAsksNothingAndClosesTheOtherWindows();
    void helpOpensAtTheContextsSection();
    void everyHelpContextHasASection();
};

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

void MainWindowTest::entriesDispatchTheirIds() {
    QtPort port;
    FakeProgram program;
    MainWindow window(program, port);
    for (int id : {12, 1, 20}) window.Action(id)->trigger();
    QCOMPARE(program.dispatched, (std::vector<int>{12, 1, 20}));
    QVERIFY(window.Action(99) == nullptr);
}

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

void MainWindowTest::everyHelpContextHasASection() {
    struct HelpFile {
        const char* name;
        std::vector<int> contexts;
    };
    const HelpFile files[] = {
        {"zore.hlp",
         {2002, 2004, 2006, 2007, 2008, 2009, 2011, 2012, 2013, 2014, 2015, 2016, 2017, 2018}},
        {"veskar.hlp", {102, 108, 109, 110, 111, 112, 113, 114, 115}},
    };
    for (const HelpFile& file : files) {
        auto page = zore::desktop::HelpPageFor(file.name);
        QVERIFY2(page, file.name);
        QFile html(QLatin1Char(':') + page->path());
        QVERIFY(html.open(QIODevice::ReadOnly));
        QString text = QString::fromUtf8(html.readAll());
        QVERIFY(text.contains(QStringLiteral("id=\"contents\"")));
        for (int context : file.contexts)
            QVERIFY2(text.contains(QStringLiteral("id=\"ctx%1\"").arg(context)),
                     qPrintable(QStringLiteral("%1: context %2").arg(file.name).arg(context)));
    }
}

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
