// The title and report windows over the main window's client area, and the
// canvas they draw with.
#include <QImage>
#include <QMenu>
#include <QScrollBar>
#include <QtTest>

#include "desktop/main_window.h"
#include "desktop/qt_canvas.h"
#include "desktop/qt_port.h"
#include "maintenance/report_view.h"
#include "tests/desktop/fake_program.h"

using namespace zore;
using zore::desktop::MainWindow;
using zore::desktop::QtCanvas;
using zore::desktop::QtPort;
using zore::test::FakeProgram;

namespace {

// Fixture shared by the window tests. Members are built in declaration order, so the port and the
// fake program exist before the window that takes them, and they are destroyed after it. Every
// test that checks geometry or focus starts from this shown 900x700 main window.
struct Shown {
    QtPort port;
    FakeProgram program;
    MainWindow window{program, port};
    Shown() {
        window.resize(900, 700);
        window.show();
    }
};

// The smallest rectangle holding every pixel that is not `background`.
QRect Ink(const QImage& image, QColor background, QRect within = {}) {
    // A default QRect is null, so leaving `within` out searches the whole image.
    if (within.isNull()) within = image.rect();
    // The bounding box starts null and grows by uniting one-pixel rectangles, because uniting with
    // a null rectangle gives the other one. For example, stray pixels at (3,4) and (7,2) give the
    // rectangle from (3,2) to (7,4), 5 wide and 3 high. If every pixel matches `background`, the
    // result stays null, which callers test with isEmpty().
    QRect ink;
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x)
            if (image.pixelColor(x, y) != background) ink |= QRect(x, y, 1, 1);
    return ink;
}

// Whether any pixel in `within` has exactly `colour`. There is no tolerance, so antialiased edge
// pixels do not count, but a single exact pixel is enough.
bool HasColour(const QImage& image, QColor colour, QRect within) {
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x)
            if (image.pixelColor(x, y) == colour) return true;
    return false;
}

}  // namespace

// Each private slot is one test. A slot ending in _data adds the rows that QFETCH reads in the
// slot of the same name, which then runs once per row.
class ReportWindowsTest : public QObject {
    Q_OBJECT
  private slots:
    void windowsLieOverTheClientArea();
    void openingAnOpenWindowFocusesIt();
    void aKeyOrTheRightButtonClosesAWindow_data();
    void aKeyOrTheRightButtonClosesAWindow();
    void modifierAndMenuKeysLeaveTheWindowsOpen_data();
    void modifierAndMenuKeysLeaveTheWindowsOpen();
    void helpAndMenuKeysWorkOverAListing_data();
    void helpAndMenuKeysWorkOverAListing();
    void theNextListingOpensAfterEitherReportWindowClosed_data();
    void theNextListingOpensAfterEitherReportWindowClosed();
    void scrollRangeReachesTheLastRow();
    void bodyPaintsOnlyTheVisibleBand();
    void canvasDrawsWhereItIsTold();
    void canvasClipsATextToItsWidth();
    void figuresAndMarksAreDrawnWhole_data();
    void figuresAndMarksAreDrawnWhole();
};

// Opens the report pair first and the title window second. It then checks that all three are child
// widgets of the central widget, not top-level windows, and sit at fixed rectangles within it.
void ReportWindowsTest::windowsLieOverTheClientArea() {
    Shown shown;
    shown.port.OpenReportWindows();
    shown.port.OpenTitleWindow();
    QWidget* client = shown.window.centralWidget();
    struct Expected {
        QWidget* window;
        QRect geometry;
    };
    for (auto [window, geometry] : {Expected{shown.window.title_window(), {190, 115, 250, 250}},
                                    Expected{shown.window.header_window(), {0, 0, 650, 81}},
                                    Expected{shown.window.body_window(), {0, 84, 640, 350}}}) {
        QVERIFY(window);
        QCOMPARE(window->parentWidget(), client);
        QVERIFY(!window->isWindow());
        QCOMPARE(window->geometry(), geometry);
        QVERIFY(window->isVisible());
    }
    // Painting happens only once events are processed, so the paint counters are polled rather
    // than read once.
    QTRY_VERIFY(shown.program.reports.title_paints > 0);
    QTRY_VERIFY(shown.program.reports.header_paints > 0);
}

