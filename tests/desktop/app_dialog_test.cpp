// The form dialog: controls made from the control table, filled from the
// form and written back to it in Windows-1252, refusal of characters the
// data cannot hold, its buttons and where it opens.
#include <QAccessible>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

#include "desktop/app_dialog.h"
#include "desktop/check_list.h"

using namespace zore;
using zore::desktop::AppDialog;
using zore::desktop::CheckList;
using zore::desktop::DialogActions;

namespace {

// Each entry gives the id, the label with & before its Alt letter, and a maximum length (the
// maxLength the edits get). Optional fields follow: the kind, the alignment, and read-only (true
// for 103).
constexpr ControlLayout kControls[] = {
    {101, "&Item", 30},
    {102, "&Price", 10, ControlKind::kEdit, FieldAlign::kRight},
    {103, "&Code", 8, ControlKind::kEdit, FieldAlign::kLeft, true},
    {104, "C&omments", 12, ControlKind::kMultiLineEdit},
    {105, "&Area", 10, ControlKind::kDropDownList},
    {106, "&Name", 10, ControlKind::kComboEdit},
    {107, "&Items", 0, ControlKind::kListBox},
    {108, "A note", 0, ControlKind::kLabel},
};
// The fourth field is has_delete, as kSearchedSpareCard names it. The test shows this card with
// Delete and Help buttons, while kAreaBox has neither.
constexpr DialogLayout kCard{300, "Inventory card", kControls, true};

constexpr ControlLayout kOneField[] = {{101, "&Area", 10}};
constexpr DialogLayout kAreaBox{302, "Area", kOneField, false, false, true};

// The tab-separated label of the check list becomes its column heads, here three.
constexpr ControlLayout kCheckListControls[] = {
    {201, "Done on:", 10},
    {202, "Item\tAction\tOverdue", 0, ControlKind::kCheckList},
};
constexpr DialogLayout kCheckListDialog{710, "Mark jobs done", kCheckListControls};

// A date over three rows of a card, as the maintenance card lays them out.
constexpr ControlLayout kRowControls[] = {
    {301, "Done &on", 8},      {311, "Action", 20}, {312, "&Last && next", 8}, {321, "Action", 20},
    {322, "&Last && next", 8}, {331, "Action", 20}, {332, "&Last && next", 8},
};
constexpr DialogLayout kRowCard{375, "Maintenance card", kRowControls};

// Returns a placeholder when the object has no accessible interface, so a failed comparison prints
// text instead of dereferencing null.
QString AccessibleName(QObject* object) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(object);
    return accessible ? accessible->text(QAccessible::Name) : QStringLiteral("(not accessible)");
}

// Texts are held as Windows-1252 bytes, and comments use CRLF as in the data. selected is a
// zero-based index, so 105 opens on "Yard", and 106 carries both the text and the selection "Pump
// 2".
DialogForm FilledForm() {
    DialogForm form;
    form[101].text = "Caf\xe9 \x80 5";  // "Café € 5" in Windows-1252
    form[102].text = "12.50";
    form[103].text = "C-1";
    form[104].text = "one\r\ntwo";
    form[105].choices = {"Hall", "Yard", "Office"};
    form[105].selected = 1;
    form[106].choices = {"Pump", "Pump 2"};
    form[106].text = "Pump 2";
    form[106].selected = 1;
    form[107].choices = {"Lathe", "Press"};
    form[107].selected = 1;
    return form;
}

template <class T>
T* ControlOf(const AppDialog& dialog, int id) {
    // Null when no control has the id or when the control is of another class.
    return qobject_cast<T*>(dialog.Control(id));
}

QLineEdit* EditOf(const AppDialog& dialog, int id) {
    if (auto* edit = ControlOf<QLineEdit>(dialog, id)) return edit;
    // The combined box is a container, so its edit line is found as a child.
    return dialog.Control(id)->findChild<QLineEdit*>();
}

// Types `text` as key presses, whatever its characters (QTest::keyClicks
// takes Latin-1 only).
void Type(QWidget* widget, const QString& text) {
    // Each code point is sent as its own press and release with Key_unknown and the character as
    // text. Characters then reach the widget as typed input, through the same checks a user's
    // typing meets.
    for (char32_t c : text.toUcs4()) {
        QString one = QString::fromUcs4(&c, 1);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, one);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, one);
        QApplication::sendEvent(widget, &press);
        QApplication::sendEvent(widget, &release);
    }
}

