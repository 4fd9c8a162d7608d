// Help asked from an open dialog lies in front of everything on a real
// desktop: run on an X display with a window manager (scripts/xvfb-check),
// the window manager's stacking order must hold the main window, then the
// dialog, then the help window, whether the help opens fresh or was already
// open behind the dialog.
#include <functional>
#include <optional>

#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QWindow>
#include <QtTest>

#include "desktop/app_dialog.h"
#include "desktop/main_window.h"
#include "desktop/qt_port.h"
#include "tests/desktop/fake_program.h"

using namespace zore;
using namespace zore::desktop;
using zore::test::FakeProgram;

namespace {

constexpr ControlLayout kOneField[] = {{101, "&Item", 10}};
constexpr DialogLayout kCard{300, "Card", kOneField};

// The client windows as the window manager stacks them, bottom first.
QList<WId> StackingOrder() {
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"),
                {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
    if (!xprop.waitForFinished(5000)) return {};
    QList<WId> order;
    static const QRegularExpression kId(QStringLiteral("0x[0-9a-fA-F]+"));
    const QString out = QString::fromLatin1(xprop.readAllStandardOutput());
    for (const auto& match : kId.globalMatch(out))
        order << match.captured().toULongLong(nullptr, 16);
    return order;
}

// Whether `windows` appear in this order (bottom to top) in the stacking.
bool StackedInOrder(std::initializer_list<const QWidget*> windows) {
    const QList<WId> order = StackingOrder();
    qsizetype below = -1;
    for (const QWidget* window : windows) {
        qsizetype at = order.indexOf(window->winId());
        if (at <= below) return false;
        below = at;
    }
    return true;
}

}  // namespace

class HelpStackingTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void helpFromADialogLiesInFront();
};

void HelpStackingTest::initTestCase() {
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
}

void HelpStackingTest::helpFromADialogLiesInFront() {
    struct Case {
        const char* name;
        bool help_open_before;
        std::function<void(AppDialog&)> ask;
    };
    const Case cases[] = {
        {"Help button, no help open yet", false,
         [](AppDialog& dialog) {
             QTest::mouseClick(qobject_cast<QPushButton*>(dialog.Control(kIdHelp)), Qt::LeftButton);
         }},
        {"F1, help already open behind the dialog", true,
         [](AppDialog& dialog) {
             QTRY_COMPARE(QApplication::activeWindow(), &dialog);
             QTest::keyClick(dialog.windowHandle(), Qt::Key_F1);
         }},
    };
    for (const Case& c : cases) {
        QtPort port;
        FakeProgram program;
        MainWindow window(program, port);
        window.showMaximized();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        if (c.help_open_before) {
            port.OpenHelp(program.HelpFile(), std::nullopt);
            QVERIFY(port.help_window());
            QVERIFY(QTest::qWaitForWindowExposed(port.help_window()));
        }
        bool checked = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<AppDialog*>(QApplication::activeModalWidget());
            QVERIFY2(dialog, c.name);
            auto close = qScopeGuard([dialog] { dialog->done(kIdCancel); });
            QVERIFY(QTest::qWaitForWindowExposed(dialog));
            if (c.help_open_before)
                QTRY_VERIFY2(StackedInOrder({&window, port.help_window(), dialog}), c.name);
            c.ask(*dialog);
            HelpWindow* help = port.help_window();
            QVERIFY2(help && help->isVisible(), c.name);
            QVERIFY(QTest::qWaitForWindowExposed(help));
            QTRY_VERIFY2_WITH_TIMEOUT(StackedInOrder({&window, dialog, help}), c.name, 5000);
            checked = true;
        });
        DialogForm form;
        QCOMPARE(port.RunDialog(kCard, form), kIdCancel);
        QVERIFY2(checked, c.name);
    }
}

QTEST_MAIN(HelpStackingTest)
#include "help_stacking_test.moc"