void ReportWindowsTest::openingAnOpenWindowFocusesIt() {
    Shown shown;
    // Focus goes only to widgets of the active window, so the test waits for activation before
    // checking focus.
    QVERIFY(QTest::qWaitForWindowActive(&shown.window));
    shown.port.OpenReportWindows();
    auto* header = shown.window.header_window();
    auto* body = shown.window.body_window();
    QTRY_VERIFY(body->hasFocus());
    shown.port.OpenTitleWindow();
    QTRY_VERIFY(shown.window.title_window()->hasFocus());
    // Opening the report windows again must reuse the same header and body widgets and give the
    // body the focus back from the title window.
    shown.port.OpenReportWindows();
    QCOMPARE(shown.window.header_window(), header);
    QCOMPARE(shown.window.body_window(), body);
    QTRY_VERIFY(body->hasFocus());
}

void ReportWindowsTest::aKeyOrTheRightButtonClosesAWindow_data() {
    QTest::addColumn<QString>("window");
    // A key of 0 stands for a right click in the test below; any other value is a Qt::Key.
    QTest::addColumn<int>("key");  // 0: the right mouse button
    QTest::newRow("header, a letter") << "header" << int(Qt::Key_A);
    QTest::newRow("header, right button") << "header" << 0;
    QTest::newRow("body, Page Down") << "body" << int(Qt::Key_PageDown);
    QTest::newRow("body, arrow down") << "body" << int(Qt::Key_Down);
    QTest::newRow("body, right button") << "body" << 0;
    QTest::newRow("title, Escape") << "title" << int(Qt::Key_Escape);
    QTest::newRow("title, right button") << "title" << 0;
}

void ReportWindowsTest::aKeyOrTheRightButtonClosesAWindow() {
    QFETCH(QString, window);
    QFETCH(int, key);
    Shown shown;
    shown.port.OpenTitleWindow();
    shown.port.OpenReportWindows();
    // Chooses the window under test from the row's name; any name other than "header" or "body"
    // means the title window.
    QWidget* target = window == "header" ? static_cast<QWidget*>(shown.window.header_window())
                      : window == "body" ? static_cast<QWidget*>(shown.window.body_window())
                                         : shown.window.title_window();
    // The body is a scroll area, and its mouse events arrive at its viewport. Clicks are therefore
    // sent there, while keys go to the body widget itself.
    QWidget* receiver = window == "body" ? shown.window.body_window()->viewport() : target;
    // The QPointer becomes null when the target is deleted, so the test can observe the window
    // closing.
    QPointer<QWidget> watched(target);
    if (key == 0) {
        // A left click comes first and must leave the window alive. Only the right button closes
        // it.
        QTest::mouseClick(receiver, Qt::LeftButton, {}, QPoint(20, 20));
        QVERIFY(watched);
        QTest::mouseClick(receiver, Qt::RightButton, {}, QPoint(20, 20));
    } else {
        QTest::keyClick(target, Qt::Key(key));
    }
    QTRY_VERIFY(!watched);
    const auto& reports = shown.program.reports;
    // The header and the body close together; the title window on its own.
    const bool report = window != "title";
    QTRY_COMPARE(shown.window.header_window() == nullptr, report);
    QTRY_COMPARE(shown.window.body_window() == nullptr, report);
    // Checked without retrying, because by now the pair, or the title window, has already gone.
    QCOMPARE(shown.window.title_window() == nullptr, !report);
    // The fake program counts close notices. A report window closing must report each half exactly
    // once, and the title window none.
    QCOMPARE(reports.header_closed, report ? 1 : 0);
    QCOMPARE(reports.body_closed, report ? 1 : 0);
    // The main window's own keys are not touched.
    QVERIFY(shown.program.help_keys.empty());
}