// Presses a button of the dialog once its modal loop runs.
void PressLater(AppDialog& dialog, int id) {
    // A zero-delay timer fires only once the event loop runs, which is inside Run's modal loop.
    // The lambda holds the dialog by reference, so the dialog must outlive that loop.
    QTimer::singleShot(0, &dialog, [&dialog, id] {
        QTest::mouseClick(qobject_cast<QPushButton*>(dialog.Control(id)), Qt::LeftButton);
    });
}

}  // namespace

// Each private slot is one test, and a slot ending in _data supplies the rows of the test with the
// same name.
class AppDialogTest : public QObject {
    Q_OBJECT
  private slots:
    void controlsFollowTheTable();
    void formFillsTheControls();
    void textsRoundTripThroughWindows1252();
    void refusesCharactersTheDataCannotHold();
    void multiLineFieldKeepsItsLimit();
    void buttonsCloseWithTheirIds();
    void opensOverItsParentOrTheScreen();
    void checkListShowsItsColumnsAndWritesBackTheChecks();
    void checkListOpensWithEveryColumnShown();
    void checkListChecksManyRowsAtOnce();
    void altWithALetterNoControlTakesDoesNothing_data();
    void altWithALetterNoControlTakesDoesNothing();
    void checkListShowsTheRowsThatFitAndEveryHeadWhole_data();
    void checkListShowsTheRowsThatFitAndEveryHeadWhole();
    void fieldsCarryTheirLabelsAsAccessibleNames();
    void checkListRowsSayWhetherTheyAreChecked();
    void listRowShownCurrentIsTheChoice();
};

void AppDialogTest::controlsFollowTheTable() {
    AppDialog dialog(kCard, DialogForm{}, {}, nullptr);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Inventory card"));
    QLineEdit* item = ControlOf<QLineEdit>(dialog, 101);
    QLineEdit* price = ControlOf<QLineEdit>(dialog, 102);
    QLineEdit* code = ControlOf<QLineEdit>(dialog, 103);
    QVERIFY(item && price && code);
    QCOMPARE(item->maxLength(), 30);
    QCOMPARE(price->maxLength(), 10);
    QVERIFY(item->alignment() & Qt::AlignLeft);
    QVERIFY(price->alignment() & Qt::AlignRight);
    QVERIFY(!item->isReadOnly());
    QVERIFY(code->isReadOnly());
    QVERIFY(ControlOf<QPlainTextEdit>(dialog, 104));
    QComboBox* area = ControlOf<QComboBox>(dialog, 105);
    QVERIFY(area && !area->isEditable());
    // The combined box keeps its list always visible under its edit line.
    QVERIFY(dialog.Control(106)->findChild<QListWidget*>());
    QCOMPARE(EditOf(dialog, 106)->maxLength(), 10);
    QVERIFY(ControlOf<QListWidget>(dialog, 107));
    QCOMPARE(ControlOf<QLabel>(dialog, 108)->text(), QStringLiteral("A note"));
    for (int id : {kIdOk, kIdCancel, kIdDelete, kIdHelp})
        QVERIFY(ControlOf<QPushButton>(dialog, id));
    // A box whose layout has no delete flag gets only OK and Cancel.
    AppDialog area_box(kAreaBox, DialogForm{}, {}, nullptr);
    QVERIFY(area_box.Control(kIdOk) && area_box.Control(kIdCancel));
    QVERIFY(!area_box.Control(kIdDelete) && !area_box.Control(kIdHelp));
}

void AppDialogTest::formFillsTheControls() {
    DialogForm form = FilledForm();
    // Flags on the form override the table, making the editable 101 read-only and disabling 102.
    form[101].read_only = true;
    form[102].enabled = false;
    AppDialog dialog(kCard, form, {}, nullptr);
    QVERIFY(ControlOf<QLineEdit>(dialog, 101)->isReadOnly());
    QVERIFY(!ControlOf<QLineEdit>(dialog, 102)->isEnabled());
    QComboBox* area = ControlOf<QComboBox>(dialog, 105);
    QCOMPARE(area->count(), 3);
    QCOMPARE(area->currentText(), QStringLiteral("Yard"));
    QListWidget* names = dialog.Control(106)->findChild<QListWidget*>();
    QCOMPARE(names->count(), 2);
    QCOMPARE(names->currentRow(), 1);
    QCOMPARE(EditOf(dialog, 106)->text(), QStringLiteral("Pump 2"));
    QCOMPARE(ControlOf<QListWidget>(dialog, 107)->currentRow(), 1);

    // Picking a name puts it into the edit line, and the pick is written back.
    names->setCurrentRow(0);
    QCOMPARE(EditOf(dialog, 106)->text(), QStringLiteral("Pump"));
    ControlOf<QListWidget>(dialog, 107)->setCurrentRow(0);
    area->setCurrentIndex(2);
    // WriteBack fills an empty form with both the index and the text of each choice.
    DialogForm back;
    dialog.WriteBack(back);
    QCOMPARE(back.Find(106)->selected, 0);
    QCOMPARE(back.Text(106), std::string("Pump"));
    QCOMPARE(back.Find(107)->selected, 0);
    QCOMPARE(back.Text(107), std::string("Lathe"));
    QCOMPARE(back.Find(105)->selected, 2);
    QCOMPARE(back.Text(105), std::string("Office"));
}

