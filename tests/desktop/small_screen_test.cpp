// Dialogs on a screen too small for them: a 1280x1024 screen at scale 2
// (the test's platform settings) leaves 640x512 to the largest card
// dialogs. The dialog stays on the screen with its buttons, and every field
// can be scrolled into view (as much of it as the view can show).
#include <QAbstractButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

#include "desktop/app_dialog.h"
#include "maintenance/dialogs.h"
#include "spare_parts/dialogs.h"

using namespace zore;
using zore::desktop::AppDialog;

namespace {

// Whether `widget` shows within `window` as far as the view it lies in
// allows: whole, or a view's width or height of it where it is larger.
bool ShownWhole(const QWidget& widget, const QWidget& window, const QWidget& view) {
    QRect shown(QPoint(0, 0), window.size());
    for (const QWidget* clip = widget.parentWidget(); clip && clip != &window;
         clip = clip->parentWidget())
        shown &= QRect(clip->mapTo(&window, QPoint(0, 0)), clip->size());
    const QRect rect(widget.mapTo(&window, QPoint(0, 0)), widget.size());
    const QSize visible = (shown & rect).size();
    return visible == widget.size().boundedTo(view.size());
}

}  // namespace

class SmallScreenTest : public QObject {
    Q_OBJECT
  private slots:
    void largeDialogsScrollWithinTheScreen_data();
    void largeDialogsScrollWithinTheScreen();
};

void SmallScreenTest::largeDialogsScrollWithinTheScreen_data() {
    QTest::addColumn<const DialogLayout*>("layout");
    QTest::newRow("repair record card") << &maint::kRepairCardDialog;
    QTest::newRow("maintenance card") << &maint::kMaintenanceCardDialog;
    QTest::newRow("inventory card") << &maint::kInventoryCardDialog;
    QTest::newRow("spare part card") << &spare::kSpareCardDialog;
}

void SmallScreenTest::largeDialogsScrollWithinTheScreen() {
    QFETCH(const DialogLayout*, layout);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // 640x512, or less where a larger font resolution scales further.
    QVERIFY(screen.width() <= 640 && screen.height() <= 512);
    QWidget parent;
    parent.setGeometry(screen);
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    AppDialog dialog(*layout, DialogForm{}, {}, &parent);
    dialog.show();
    dialog.activateWindow();
    QVERIFY(QTest::qWaitFor([&] { return QApplication::activeWindow() == &dialog; }));
    QVERIFY2(screen.contains(dialog.frameGeometry()),
             qPrintable(QStringLiteral("%1x%2")
                            .arg(dialog.frameGeometry().width())
                            .arg(dialog.frameGeometry().height())));
    for (int id : {kIdOk, kIdCancel})
        QVERIFY2(ShownWhole(*dialog.Control(id), dialog, dialog), qPrintable(QString::number(id)));
    auto* scroll = dialog.findChild<QScrollArea*>();
    QVERIFY(scroll);
    // Each field comes into view as it takes the focus, from the last to the
    // first, which had it when the dialog opened.
    for (auto control_at = layout->controls.rbegin(); control_at != layout->controls.rend();
         ++control_at) {
        const ControlLayout& control = *control_at;
        QWidget* field = dialog.Control(control.id);
        QVERIFY(field);
        QWidget* input = field->focusProxy() ? field->focusProxy() : field;
        if (input->focusPolicy() == Qt::NoFocus) {
            // A field Tab passes by is scrolled to by hand.
            const QPoint at = field->mapTo(scroll->widget(), QPoint(0, 0));
            scroll->horizontalScrollBar()->setValue(at.x());
            scroll->verticalScrollBar()->setValue(at.y());
        } else {
            input->setFocus();
            QCOMPARE(QApplication::focusWidget(), input);
        }
        QVERIFY2(ShownWhole(*field, dialog, *scroll->viewport()),
                 qPrintable(QStringLiteral("%1 at %2,%3 %4x%5 in a view of %6x%7")
                                .arg(control.id)
                                .arg(field->mapTo(&dialog, QPoint(0, 0)).x())
                                .arg(field->mapTo(&dialog, QPoint(0, 0)).y())
                                .arg(field->width())
                                .arg(field->height())
                                .arg(scroll->viewport()->width())
                                .arg(scroll->viewport()->height())));
    }
}

QTEST_MAIN(SmallScreenTest)
#include "small_screen_test.moc"