// Fifteen keys for each of three windows gives 45 rows. Each row is a modifier, lock or menu key
// that must not count as the closing key.
void ReportWindowsTest::modifierAndMenuKeysLeaveTheWindowsOpen_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } keys[] = {
        {"Alt", Qt::Key_Alt, Qt::AltModifier},
        {"Alt+letter of a menu", Qt::Key_F, Qt::AltModifier},
        {"Alt+letter of no menu", Qt::Key_Z, Qt::AltModifier},
        {"Alt+Shift+letter", Qt::Key_Z, Qt::AltModifier | Qt::ShiftModifier},
        {"F10", Qt::Key_F10, Qt::NoModifier},
        {"Shift", Qt::Key_Shift, Qt::ShiftModifier},
        {"Ctrl", Qt::Key_Control, Qt::ControlModifier},
        {"AltGr", Qt::Key_AltGr, Qt::GroupSwitchModifier},
        {"Meta", Qt::Key_Meta, Qt::MetaModifier},
        {"Super", Qt::Key_Super_L, Qt::MetaModifier},
        {"Caps Lock", Qt::Key_CapsLock, Qt::NoModifier},
        {"Num Lock", Qt::Key_NumLock, Qt::NoModifier},
        {"Scroll Lock", Qt::Key_ScrollLock, Qt::NoModifier},
        {"AltGr as mode switch", Qt::Key_Mode_switch, Qt::NoModifier},
        {"Shift+Caps Lock", Qt::Key_CapsLock, Qt::ShiftModifier},
    };
    for (const char* window : {"header", "body", "title"})
        for (const auto& k : keys)
            QTest::addRow("%s, %s", window, k.name) << window << int(k.key) << int(k.modifiers);
}

void ReportWindowsTest::modifierAndMenuKeysLeaveTheWindowsOpen() {
    QFETCH(QString, window);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    Shown shown;
    QVERIFY(QTest::qWaitForWindowActive(&shown.window));
    shown.port.OpenTitleWindow();
    shown.port.OpenReportWindows();
    QWidget* target = window == "header" ? static_cast<QWidget*>(shown.window.header_window())
                      : window == "body" ? static_cast<QWidget*>(shown.window.body_window())
                                         : shown.window.title_window();
    // The key events go to the target directly, but focus is set as well so the window sees them
    // as the focused widget would.
    target->setFocus();
    // No text: QTest knows no character for AltGr or Super.
    for (auto action : {QTest::Press, QTest::Release})
        QTest::sendKeyEvent(action, target, Qt::Key(key), QString(),
                            Qt::KeyboardModifiers(modifiers));
    // Alt+F opens the File menu: it goes as the user would leave it.
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    // A short wait lets any close that was posted rather than done at once take effect before the
    // checks.
    QTest::qWait(10);
    QVERIFY(shown.window.header_window() && shown.window.header_window()->isVisible());
    QVERIFY(shown.window.body_window() && shown.window.body_window()->isVisible());
    QVERIFY(shown.window.title_window() && shown.window.title_window()->isVisible());
    // Beyond staying visible, neither half may have been reported closed to the program.
    QCOMPARE(shown.program.reports.header_closed + shown.program.reports.body_closed, 0);
}

// F1 asks the program for help and F10 opens the menu bar, wherever the
// keyboard is; the listing stays.
void ReportWindowsTest::helpAndMenuKeysWorkOverAListing_data() {
    // Builds five rows: header, body and title with a listing open, and the main window both with
    // and without one.
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("listing");
    for (const char* window : {"header", "body", "title", "main"})
        for (bool listing : {true, false})
            if (listing || QStringLiteral("main") == window)
                QTest::addRow("%s, %s", window, listing ? "listing shown" : "no listing")
                    << window << listing;
}

void ReportWindowsTest::helpAndMenuKeysWorkOverAListing() {
    QFETCH(QString, window);
    QFETCH(bool, listing);
    Shown shown;
    QVERIFY(QTest::qWaitForWindowActive(&shown.window));
    if (listing) {
        shown.port.OpenTitleWindow();
        shown.port.OpenReportWindows();
    }
    // Looks the window up again on each call rather than holding a pointer, so every key goes to
    // whatever window exists at that moment.
    auto target = [&]() -> QWidget* {
        if (window == "header") return shown.window.header_window();
        if (window == "body") return shown.window.body_window();
        if (window == "title") return shown.window.title_window();
        return &shown.window;
    };
    target()->setFocus();
    QTest::keyClick(target(), Qt::Key_F1);
    // help_keys records requests in order, so the second comparison also proves that plain F1 was
    // not recorded twice.
    QCOMPARE(shown.program.help_keys, std::vector<HelpKey>{HelpKey::kF1});
    QTest::keyClick(target(), Qt::Key_F1, Qt::ShiftModifier);
    QCOMPARE(shown.program.help_keys, (std::vector<HelpKey>{HelpKey::kF1, HelpKey::kShiftF1}));

    // F10 must open the File menu as a popup from any of these windows. The popup is closed before
    // the windows are checked.
    QTest::keyClick(target(), Qt::Key_F10);
    auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QVERIFY(popup);
    QCOMPARE(popup->title(), QStringLiteral("&File"));
    popup->close();
    QTest::qWait(10);
    if (listing) {
        QVERIFY(shown.window.header_window() && shown.window.header_window()->isVisible());
        QVERIFY(shown.window.body_window() && shown.window.body_window()->isVisible());
        QVERIFY(shown.window.title_window() && shown.window.title_window()->isVisible());
    }
    // Without a listing, both counters are expected to stay at zero as well.
    QCOMPARE(shown.program.reports.header_closed + shown.program.reports.body_closed, 0);
}