void AppDialogTest::textsRoundTripThroughWindows1252() {
    AppDialog dialog(kCard, FilledForm(), {}, nullptr);
    // The Windows-1252 bytes E9 and 80 show as é and €, and CRLF shows as a single line break.
    QCOMPARE(ControlOf<QLineEdit>(dialog, 101)->text(), QString::fromUtf8("Café € 5"));
    QCOMPARE(ControlOf<QPlainTextEdit>(dialog, 104)->toPlainText(), QStringLiteral("one\ntwo"));
    DialogForm back;
    dialog.WriteBack(back);
    QCOMPARE(back.Text(101), std::string("Caf\xe9 \x80 5"));
    QCOMPARE(back.Text(104), std::string("one\r\ntwo"));

    QLineEdit* price = ControlOf<QLineEdit>(dialog, 102);
    price->clear();
    // All three typed characters have single Windows-1252 bytes, € included though it is not
    // Latin-1. None is refused, so the notice stays empty.
    Type(price, QString::fromUtf8("é€ß"));
    dialog.WriteBack(back);
    QCOMPARE(back.Text(102), std::string("\xe9\x80\xdf"));
    QVERIFY(dialog.Notice().isEmpty());
}

void AppDialogTest::refusesCharactersTheDataCannotHold() {
    AppDialog dialog(kCard, DialogForm{}, {}, nullptr);
    // Ω has no Windows-1252 byte, so it is dropped from both the plain edit and the combined box's
    // edit, leaving "ab".
    for (int id : {101, 106}) {
        QLineEdit* edit = EditOf(dialog, id);
        Type(edit, QString::fromUtf8("aΩb"));
        QCOMPARE(edit->text(), QStringLiteral("ab"));
    }
    // The notice names the refused character by its code point.
    QVERIFY2(dialog.Notice().contains(QStringLiteral("U+03A9")), qPrintable(dialog.Notice()));
    QPlainTextEdit* comments = ControlOf<QPlainTextEdit>(dialog, 104);
    comments->insertPlainText(QStringLiteral("ok"));
    // The arrow cannot be stored, so the whole insert is refused and only "ok" remains.
    comments->insertPlainText(QString::fromUtf8("→"));
    QCOMPARE(comments->toPlainText(), QStringLiteral("ok"));
    QVERIFY(dialog.Notice().contains(QStringLiteral("U+2192")));
}

void AppDialogTest::multiLineFieldKeepsItsLimit() {
    AppDialog dialog(kCard, DialogForm{}, {}, nullptr);
    QPlainTextEdit* comments = ControlOf<QPlainTextEdit>(dialog, 104);
    comments->insertPlainText(QStringLiteral("0123456789"));
    // A line break counts as two characters, as in the data: 12 is full.
    comments->insertPlainText(QStringLiteral("\n"));
    QCOMPARE(comments->toPlainText(), QStringLiteral("0123456789\n"));
    comments->insertPlainText(QStringLiteral("x"));
    QCOMPARE(comments->toPlainText(), QStringLiteral("0123456789\n"));
    QVERIFY(!dialog.Notice().isEmpty());
    DialogForm back;
    dialog.WriteBack(back);
    // The single line break goes back as CRLF, filling the 12 allowed bytes.
    QCOMPARE(back.Text(104), std::string("0123456789\r\n"));
}