// Six rows: Escape, a letter and the right button, on each of the header and the body.
void ReportWindowsTest::theNextListingOpensAfterEitherReportWindowClosed_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("key");  // 0: the right mouse button
    for (const char* window : {"header", "body"}) {
        QTest::addRow("%s, Escape", window) << window << int(Qt::Key_Escape);
        QTest::addRow("%s, a letter", window) << window << int(Qt::Key_Q);
        QTest::addRow("%s, right button", window) << window << 0;
    }
}

void ReportWindowsTest::theNextListingOpensAfterEitherReportWindowClosed() {
    QFETCH(QString, window);
    QFETCH(int, key);
    Shown shown;
    shown.port.OpenReportWindows();
    // Guarded pointers to both halves, so the test can see that closing either one deletes both.
    QPointer<QWidget> header(shown.window.header_window());
    QPointer<QWidget> body(shown.window.body_window());
    QWidget* target = window == "header" ? header.data() : body.data();
    if (key == 0) {
        QWidget* receiver = window == "body" ? shown.window.body_window()->viewport() : target;
        QTest::mouseClick(receiver, Qt::RightButton, {}, QPoint(20, 20));
    } else {
        QTest::keyClick(target, Qt::Key(key));
    }
    QTRY_VERIFY(!header && !body);
    QCOMPARE(shown.program.reports.header_closed, 1);
    QCOMPARE(shown.program.reports.body_closed, 1);
    // Closing them is over: the next listing gets a new pair, which stays.
    shown.port.OpenReportWindows();
    QVERIFY(shown.window.header_window() && shown.window.header_window()->isVisible());
    QVERIFY(shown.window.body_window() && shown.window.body_window()->isVisible());
    QTest::qWait(10);
    QVERIFY(shown.window.header_window() && shown.window.body_window());
    QCOMPARE(shown.program.reports.header_closed + shown.program.reports.body_closed, 2);
    // And a key in the new body closes the new pair, once.
    QTest::keyClick(shown.window.body_window(), Qt::Key_Escape);
    QTRY_VERIFY(!shown.window.header_window() && !shown.window.body_window());
    QCOMPARE(shown.program.reports.header_closed, 2);
    QCOMPARE(shown.program.reports.body_closed, 2);
}

void ReportWindowsTest::scrollRangeReachesTheLastRow() {
    Shown shown;
    // 18 rows of 120 pixels give a body 2160 pixels tall.
    shown.program.reports.body_height = 18 * 120;
    shown.port.OpenReportWindows();
    auto* body = shown.window.body_window();
    QScrollBar* bar = body->verticalScrollBar();
    int visible = body->viewport()->height();
    // At the end of the range the last row is in view; one step before, not.
    bar->setValue(bar->maximum());
    // At the maximum, offset plus visible height reaches 2160, so the last row shows. One unit
    // less must fall short, so the range has no slack.
    QVERIFY(body->ScrollOffset() + visible >= 18 * 120);
    bar->setValue(bar->maximum() - 1);
    QVERIFY(body->ScrollOffset() + visible < 18 * 120);
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    // One scroll-bar unit is 15 pixels. A single step from maximum-1 lands on the maximum, so the
    // offset is maximum times 15.
    QCOMPARE(body->ScrollOffset(), bar->maximum() * 15);
    // A shorter listing shrinks the range.
    shown.program.reports.body_height = 100;
    // RepaintReportWindows must recompute the range. A 100-pixel body fits in the view, so the
    // maximum drops to 0.
    shown.port.RepaintReportWindows();
    QCOMPARE(bar->maximum(), 0);
}

void ReportWindowsTest::bodyPaintsOnlyTheVisibleBand() {
    Shown shown;
    shown.program.reports.body_height = 2000;
    shown.port.OpenReportWindows();
    auto* body = shown.window.body_window();
    // Value 3 is an offset of 3 x 15 = 45 pixels, so the band asked for is expected to run from 45
    // to 45 plus the viewport height.
    body->verticalScrollBar()->setValue(3);
    auto& bands = shown.program.reports.body_bands;
    // Earlier paints are discarded, so the last band recorded comes from the grab below, which
    // forces a paint.
    bands.clear();
    QImage image = body->viewport()->grab().toImage();
    int visible = body->viewport()->height();
    QVERIFY(!bands.empty());
    QCOMPARE(bands.back(), std::make_pair(45, 45 + visible));
    // The program draws "Row" at the band's top: it shows at the top of the view.
    QColor face = body->viewport()->palette().color(QPalette::Base);
    // Anything not in the Base colour is ink. Ink near the top of the view shows the band was
    // shifted, so its top row lands at the view's top.
    QRect ink = Ink(image, face);
    QVERIFY(!ink.isEmpty());
    QVERIFY2(ink.top() < 20, qPrintable(QString::number(ink.top())));
}

void ReportWindowsTest::canvasDrawsWhereItIsTold() {
    QImage image(300, 120, QImage::Format_RGB32);
    const QColor white(Qt::white);
    image.fill(white);
    QFont font;
    font.setPixelSize(12);
    {
        QPainter painter(&image);
        // The canvas draws with the given painter and font onto a white background.
        QtCanvas canvas(painter, font, white);
        canvas.SetBrush(kLightGrey);
        canvas.DrawRect(0, 0, 50, 50);
        canvas.SetTextColor(kRed);
        canvas.DrawText(60, 10, "Left \xe9", TextAlign::kLeft);
        canvas.SetTextColor(kBlack);
        canvas.DrawText(200, 40, "Right", TextAlign::kRight);
        canvas.SetTextBackground(kLightGrey);
        canvas.SetFont({"Helv", 33, true});
        canvas.DrawText(150, 70, "Z O R", TextAlign::kCenter);
        canvas.SetPen(kDarkGrey, 1);
        canvas.DrawLine(220, 5, 290, 5);
    }
    // The rectangle: outlined with the black pen, filled with the brush.
    QCOMPARE(image.pixelColor(25, 25), QColor(192, 192, 192));
    QCOMPARE(image.pixelColor(0, 0), QColor(Qt::black));
    QCOMPARE(image.pixelColor(49, 49), QColor(Qt::black));
    QCOMPARE(image.pixelColor(50, 50), white);
    // Left-aligned text starts at x and hangs from y.
    QRect left = Ink(image, white, QRect(55, 0, 145, 30));
    QVERIFY(left.left() >= 60 && left.top() >= 10 && left.bottom() < 10 + 16);
    QVERIFY(HasColour(image, QColor(Qt::red), left));
    // Right-aligned text ends at x.
    QRect right = Ink(image, white, QRect(100, 35, 200, 20));
    QVERIFY(!right.isEmpty() && right.right() <= 200 && right.right() > 180);
    // Centred text lies on both sides of x, on its background, and the
    // 33-pixel font is taller than the default one.
    QRect centred = Ink(image, white, QRect(0, 65, 300, 55));
    QVERIFY(centred.left() < 150 && centred.right() > 150);
    QVERIFY(centred.height() >= 30);
    QVERIFY(HasColour(image, QColor(192, 192, 192), centred));
    // The 1-pixel kDarkGrey pen paints exactly 50,50,50 on the line's row at x 250.
    QCOMPARE(image.pixelColor(250, 5), QColor(50, 50, 50));
}