void AppDialogTest::buttonsCloseWithTheirIds() {
    int helps = 0;
    // The first action is what Help runs. Help counts once and leaves the dialog open.
    DialogActions actions{[&] { ++helps; }};
    {
        DialogForm form = FilledForm();
        AppDialog dialog(kCard, form, actions, nullptr);
        QTimer::singleShot(0, &dialog, [&] {
            QTest::mouseClick(qobject_cast<QPushButton*>(dialog.Control(kIdHelp)), Qt::LeftButton);
            QVERIFY(dialog.isVisible());
            ControlOf<QLineEdit>(dialog, 102)->setText(QStringLiteral("99"));
            QTest::mouseClick(qobject_cast<QPushButton*>(dialog.Control(kIdOk)), Qt::LeftButton);
        });
        // Only OK writes the edited price back into the form passed to Run.
        QCOMPARE(dialog.Run(form), kIdOk);
        QCOMPARE(form.Text(102), std::string("99"));
        QCOMPARE(helps, 1);
    }
    // Cancel and Delete return their own ids but leave the form at "12.50".
    for (int button : {kIdCancel, kIdDelete}) {
        DialogForm form = FilledForm();
        AppDialog dialog(kCard, form, actions, nullptr);
        ControlOf<QLineEdit>(dialog, 102)->setText(QStringLiteral("99"));
        PressLater(dialog, button);
        QCOMPARE(dialog.Run(form), button);
        QCOMPARE(form.Text(102), std::string("12.50"));
    }
    DialogForm form;
    AppDialog dialog(kAreaBox, form, actions, nullptr);
    // Escape closes the box as Cancel.
    QTimer::singleShot(0, &dialog, [&] { QTest::keyClick(&dialog, Qt::Key_Escape); });
    QCOMPARE(dialog.Run(form), kIdCancel);
}

void AppDialogTest::opensOverItsParentOrTheScreen() {
    QRect screen = QGuiApplication::primaryScreen()->geometry();
    // The dialog's own size comes from its font: each case sizes the parent
    // from it, so that the case holds whatever fonts the machine has.
    enum class Over { kParent, kScreen };
    struct Case {
        const char* name;
        QPoint parent_at;
        QSize parent_larger_by;
        Over over;
    };
    const Case cases[] = {
        {"smaller than the parent: centred on it", {100, 50}, {300, 200}, Over::kParent},
        {"larger than a small parent: centred on the screen", {20, 30}, {-50, -40}, Over::kScreen},
        {"as large as the parent: lies on it", {50, 60}, {0, 0}, Over::kParent},
    };
    // Placement works on outer frames; the platform may draw a border.
    for (const Case& c : cases) {
        QWidget parent;
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));
        // The difference between outer frame and client size is the border the platform draws,
        // added back to the dialog's size below.
        const QSize border = parent.frameGeometry().size() - parent.size();
        AppDialog dialog(kAreaBox, DialogForm{}, {}, &parent);
        dialog.layout()->activate();
        dialog.resize(dialog.minimumSize());
        const QSize frame = dialog.size() + border;
        // The parent stays within the screen, where placement measures it.
        const QSize room = screen.size() - frame - QSize(c.parent_at.x(), c.parent_at.y());
        const QRect parent_frame(c.parent_at, frame + c.parent_larger_by.boundedTo(room));
        if (c.over == Over::kParent)
            QVERIFY2(parent_frame.size() == parent_frame.size().expandedTo(frame), c.name);
        parent.resize(parent_frame.size() - border);
        parent.move(parent_frame.topLeft());
        QCOMPARE(parent.frameGeometry(), parent_frame);
        const QRect around = c.over == Over::kParent ? parent_frame : screen;
        // Centred with integer halves: for a frame 200 wide in an area 500 wide, x is the area's
        // left plus 250 - 100 = 150.
        const QPoint expected = around.topLeft() + QPoint(around.width() / 2 - frame.width() / 2,
                                                          around.height() / 2 - frame.height() / 2);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY2(dialog.frameGeometry() == QRect(expected, frame), c.name);
    }
}