// A text, its background included, shows only within its clip width less
// one blank character, on the side its alignment says; the same text
// unclipped runs further.
void ReportWindowsTest::canvasClipsATextToItsWidth() {
    QImage image(400, 160, QImage::Format_RGB32);
    const QColor white(Qt::white);
    image.fill(white);
    QFont font;
    font.setPixelSize(14);
    // Twenty M's are far wider than the 60-pixel clip at this 14-pixel size.
    const char* long_text = "MMMMMMMMMMMMMMMMMMMM";
    {
        QPainter painter(&image);
        QtCanvas canvas(painter, font, white);
        canvas.SetTextBackground(kLightGrey);
        // Drawn without a clip width, as the reference that runs further.
        canvas.DrawText(10, 5, long_text, TextAlign::kLeft);
        canvas.DrawText(10, 35, long_text, TextAlign::kLeft, 60);
        canvas.DrawText(390, 65, long_text, TextAlign::kRight, 60);
        canvas.DrawText(200, 95, long_text, TextAlign::kCenter, 60);
        canvas.DrawText(10, 125, "M", TextAlign::kLeft, 60);  // narrower than its room
    }
    // A cut text stops one blank character short of its room.
    const int shown = 60 - QFontMetrics(font, &image).averageCharWidth();
    QVERIFY(shown > 0 && shown < 60);
    const QRect whole = Ink(image, white, QRect(0, 0, 400, 30));
    QVERIFY2(whole.right() > 100, qPrintable(QString::number(whole.right())));
    const QRect left = Ink(image, white, QRect(0, 30, 400, 30));
    QCOMPARE(left.left(), 10);
    QCOMPARE(left.right(), 10 + shown - 1);
    const QRect right = Ink(image, white, QRect(0, 60, 400, 30));
    QCOMPARE(right.left(), 390 - shown);
    QCOMPARE(right.right(), 390 - 1);
    const QRect centred = Ink(image, white, QRect(0, 90, 400, 30));
    // shown / 2 is integer division, so for an odd width the extra pixel falls on the right.
    QCOMPARE(centred.left(), 200 - shown / 2);
    QCOMPARE(centred.right(), 200 - shown / 2 + shown - 1);
    // Only the left-aligned line is checked for black text pixels, drawn in the canvas's default
    // text colour.
    QVERIFY(HasColour(image, QColor(Qt::black), left));
    const QRect narrow = Ink(image, white, QRect(0, 120, 400, 30));
    // A text narrower than its room is not padded out to the clip width. Its ink, background
    // included, ends before x 40.
    QVERIFY(!narrow.isEmpty() && narrow.right() < 10 + 30);
}

// One card set whose figures and marks are wider than their columns, drawn
// in a body window's font: each figure or mark shows exactly as the same
// text drawn alone, and the text to its left stops before it.
using CardChange = void (*)(InventoryCard&, maint::MaintenanceCard&, maint::RepairCard&);
// Declared as metatypes so the data table can store the card change and the listing kind in QFETCH
// columns.
Q_DECLARE_METATYPE(CardChange)
Q_DECLARE_METATYPE(maint::ListingKind)

void ReportWindowsTest::figuresAndMarksAreDrawnWhole_data() {
    QTest::addColumn<maint::ListingKind>("kind");
    QTest::addColumn<CardChange>("change");
    QTest::addColumn<QByteArray>("whole");  // the figure or mark
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("align");
    QTest::addColumn<int>("line");
    using maint::ListingKind;
    // The alignment column is stored as an int and turned back into a TextAlign in the test.
    const int left = int(TextAlign::kLeft), right = int(TextAlign::kRight);
    // Each row changes the card set so a figure or mark meets a wide neighbour. The rows give the
    // text expected, its x and alignment, and its body line. For example, 45 W's in the item crowd
    // the inventory code that ends at 360.
    QTest::newRow("10-character code")
        << ListingKind::kInventory
        << CardChange([](InventoryCard& c, maint::MaintenanceCard&, maint::RepairCard&) {
               c.item = std::string(45, 'W');
               c.inventory_code = "ABCDEFGHIJ";
           })
        << QByteArray("ABCDEFGHIJ") << 360 << right << 0;
    // Here only the figure itself grows, to test a figure wider than its own column.
    QTest::newRow("long price") << ListingKind::kInventory
                                << CardChange([](InventoryCard& c, maint::MaintenanceCard&,
                                                 maint::RepairCard&) { c.price = "1250000.00"; })
                                << QByteArray("1250000.00") << 468 << right << 0;
    QTest::newRow("long value") << ListingKind::kInventory
                                << CardChange(
                                       [](InventoryCard& c, maint::MaintenanceCard&,
                                          maint::RepairCard&) { c.present_value = "1000000.00"; })
                                << QByteArray("1000000.00") << 600 << right << 0;
    QTest::newRow("overdue mark") << ListingKind::kToDo
                                  << CardChange([](InventoryCard&, maint::MaintenanceCard& m,
                                                   maint::RepairCard&) {
                                         m.rows[0].action = std::string(60, 'W');
                                     })
                                  << QByteArray("*") << 472 << left << 1;
    // A 40-character action taken is placed beside an 11-character down-hours figure ending at
    // 605.
    QTest::newRow("long hours down")
        << ListingKind::kRepairs
        << CardChange([](InventoryCard&, maint::MaintenanceCard&, maint::RepairCard& r) {
               r.rows[0].action_taken = std::string(40, 'W');
               r.rows[0].down_hours = "12345678.50";
           })
        << QByteArray("12345678.50") << 605 << right << 1;
}