void AppDialogTest::checkListShowsItsColumnsAndWritesBackTheChecks() {
    DialogForm form;
    form[201].text = "17/12/26";
    // Tabs split each entry into columns, and a trailing empty part gives an empty third column,
    // as in row 1.
    form[202].choices = {"Caf\xe9 machine\tDescale\t*", "Pump\tOil\t", "Press\tBelt\t"};
    form[202].checked = {false, true, false};
    AppDialog dialog(kCheckListDialog, form, {}, nullptr);
    auto* list = ControlOf<CheckList>(dialog, 202);
    QVERIFY(list);
    const QAbstractItemModel& model = *list->model();
    QCOMPARE(model.columnCount(), 3);
    QCOMPARE((QStringList{model.headerData(0, Qt::Horizontal).toString(),
                          model.headerData(1, Qt::Horizontal).toString(),
                          model.headerData(2, Qt::Horizontal).toString()}),
             (QStringList{"Item", "Action", "Overdue"}));
    // The heads are not shown again as a label before the list.
    for (QLabel* label : dialog.findChildren<QLabel*>())
        QVERIFY2(!label->text().contains(QStringLiteral("Action")), qPrintable(label->text()));
    QCOMPARE(model.rowCount(), 3);
    auto text = [&model](int row, int column) {
        return model.data(model.index(row, column)).toString();
    };
    auto state = [&model](int row) {
        return model.data(model.index(row, 0), Qt::CheckStateRole).value<Qt::CheckState>();
    };
    QCOMPARE(text(0, 0), QString::fromUtf8("Café machine"));
    QCOMPARE(text(0, 1), QStringLiteral("Descale"));
    QCOMPARE(text(0, 2), QStringLiteral("*"));
    QCOMPARE(text(1, 2), QString());
    QCOMPARE(state(0), Qt::Unchecked);
    QCOMPARE(state(1), Qt::Checked);
    // The date field, first, has the focus when the dialog opens.
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The first control of the table, the date field, receives the focus.
    QCOMPARE(dialog.focusWidget(), dialog.Control(201));

    // Space checks the current entry, as in any list of check boxes; a
    // click on the box of a row checks it too.
    list->setFocus();
    list->setCurrentIndex(model.index(0, 0));
    QTest::keyClick(list, Qt::Key_Space);
    QCOMPARE(state(0), Qt::Checked);
    // Setting the check state through the model counts like a click on the row's box.
    list->model()->setData(model.index(1, 0), Qt::Unchecked, Qt::CheckStateRole);
    DialogForm back;
    dialog.WriteBack(back);
    QCOMPARE(back.Find(202)->checked, (std::vector<bool>{true, false, false}));
    QCOMPARE(back.Text(201), std::string("17/12/26"));
    dialog.hide();

    // Without marks, every entry starts unchecked; Cancel keeps the form.
    DialogForm unmarked;
    unmarked[202].choices = {"A\tB\t", "C\tD\t*"};
    AppDialog plain(kCheckListDialog, unmarked, {}, nullptr);
    auto* other = ControlOf<CheckList>(plain, 202);
    QCOMPARE(other->Model().Checked(), (std::vector<bool>{false, false}));
    other->model()->setData(other->model()->index(1, 0), Qt::Checked, Qt::CheckStateRole);
    PressLater(plain, kIdCancel);
    // Cancel leaves the form's checked list empty. The check set on row 1 stays in the dialog, so
    // the second Run with OK writes it back.
    QCOMPARE(plain.Run(unmarked), kIdCancel);
    QVERIFY(unmarked.Find(202)->checked.empty());
    PressLater(plain, kIdOk);
    QCOMPARE(plain.Run(unmarked), kIdOk);
    QCOMPARE(unmarked.Find(202)->checked, (std::vector<bool>{false, true}));
}

// The dialog opens as wide as the columns of its list need, as far as the
// screen allows: no column hides behind a scroll bar.
void AppDialogTest::checkListOpensWithEveryColumnShown() {
    DialogForm form;
    form[201].text = "17/12/26";
    form[202].choices = {"Centrifugal feed pump (P-1)\tCheck the safety valves and seals\t*",
                         "Pump\tOil\t"};
    AppDialog dialog(kCheckListDialog, form, {}, nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* tree = ControlOf<CheckList>(dialog, 202);
    const QRect screen = dialog.screen()->availableGeometry();
    QVERIFY(dialog.frameGeometry().width() <= screen.width());
    // Either every column fits in the viewport, or the dialog has been widened to at least 80% of
    // a narrow screen.
    const bool all_shown = tree->header()->length() <= tree->viewport()->width();
    QVERIFY2(all_shown || dialog.frameGeometry().width() >= screen.width() * 8 / 10,
             qPrintable(QStringLiteral("columns %1 in %2")
                            .arg(tree->header()->length())
                            .arg(tree->viewport()->width())));
    // No column is narrower than its own size hint.
    for (int column = 0; column < tree->model()->columnCount(); ++column)
        QVERIFY(tree->columnWidth(column) >= tree->header()->sectionSizeHint(column));
}

// Space checks or unchecks every selected row alike, after the current
// one; Check all and Check none take every row.
void AppDialogTest::checkListChecksManyRowsAtOnce() {
    DialogForm form;
    form[202].choices = {"A\tB\t", "C\tD\t*", "E\tF\t", "G\tH\t"};
    form[202].checked = {false, true, false, false};
    AppDialog dialog(kCheckListDialog, form, {}, nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* tree = ControlOf<CheckList>(dialog, 202);
    auto checks = [tree] {
        QString marks;
        // Builds one mark per row, x for checked and - for unchecked, to compare with each step's
        // expectation.
        for (const bool checked : tree->Model().Checked()) marks += checked ? u'x' : u'-';
        return marks;
    };
    auto row = [tree](int r) { return tree->model()->index(r, 0); };
    tree->setFocus();
    struct Step {
        const char* name;
        std::function<void()> act;
        const char* expected;
    };
    // The steps run in order, and each starts from the checks the previous step left.
    const Step steps[] = {
        {"Ctrl+A, Space: every row as the current one is not",
         [&] {
             // Row 0 is current and unchecked, so Space checks every selected row, which after
             // Ctrl+A is all of them.
             tree->setCurrentIndex(row(0));
             QTest::keyClick(tree, Qt::Key_A, Qt::ControlModifier);
             QTest::keyClick(tree, Qt::Key_Space);
         },
         "xxxx"},
        {"Space again: every row unchecked", [&] { QTest::keyClick(tree, Qt::Key_Space); }, "----"},
        {"two rows picked with Ctrl",
         [&] {
             tree->clearSelection();
             // Setting the current row selects row 1. Ctrl+Down moves to row 3 without selecting,
             // Ctrl+Space adds row 3 to the selection, and Space then checks rows 1 and 3.
             tree->setCurrentIndex(row(1));
             QTest::keyClick(tree, Qt::Key_Down, Qt::ControlModifier);
             QTest::keyClick(tree, Qt::Key_Down, Qt::ControlModifier);
             QTest::keyClick(tree, Qt::Key_Space, Qt::ControlModifier);
             QTest::keyClick(tree, Qt::Key_Space);
         },
         "-x-x"},
        {"Check all",
         [&] { qobject_cast<QPushButton*>(dialog.findChild<QPushButton*>("check-all"))->click(); },
         "xxxx"},
        {"Check none",
         [&] { qobject_cast<QPushButton*>(dialog.findChild<QPushButton*>("check-none"))->click(); },
         "----"},
    };
    for (const Step& step : steps) {
        step.act();
        QVERIFY2(checks() == QLatin1String(step.expected),
                 qPrintable(QString::fromLatin1(step.name) + QStringLiteral(": ") + checks()));
    }
}

// A spare card as a search opens it: the code selected in the first field,
// Delete grayed.
constexpr ControlLayout kSpareControls[] = {
    {401, "Spare part code:", 10},
    {402, "Item:", 45},
};
// Delete is present but disabled, so its Alt letter must do nothing.
constexpr DialogLayout kSearchedSpareCard{.resource = 400,
                                          .caption = "Spare card",
                                          .controls = kSpareControls,
                                          .has_delete = true,
                                          .delete_enabled = false};

void AppDialogTest::altWithALetterNoControlTakesDoesNothing_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("code");  // the code field afterwards
    QTest::addColumn<int>("focus");     // the control that has the focus afterwards
    // Each row gives the key pressed with Alt, the expected code field text, and the id of the
    // control that should then have the focus.
    QTest::newRow("Alt+D, the grayed Delete's letter") << int(Qt::Key_D) << "d"
                                                       << "SP-100" << 401;
    QTest::newRow("Alt+Z, no control's letter") << int(Qt::Key_Z) << "z"
                                                << "SP-100" << 401;
    QTest::newRow("Alt+7") << int(Qt::Key_7) << "7"
                           << "SP-100" << 401;
    QTest::newRow("Alt+I, the item field's letter") << int(Qt::Key_I) << "i"
                                                    << "SP-100" << 402;
}

// Alt with a letter that no control takes neither types it into the field
// nor does anything else; a letter that a control takes still moves there.
void AppDialogTest::altWithALetterNoControlTakesDoesNothing() {
    QFETCH(int, key);
    QFETCH(QString, text);
    QFETCH(QString, code);
    QFETCH(int, focus);
    DialogForm form;
    form[401].text = "SP-100";
    form[402].text = "Gasket";
    AppDialog dialog(kSearchedSpareCard, form, {}, nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QLineEdit* edit = EditOf(dialog, 401);
    QCOMPARE(dialog.focusWidget(), edit);
    // The code field opens with its text selected, so a letter that got typed would replace
    // "SP-100", which the code comparison then catches.
    QVERIFY(edit->hasSelectedText());
    // The key goes to the window handle, so it passes through the same shortcut handling as real
    // input.
    QTest::keyClick(dialog.windowHandle(), static_cast<Qt::Key>(key), Qt::AltModifier);
    QCOMPARE(edit->text(), code);
    QCOMPARE(EditOf(dialog, 402)->text(), QStringLiteral("Gasket"));
    QCOMPARE(dialog.focusWidget(), EditOf(dialog, focus));
    QVERIFY(dialog.isVisible());
    DialogForm back;
    dialog.WriteBack(back);
    QCOMPARE(back.Text(401), std::string("SP-100"));
}

constexpr ControlLayout kAllAreasControls[] = {
    {201, "Done on:", 10},
    {202, "Area\tItem\tAction\tLast\tNext\tOverdue", 0, ControlKind::kCheckList},
};
// Six column heads, the last one Overdue.
constexpr DialogLayout kAllAreasDialog{711, "Mark jobs done", kAllAreasControls};

void AppDialogTest::checkListShowsTheRowsThatFitAndEveryHeadWhole_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("item_width");
    QTest::newRow("a few short rows") << 4 << 8;
    QTest::newRow("the largest set: every job, the widest texts") << 81900 << 48;
}

// However wide and many the entries, the dialog fits the screen, every
// column head shows whole (the last, Overdue, too), and the list is as tall
// as its rows or shows as many as fit.
void AppDialogTest::checkListShowsTheRowsThatFitAndEveryHeadWhole() {
    QFETCH(int, rows);
    QFETCH(int, item_width);
    DialogForm form;
    form[201].text = "17/12/26";
    auto& entries = form[202].choices;
    // The item is item_width - 6 letters W followed by a six-digit number, giving item_width
    // characters. For width 8 and row 0 that is "WW100000". Odd rows carry the overdue mark.
    for (int i = 0; i < rows; ++i)
        entries.push_back("Workshop " + std::to_string(i % 7) + "\t" +
                          std::string(static_cast<std::size_t>(item_width) - 6, 'W') +
                          std::to_string(100000 + i) + "\tReplace the filter and check seals\t" +
                          "01/12/26\t31/12/26\t" + (i % 2 ? "*" : ""));
    AppDialog dialog(kAllAreasDialog, form, {}, nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* list = ControlOf<CheckList>(dialog, 202);
    const QRect screen = dialog.screen()->availableGeometry();
    QVERIFY(screen.contains(dialog.frameGeometry()));
    const QHeaderView& heads = *list->header();
    QVERIFY2(
        heads.length() <= list->viewport()->width(),
        qPrintable(
            QStringLiteral("columns %1 in %2").arg(heads.length()).arg(list->viewport()->width())));
    for (int column = 0; column < heads.count(); ++column)
        QVERIFY2(heads.sectionSize(column) >= heads.sectionSizeHint(column),
                 qPrintable(list->model()->headerData(column, Qt::Horizontal).toString()));
    // The number of whole rows the viewport can show.
    const int shown = list->viewport()->height() / list->sizeHintForRow(0);
    // A short list must show every row. A long one must show at least 10 rows and fill at least a
    // third of the screen height.
    if (rows < 10)
        QVERIFY2(shown >= rows, qPrintable(QString::number(shown)));
    else
        QVERIFY2(shown >= 10 && shown * list->sizeHintForRow(0) >= screen.height() / 3,
                 qPrintable(QString::number(shown)));
}

// What a screen reader says for each field is its label, without the
// letter marked for Alt; the rows of a card name their row.
void AppDialogTest::fieldsCarryTheirLabelsAsAccessibleNames() {
    struct Case {
        const DialogLayout* layout;
        int id;
        const char* name;
    };
    // Labels lose the & before the Alt letter, and "&&" is shown as a single &.
    const Case cases[] = {
        {&kCard, 101, "Item"},
        {&kCard, 102, "Price"},
        {&kCard, 103, "Code"},
        {&kCard, 104, "Comments"},
        {&kCard, 107, "Items"},
        {&kCheckListDialog, 201, "Done on:"},
        {&kCheckListDialog, 202, "Item, Action, Overdue"},
        {&kRowCard, 301, "Done on"},
        {&kRowCard, 311, "Action, row 1"},
        {&kRowCard, 322, "Last & next, row 2"},
        {&kRowCard, 331, "Action, row 3"},
    };
    for (const Case& c : cases) {
        AppDialog dialog(*c.layout, FilledForm(), {}, nullptr);
        QCOMPARE(AccessibleName(dialog.Control(c.id)), QString::fromUtf8(c.name));
    }
    // Qt names a drop-down list by its entry on Linux and tells its label
    // as the label it is labelled by.
    AppDialog card(kCard, FilledForm(), {}, nullptr);
    // The drop-down is checked through its label relation rather than its own name.
    QAccessibleInterface* area = QAccessible::queryAccessibleInterface(card.Control(105));
    const auto labels = area->relations(QAccessible::Label);
    QCOMPARE(labels.size(), 1);
    QCOMPARE(labels.first().first->text(QAccessible::Name), QStringLiteral("Area"));
    // The combined box: its edit line and its list alike.
    AppDialog dialog(kCard, FilledForm(), {}, nullptr);
    QCOMPARE(AccessibleName(EditOf(dialog, 106)), QStringLiteral("Name"));
    QCOMPARE(AccessibleName(dialog.Control(106)->findChild<QListWidget*>()),
             QStringLiteral("Name"));
}

// Each row of a check list tells assistive technology whether it is
// checked, and says so again when the user checks it.
void AppDialogTest::checkListRowsSayWhetherTheyAreChecked() {
    DialogForm form;
    form[202].choices = {"A\tB\t", "C\tD\t*", "E\tF\t"};
    form[202].checked = {false, true, false};
    AppDialog dialog(kCheckListDialog, form, {}, nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* tree = ControlOf<zore::desktop::CheckList>(dialog, 202);
    QAccessibleTableInterface* table =
        QAccessible::queryAccessibleInterface(tree)->tableInterface();
    QVERIFY(table);
    QCOMPARE(table->rowCount(), 3);
    // Marks each row x for checked, - for unchecked, and ? where the cell is not checkable at all.
    auto checked = [table] {
        QString marks;
        for (int row = 0; row < table->rowCount(); ++row) {
            const QAccessible::State state = table->cellAt(row, 0)->state();
            marks += !state.checkable ? u'?' : state.checked ? u'x' : u'-';
        }
        return marks;
    };
    QCOMPARE(checked(), QStringLiteral("-x-"));
    tree->setFocus();
    tree->setCurrentIndex(tree->model()->index(2, 0));
    // Space on the current row 2 checks it, and the change shows in the accessible state.
    QTest::keyClick(tree, Qt::Key_Space);
    QCOMPARE(checked(), QStringLiteral("-xx"));
}

// A list box that takes the focus makes its first row current and shows it
// so: that row is the choice OK (and Enter) take.
void AppDialogTest::listRowShownCurrentIsTheChoice() {
    // Static, because the constexpr layout below refers to this array, and a constant expression
    // may only hold the address of an object with static storage.
    static constexpr ControlLayout kListOnly[] = {{107, "&Items", 0, ControlKind::kListBox}};
    constexpr DialogLayout kList{301, "Inventory list", kListOnly};
    DialogForm form;
    form[107].choices = {"Lathe", "Press"};
    AppDialog dialog(kList, form, {}, nullptr);
    // Runs inside Run's modal loop. The list has taken the focus with row 0 current and selected,
    // and Return then acts as OK.
    QTimer::singleShot(0, &dialog, [&dialog] {
        auto* list = ControlOf<QListWidget>(dialog, 107);
        QCOMPARE(dialog.focusWidget(), list);
        QCOMPARE(list->currentRow(), 0);
        QVERIFY(list->currentItem()->isSelected());
        QTest::keyClick(list, Qt::Key_Return);
    });
    QCOMPARE(dialog.Run(form), kIdOk);
    // OK wrote the focused list's first row back as the choice.
    QCOMPARE(form.Find(107)->selected, 0);
    QCOMPARE(form.Text(107), std::string("Lathe"));
}

// Creates the application object and runs the test slots. The moc file is included because the
// Q_OBJECT class is declared in this source file.
QTEST_MAIN(AppDialogTest)
#include "app_dialog_test.moc"