void ReportWindowsTest::figuresAndMarksAreDrawnWhole() {
    QFETCH(maint::ListingKind, kind);
    QFETCH(CardChange, change);
    QFETCH(QByteArray, whole);
    QFETCH(int, x);
    QFETCH(int, align);
    QFETCH(int, line);
    // Fixes the day for the duration of this test, so the listing is built against 15 March 2024.
    ScopedToday today(ToDayNumber(15, 3, 2024));
    maint::DataSet data;
    InventoryCard card{.area = "Hall",
                       .item = "Boiler",
                       .inventory_code = "B-1",
                       .year_purchased = "2010",
                       .price = "15000",
                       .annual_depreciation = "1500.00",
                       .present_value = "3000"};
    maint::MaintenanceCard jobs{.area = "Hall", .item = "Boiler"};
    jobs.rows[0] = {.action = "Inspection", .last_date = "01/01/24", .next_date = "01/03/24"};
    maint::RepairCard repairs{.area = "Hall", .item = "Boiler"};
    repairs.rows[0] = {.date = "05/01/24", .problem = "Leak", .down_hours = "3"};
    // The row's change is applied before AddCardSet, so the data set holds the changed cards.
    change(card, jobs, repairs);
    data.AddCardSet(card, jobs, repairs);
    maint::ListingModel model(data);
    maint::ListingState state;
    state.listing_area = "Hall";
    // Only the row's listing kind is selected, in the card's own area.
    state.kinds = maint::FlagsOf(kind);
    maint::ListingView view(model, state);

    const QColor white(Qt::white);
    // The application font is used on both images, so the listing and the lone text draw with the
    // same glyphs.
    const QFont font = QApplication::font();
    QImage listed(700, 80, QImage::Format_RGB32), alone(700, 80, QImage::Format_RGB32);
    listed.fill(white);
    alone.fill(white);
    // BodyLineY gives a line's top. The band runs from there to the next line's top.
    const int y = BodyLineY(static_cast<std::size_t>(line));
    {
        QPainter painter(&listed);
        QtCanvas canvas(painter, font, white);
        // Paints the body from 0 to 80, the full height of the image.
        view.PaintBody(canvas, 0, 80);
    }
    {
        QPainter painter(&alone);
        QtCanvas canvas(painter, font, white);
        // The reference: the expected text alone, at the row's x and alignment.
        canvas.DrawText(x, y, whole.toStdString(), TextAlign(align));
    }
    const QRect band(0, y, 700, BodyLineY(static_cast<std::size_t>(line) + 1) - y);
    const QRect box = Ink(alone, white, band);
    QVERIFY(!box.isEmpty());
    // Whole: within its box the line is the text alone.
    for (int py = box.top(); py <= box.bottom(); ++py)
        for (int px = box.left(); px <= box.right(); ++px)
            QVERIFY2(listed.pixelColor(px, py) == alone.pixelColor(px, py),
                     qPrintable(QStringLiteral("%1, %2").arg(px).arg(py)));
    // The text to its left is drawn, and stops before it.
    const QRect before = Ink(listed, white, QRect(0, y, box.left(), band.height()));
    QVERIFY(!before.isEmpty());
    QVERIFY2(before.right() < box.left(),
             qPrintable(QStringLiteral("%1 against %2").arg(before.right()).arg(box.left())));
}

// QTEST_MAIN supplies main, creating the application and running each slot. The moc include is
// needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(ReportWindowsTest)
#include "report_windows_test.moc"
