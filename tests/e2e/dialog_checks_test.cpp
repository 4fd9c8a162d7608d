// Promises of the real programs' windows: each About box names the release;
// the spare card dialog reached through an equipment item shows its Delete
// button grayed while the other card dialog enables it; zore's menu entries
// become available with New or Open, also when Open is cancelled.
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QtTest>

#include "common/program/csv_commands.h"
#include "desktop/app_dialog.h"
#include "desktop/check_list.h"
#include "desktop/main_window.h"
#include "desktop/qt_port.h"
#include "maintenance/dialogs.h"
#include "maintenance/program.h"
#include "spare_parts/dialogs.h"
#include "spare_parts/program.h"
#include "tests/e2e/e2e_support.h"
#include "tests/e2e/modal_script.h"

using namespace zore;
using zore::desktop::AppDialog;
using zore::desktop::CheckList;
using zore::desktop::MainWindow;
using zore::desktop::QtPort;
using zore::e2e::ModalScript;

using ProgramFactory = std::function<std::unique_ptr<Program>(Port&)>;
Q_DECLARE_METATYPE(ProgramFactory)

class DialogChecks : public QObject {
    Q_OBJECT
  private slots:
    void aboutBoxNamesTheRelease_data();
    void aboutBoxNamesTheRelease();
    void deleteButtonOfTheSpareCardDialogs();
    void zoreMenuStateGrowsWithNewAndOpen();
    void programDialogsFollowTheirTables();
    void itemListOpensAtTheLastChosenEntry();
    void fieldsShowTheirWholeWidthOfMs();
    void focusStartsOnTheFirstFieldThatTakesInput();
    void areaBoxOpensWithItsTextSelected();
    void typedAreaStaysWhenTheListTakesTheFocus();
    void firstEntryIsChosenOnFocusOrFirstDown();
    void doubleClickOnAnEntryChoosesIt();
    void noticesMoveNoButton();
    void everyFieldLabelHasALetterOfItsOwn();
    void bothInventoryCardsGiveAFieldTheSameLetter();
};

namespace {

const DialogLayout* const kAllDialogs[] = {
    &maint::kInventoryAreaDialog, &maint::kSelectAreaDialog,      &maint::kAreaListDialog,
    &maint::kItemListDialog,      &maint::kInputBoxDialog,        &maint::kNewInventoryDialog,
    &maint::kInventoryCardDialog, &maint::kMaintenanceCardDialog, &maint::kRepairCardDialog,
    &maint::kDateFormatDialog,    &spare::kSelectionDialog,       &spare::kInventoryListDialog,
    &spare::kAreaDialog,          &spare::kSparePartsCardDialog,  &spare::kSpareCardDialog,
};

// The dialogs that take no typing in a field but have labels all the same.
const DialogLayout* const kMarkDoneDialogs[] = {
    &maint::kMarkDoneAreaDialog,
    &maint::kDueJobsDialog,
    &maint::kAllDueJobsDialog,
};

// The letter a text marks for Alt, in lower case; null when none.
QChar AccessLetter(const QString& text) {
    const QKeySequence key = QKeySequence::mnemonic(text);
    if (key.isEmpty()) return {};
    return QKeySequence(key[0].key()).toString().at(0).toLower();
}

QString Where(const DialogLayout& layout) {
    return QString::number(layout.resource) + QLatin1Char(' ') +
           QString::fromUtf8(layout.caption.data(), static_cast<qsizetype>(layout.caption.size()));
}

// The dialog shown and active, as the user meets it.
bool ShowActive(AppDialog& dialog) {
    dialog.show();
    if (!QTest::qWaitForWindowExposed(&dialog)) return false;
    dialog.activateWindow();
    return QTest::qWaitFor([&] { return QApplication::activeWindow() == &dialog; });
}

// The line a control types into: the edit itself or a combined box's line.
QLineEdit* EditLine(QWidget* control) {
    if (auto* edit = qobject_cast<QLineEdit*>(control)) return edit;
    return control ? control->findChild<QLineEdit*>() : nullptr;
}

// Where a line edit draws its caret.
QRect Caret(const QLineEdit& edit) {
    return edit.inputMethodQuery(Qt::ImCursorRectangle).toRect();
}

// The list of a list box or of a combined box.
QListWidget* ListOf(QWidget* control) {
    if (auto* list = qobject_cast<QListWidget*>(control)) return list;
    return control ? control->findChild<QListWidget*>() : nullptr;
}

// Every control with a list and entries to choose from.
DialogForm FormWithChoices(const DialogLayout& layout) {
    DialogForm form;
    for (const ControlLayout& control : layout.controls)
        if (control.kind == ControlKind::kListBox || control.kind == ControlKind::kComboEdit ||
            control.kind == ControlKind::kDropDownList)
            form[control.id].choices = {"Hall", "Process", "Yard"};
    return form;
}

}  // namespace

void DialogChecks::aboutBoxNamesTheRelease_data() {
    QTest::addColumn<ProgramFactory>("make");
    QTest::addColumn<QString>("caption");
    QTest::newRow("zore") << ProgramFactory([](Port& port) {
        return std::make_unique<maint::MaintenanceProgram>(port);
    }) << QStringLiteral("About ZOR");
    QTest::newRow("veskar") << ProgramFactory([](Port& port) {
        return std::make_unique<spare::SparePartsProgram>(port);
    }) << QStringLiteral("About VESKAR");
}

void DialogChecks::aboutBoxNamesTheRelease() {
    QFETCH(ProgramFactory, make);
    QFETCH(QString, caption);
    QtPort port;
    std::unique_ptr<Program> program = make(port);
    MainWindow window(*program, port);
    window.show();
    QString about_text;
    ModalScript script;
    script.Window(
        caption, [&](QWidget& box) { return box.windowTitle() == caption; },
        [&](QWidget& box) {
            if (auto* text = box.findChild<QLabel*>(QStringLiteral("about-text")))
                about_text = text->text();
            auto* buttons = box.findChild<QDialogButtonBox*>();
            if (QPushButton* ok = buttons ? buttons->button(QDialogButtonBox::Ok) : nullptr)
                ok->click();
        });
    QVERIFY2(script.Run([&] { program->Dispatch(999); }), qPrintable(script.Errors()));
    QVERIFY2(about_text.contains(QStringLiteral("Version " ZORE_VERSION)), qPrintable(about_text));
}

void DialogChecks::deleteButtonOfTheSpareCardDialogs() {
    struct Case {
        const DialogLayout& dialog;
        bool delete_enabled;
    };
    for (const Case& c :
         {Case{spare::kSpareCardDialog, false}, Case{spare::kSparePartsCardDialog, true}}) {
        const QString resource = QString::number(c.dialog.resource);
        DialogForm form;
        AppDialog dialog(c.dialog, form, {}, nullptr);
        auto* remove = qobject_cast<QPushButton*>(dialog.Control(kIdDelete));
        QVERIFY2(remove, qPrintable(resource));
        QCOMPARE(remove->isEnabled(), c.delete_enabled);
        // A grayed button cannot be pressed.
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTest::mouseClick(remove, Qt::LeftButton);
        QCOMPARE(dialog.isVisible(), !c.delete_enabled);
        if (c.delete_enabled) QCOMPARE(dialog.result(), kIdDelete);
    }
}

// The real menu of zore: which entries can be chosen after start, after an
// Open whose dialog is cancelled, and after New.
void DialogChecks::zoreMenuStateGrowsWithNewAndOpen() {
    QtPort port;
    maint::MaintenanceProgram program(port);
    MainWindow window(program, port);
    window.show();
    const auto enabled = [&](int id) {
        QAction* action = window.Action(id);
        return action && action->isEnabled();
    };
    const int kAlwaysAvailable[] = {1, 102, 106, 107, 108, 501, 502, 901, 902, 999};
    const int kAfterNewOrOpen[] = {103, 104, 603, 601, 602, 140, 141, 142, 143, 144,
                                   117, 118, 119, 120, 121, 122, 701, 702, 703};
    const int kAfterCardOpened[] = {116, 128};
    for (const auto& command : program.Commands())
        QVERIFY2(window.Action(command.id), qPrintable(QString::number(command.id)));
    for (int id : kAlwaysAvailable) QVERIFY2(enabled(id), qPrintable(QString::number(id)));
    for (int id : kAfterNewOrOpen) QVERIFY2(!enabled(id), qPrintable(QString::number(id)));
    for (int id : kAfterCardOpened) QVERIFY(!enabled(id));

    ModalScript cancel_open;
    cancel_open.Window(
        QStringLiteral("the Open dialog, cancelled"),
        [](QWidget& w) { return qobject_cast<QFileDialog*>(&w) != nullptr; },
        [](QWidget& w) { static_cast<QDialog&>(w).reject(); });
    QVERIFY2(e2e::RunCommand(cancel_open, window, 102), qPrintable(cancel_open.Errors()));
    for (int id : kAfterNewOrOpen) QVERIFY2(enabled(id), qPrintable(QString::number(id)));
    for (int id : kAfterCardOpened) QVERIFY(!enabled(id));

    QVERIFY(e2e::Choose(window, 1));
    for (int id : kAlwaysAvailable) QVERIFY(enabled(id));
    for (int id : kAfterNewOrOpen) QVERIFY(enabled(id));
    for (int id : kAfterCardOpened) QVERIFY(!enabled(id));
}

// The export dialog as the maintenance export shows it.
constexpr DialogLayout kExportDialogOfMaintenance{kExportDialogId, "Export maintenance cards",
                                                  kExportControls};

// Every dialog of both programs, as the one form dialog builds it from its
// table: each control by its id and kind, field widths, alignment,
// read-only fields, and the Delete and Help buttons.
void DialogChecks::programDialogsFollowTheirTables() {
    const DialogLayout* layouts[] = {
        &maint::kInventoryAreaDialog, &maint::kSelectAreaDialog,      &maint::kAreaListDialog,
        &maint::kItemListDialog,      &maint::kInputBoxDialog,        &maint::kNewInventoryDialog,
        &maint::kInventoryCardDialog, &maint::kMaintenanceCardDialog, &maint::kRepairCardDialog,
        &maint::kDateFormatDialog,    &spare::kSelectionDialog,       &spare::kInventoryListDialog,
        &spare::kAreaDialog,          &spare::kSparePartsCardDialog,  &spare::kSpareCardDialog,
        &maint::kMarkDoneAreaDialog,  &maint::kDueJobsDialog,         &maint::kAllDueJobsDialog,
        &kExportDialogOfMaintenance,
    };
    for (const DialogLayout* layout : layouts) {
        AppDialog dialog(*layout, DialogForm{}, {}, nullptr);
        const QString where = QString::number(layout->resource);
        QCOMPARE(dialog.windowTitle(), QString::fromUtf8(layout->caption.data(),
                                                         static_cast<int>(layout->caption.size())));
        for (const ControlLayout& control : layout->controls) {
            const QString what = where + QStringLiteral(" control ") + QString::number(control.id);
            QWidget* widget = dialog.Control(control.id);
            QVERIFY2(widget, qPrintable(what));
            switch (control.kind) {
                case ControlKind::kEdit: {
                    auto* edit = qobject_cast<QLineEdit*>(widget);
                    QVERIFY2(edit, qPrintable(what));
                    QCOMPARE(edit->maxLength(), static_cast<int>(control.width));
                    QCOMPARE(bool(edit->alignment() & Qt::AlignRight),
                             control.align == FieldAlign::kRight);
                    QCOMPARE(edit->isReadOnly(), control.read_only);
                    break;
                }
                case ControlKind::kMultiLineEdit:
                    QVERIFY2(qobject_cast<QPlainTextEdit*>(widget), qPrintable(what));
                    break;
                case ControlKind::kDropDownList: {
                    auto* combo = qobject_cast<QComboBox*>(widget);
                    QVERIFY2(combo && !combo->isEditable(), qPrintable(what));
                    break;
                }
                case ControlKind::kComboEdit: {
                    auto* edit = widget->findChild<QLineEdit*>();
                    QVERIFY2(edit && widget->findChild<QListWidget*>(), qPrintable(what));
                    QCOMPARE(edit->maxLength(), static_cast<int>(control.width));
                    break;
                }
                case ControlKind::kListBox:
                    QVERIFY2(qobject_cast<QListWidget*>(widget), qPrintable(what));
                    break;
                case ControlKind::kLabel:
                    QVERIFY2(qobject_cast<QLabel*>(widget), qPrintable(what));
                    break;
                case ControlKind::kCheckBox: {
                    auto* box = qobject_cast<QCheckBox*>(widget);
                    QVERIFY2(box, qPrintable(what));
                    QCOMPARE(box->text(),
                             QString::fromUtf8(control.label.data(),
                                               static_cast<int>(control.label.size())));
                    break;
                }
                case ControlKind::kReadOnlyText: {
                    auto* text = qobject_cast<QPlainTextEdit*>(widget);
                    QVERIFY2(text && text->isReadOnly() &&
                                 text->lineWrapMode() == QPlainTextEdit::WidgetWidth,
                             qPrintable(what));
                    break;
                }
                case ControlKind::kCheckList: {
                    auto* tree = qobject_cast<CheckList*>(widget);
                    QVERIFY2(tree, qPrintable(what));
                    QCOMPARE(tree->model()->columnCount(),
                             static_cast<int>(std::count(control.label.begin(), control.label.end(),
                                                         kColumnSeparator)) +
                                 1);
                    break;
                }
            }
        }
        QCOMPARE(dialog.Control(kIdDelete) != nullptr, layout->has_delete);
        QCOMPARE(dialog.Control(kIdHelp) != nullptr, layout->has_help);
        QCOMPARE(dialog.Control(kIdCancel) != nullptr, layout->has_cancel);
    }
}

// The item list of dialog 301 opens at the entry the program preselects
// (the one last chosen).
void DialogChecks::itemListOpensAtTheLastChosenEntry() {
    DialogForm form;
    FormValue& list = form[maint::kItemListControl];
    list.choices = {"Pump", "Pump (P-2)", "Pump 2"};
    list.selected = 2;
    AppDialog dialog(maint::kItemListDialog, form, {}, nullptr);
    auto* widget = qobject_cast<QListWidget*>(dialog.Control(maint::kItemListControl));
    QVERIFY(widget);
    QCOMPARE(widget->count(), 3);
    QCOMPARE(widget->currentRow(), 2);
}

// Each line shows its whole width of M's, the widest letter: with the caret
// at the end, nothing has scrolled out on the left.
void DialogChecks::fieldsShowTheirWholeWidthOfMs() {
    for (const DialogLayout* layout : kAllDialogs) {
        AppDialog dialog(*layout, DialogForm{}, {}, nullptr);
        QVERIFY(ShowActive(dialog));
        for (const ControlLayout& control : layout->controls) {
            if (control.kind != ControlKind::kEdit && control.kind != ControlKind::kComboEdit)
                continue;
            const QString what = Where(*layout) + QStringLiteral(" control %1").arg(control.id);
            QLineEdit* edit = EditLine(dialog.Control(control.id));
            QVERIFY2(edit, qPrintable(what));
            const QString full(static_cast<qsizetype>(control.width), u'M');
            edit->setText(full);
            // The line scrolls its text as it paints.
            edit->setCursorPosition(0);
            edit->repaint();
            const int start = Caret(*edit).center().x();
            edit->setCursorPosition(static_cast<int>(full.size()));
            edit->repaint();
            const int end = Caret(*edit).center().x();
            const int advance = edit->fontMetrics().horizontalAdvance(full);
            QVERIFY2(
                end - start >= advance - 1,
                qPrintable(what +
                           QStringLiteral(": %1 of %2 px shown").arg(end - start).arg(advance)));
        }
    }
}

// The first field that takes input has the focus when a dialog opens;
// read-only fields look it and Tab passes them by.
void DialogChecks::focusStartsOnTheFirstFieldThatTakesInput() {
    struct Case {
        const DialogLayout& layout;
        int first_input;
        bool spare_code_read_only = false;  // the spare card of a found part
    };
    const Case cases[] = {
        {maint::kInventoryAreaDialog, maint::kAreaBoxControl},
        {maint::kSelectAreaDialog, maint::kAreaBoxControl},
        {maint::kAreaListDialog, maint::kAreaBoxControl},
        {maint::kItemListDialog, maint::kItemListControl},
        {maint::kInputBoxDialog, maint::kNewAreaControl},
        {maint::kNewInventoryDialog, 1002},
        {maint::kInventoryCardDialog, 601},
        {maint::kMaintenanceCardDialog, 631},
        {maint::kRepairCardDialog, 621},
        {maint::kDateFormatDialog, maint::kDateFormatControl},
        {spare::kSelectionDialog, spare::kItemListBox},
        {spare::kInventoryListDialog, spare::kItemListBox},
        {spare::kAreaDialog, spare::kAreaBox},
        {spare::kSparePartsCardDialog, spare::CardControl(spare::kSpareCode)},
        {spare::kSpareCardDialog, spare::CardControl(spare::kSpareCode)},
        {spare::kSparePartsCardDialog, spare::CardControl(spare::kSparePartCode), true},
    };
    for (const Case& c : cases) {
        DialogForm form = FormWithChoices(c.layout);
        if (c.spare_code_read_only) spare::FillCardForm(form, spare::SparePartCard{}, true);
        AppDialog dialog(c.layout, form, {}, nullptr);
        const QString where = Where(c.layout);
        QVERIFY(ShowActive(dialog));
        QWidget* first = dialog.Control(c.first_input);
        QVERIFY2(first, qPrintable(where));
        QWidget* expected = first->focusProxy() ? first->focusProxy() : first;
        QCOMPARE(QApplication::focusWidget(), expected);

        std::vector<QWidget*> read_only;
        for (const ControlLayout& control : c.layout.controls) {
            QLineEdit* edit = qobject_cast<QLineEdit*>(dialog.Control(control.id));
            if (!edit || !edit->isReadOnly()) continue;
            read_only.push_back(edit);
            QCOMPARE(edit->palette().color(QPalette::Base),
                     edit->palette().color(QPalette::Window));
        }
        QCOMPARE(!read_only.empty(), c.layout.resource == 301 || c.layout.resource == 311 ||
                                         c.layout.resource == 375 || c.layout.resource == 320 ||
                                         c.spare_code_read_only);
        // Once round the Tab chain, from the first field back to it.
        const int stops = static_cast<int>(dialog.findChildren<QWidget*>().size());
        for (int i = 0; i < stops; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            for (QWidget* fixed : read_only) QVERIFY2(!fixed->hasFocus(), qPrintable(where));
        }
    }
}

// Typing into an area box that opens on the last area replaces it.
void DialogChecks::areaBoxOpensWithItsTextSelected() {
    for (const DialogLayout* layout : {&maint::kInventoryAreaDialog, &maint::kSelectAreaDialog,
                                       &maint::kAreaListDialog, &spare::kAreaDialog}) {
        DialogForm form = FormWithChoices(*layout);
        FormValue& area = form[layout->controls[0].id];
        area.text = "Pro";
        area.selected = 1;
        AppDialog dialog(*layout, form, {}, nullptr);
        QVERIFY(ShowActive(dialog));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Yard"));
        QCOMPARE(EditLine(dialog.Control(layout->controls[0].id))->text(), QStringLiteral("Yard"));
    }
}

// An area box's list that takes the focus without a choice shows no entry
// as current (none looks picked); on a busy machine that comes after the
// user typed, and must not put the first entry over the typed text.
void DialogChecks::typedAreaStaysWhenTheListTakesTheFocus() {
    for (const DialogLayout* layout : {&maint::kSelectAreaDialog, &spare::kAreaDialog}) {
        const int id = layout->controls[0].id;
        AppDialog dialog(*layout, FormWithChoices(*layout), {}, nullptr);
        QVERIFY(ShowActive(dialog));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Yard"));
        QListWidget* list = ListOf(dialog.Control(id));
        list->setFocus(Qt::TabFocusReason);
        QVERIFY(!list->currentItem());
        QCOMPARE(EditLine(dialog.Control(id))->text(), QStringLiteral("Yard"));
    }
}

// A list without a chosen entry: a list box that takes the focus shows its
// first entry as the current one, so that entry is chosen, and Down picks
// entry 2; a combined box's list shows none as current, from the list or
// its edit line, and the first Down picks entry 1, the next one entry 2.
void DialogChecks::firstEntryIsChosenOnFocusOrFirstDown() {
    struct Case {
        const DialogLayout& layout;
        int control;
        bool from_edit_line;
        bool chosen_on_focus;
    };
    const Case cases[] = {
        {maint::kItemListDialog, maint::kItemListControl, false, true},
        {maint::kInventoryAreaDialog, maint::kAreaBoxControl, false, false},
        {maint::kInventoryAreaDialog, maint::kAreaBoxControl, true, false},
        {spare::kSelectionDialog, spare::kItemListBox, false, true},
        {spare::kInventoryListDialog, spare::kItemListBox, false, true},
        {spare::kAreaDialog, spare::kAreaBox, true, false},
    };
    for (const Case& c : cases) {
        const QString where = Where(c.layout);
        AppDialog dialog(c.layout, FormWithChoices(c.layout), {}, nullptr);
        QVERIFY(ShowActive(dialog));
        QListWidget* list = ListOf(dialog.Control(c.control));
        QWidget* keys =
            c.from_edit_line ? static_cast<QWidget*>(EditLine(dialog.Control(c.control))) : list;
        QVERIFY2(list && keys, qPrintable(where));
        keys->setFocus(Qt::TabFocusReason);
        QCOMPARE(list->selectedItems().isEmpty(), !c.chosen_on_focus);
        QCOMPARE(list->currentRow(), c.chosen_on_focus ? 0 : -1);
        auto chosen = [&dialog, &c] {
            DialogForm back;
            dialog.WriteBack(back);
            return std::pair(back.Text(c.control), back.Find(c.control)->selected);
        };
        if (c.chosen_on_focus) QCOMPARE(chosen(), std::pair(std::string("Hall"), 0));
        const std::vector<const char*> expected =
            c.chosen_on_focus ? std::vector{"Process"} : std::vector{"Hall", "Process"};
        for (const char* entry : expected) {
            QTest::keyClick(keys, Qt::Key_Down);
            QCOMPARE(chosen(), std::pair(std::string(entry), std::string(entry) == "Hall" ? 0 : 1));
        }
    }
}

// A double-click on an entry closes the dialog as OK, with that entry.
void DialogChecks::doubleClickOnAnEntryChoosesIt() {
    struct Case {
        const DialogLayout& layout;
        int control;
    };
    const Case cases[] = {
        {maint::kItemListDialog, maint::kItemListControl},
        {maint::kInventoryAreaDialog, maint::kAreaBoxControl},
        {maint::kAreaListDialog, maint::kAreaBoxControl},
        {spare::kSelectionDialog, spare::kItemListBox},
        {spare::kInventoryListDialog, spare::kItemListBox},
        {spare::kAreaDialog, spare::kAreaBox},
    };
    for (const Case& c : cases) {
        DialogForm form = FormWithChoices(c.layout);
        AppDialog dialog(c.layout, form, {}, nullptr);
        QTimer::singleShot(0, &dialog, [&] {
            auto close = qScopeGuard([&] {
                if (dialog.isVisible()) dialog.done(kIdCancel);
            });
            QListWidget* list = ListOf(dialog.Control(c.control));
            QVERIFY(list);
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            const QPoint at = list->visualItemRect(list->item(2)).center();
            // As a mouse sends it: the first click, then the second as a
            // double-click.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        });
        QCOMPARE(dialog.Run(form), kIdOk);
        QCOMPARE(form.Find(c.control)->selected, 2);
        QCOMPARE(form.Text(c.control), std::string("Yard"));
    }
}

// A refused character or a full field is said on the line kept for it under
// the fields, whole, while every button stays where it was.
void DialogChecks::noticesMoveNoButton() {
    for (const DialogLayout* layout : kAllDialogs) {
        const QString where = Where(*layout);
        AppDialog dialog(*layout, DialogForm{}, {}, nullptr);
        QVERIFY(ShowActive(dialog));
        QLineEdit* edit = nullptr;
        for (const ControlLayout& control : layout->controls) {
            QLineEdit* line = EditLine(dialog.Control(control.id));
            if (line && !line->isReadOnly() && control.width > 0) {
                edit = line;
                break;
            }
        }
        if (!edit) continue;  // nothing to type into: no notice to show
        std::vector<std::pair<QPushButton*, QRect>> buttons;
        for (QPushButton* button : dialog.findChildren<QPushButton*>())
            buttons.emplace_back(button, button->geometry());
        QVERIFY2(!buttons.empty(), qPrintable(where));
        const QSize size = dialog.size();
        auto* notice = dialog.findChild<QLabel*>(QStringLiteral("notice"));
        QVERIFY2(notice, qPrintable(where));

        const QString overlong(edit->maxLength() + 1, u'x');
        for (const QString& typed : {QString::fromUtf8("Ω"), overlong}) {
            edit->clear();
            for (QChar ch : typed) QTest::keyClick(edit, ch.toLatin1() ? ch.toLatin1() : 'x');
            if (typed != overlong) {
                QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, typed);
                QApplication::sendEvent(edit, &press);
            }
            QApplication::processEvents();
            QVERIFY2(!dialog.Notice().isEmpty(), qPrintable(where));
            QCOMPARE(dialog.size(), size);
            for (const auto& [button, geometry] : buttons) {
                QCOMPARE(button->geometry(), geometry);
                QVERIFY2(!notice->geometry().intersects(geometry), qPrintable(where));
            }
            QVERIFY2(notice->heightForWidth(notice->width()) <= notice->height(),
                     qPrintable(where + QStringLiteral(": ") + dialog.Notice()));
        }
    }
}

// Each distinct field label of every dialog marks a letter for Alt that no
// other label or button of its dialog marks, and Alt with that letter takes
// the keyboard to the field; a heading over several rows (Days, Last) to the
// first row's field.
void DialogChecks::everyFieldLabelHasALetterOfItsOwn() {
    std::vector<const DialogLayout*> dialogs(std::begin(kAllDialogs), std::end(kAllDialogs));
    dialogs.insert(dialogs.end(), std::begin(kMarkDoneDialogs), std::end(kMarkDoneDialogs));
    for (const DialogLayout* layout : dialogs) {
        const QString where = Where(*layout);
        DialogForm form = FormWithChoices(*layout);
        AppDialog dialog(*layout, form, {}, nullptr);
        QVERIFY2(ShowActive(dialog), qPrintable(where));
        QMap<QChar, QString> letters;
        for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
            const QChar letter = AccessLetter(button->text());
            if (letter.isNull()) continue;
            QVERIFY2(!letters.contains(letter), qPrintable(where + u' ' + button->text()));
            letters.insert(letter, button->text());
        }
        // The first control of each label: where its Alt key must lead.
        QMap<QString, int> first_control;
        for (const ControlLayout& control : layout->controls) {
            if (control.label.empty() || control.kind == ControlKind::kLabel ||
                control.kind == ControlKind::kCheckList)
                continue;
            QString label = QString::fromUtf8(control.label.data(),
                                              static_cast<qsizetype>(control.label.size()));
            label.remove(u'&');
            if (!first_control.contains(label)) first_control.insert(label, control.id);
        }
        QStringList labelled;
        for (QLabel* label : dialog.findChildren<QLabel*>()) {
            if (!label->buddy()) continue;
            const QString what = where + QStringLiteral(": ") + label->text();
            QString plain = label->text();
            plain.remove(u'&');
            labelled << plain;
            const QChar letter = AccessLetter(label->text());
            QVERIFY2(!letter.isNull(), qPrintable(what));
            QVERIFY2(!letters.contains(letter),
                     qPrintable(what + QStringLiteral(" and ") + letters.value(letter)));
            letters.insert(letter, label->text());
            QWidget* field = dialog.Control(first_control.value(plain));
            QVERIFY2(field, qPrintable(what));
            QWidget* input = field->focusProxy() ? field->focusProxy() : field;
            QCOMPARE(label->buddy(), input);
            if (input->focusPolicy() == Qt::NoFocus || !input->isEnabled()) continue;
            dialog.Control(kIdOk)->setFocus();
            QTest::keyClick(QApplication::focusWidget(), letter.toLatin1(), Qt::AltModifier);
            QVERIFY2(input->hasFocus(), qPrintable(what));
        }
        labelled.sort();
        QStringList expected = first_control.keys();
        expected.sort();
        QCOMPARE(labelled, expected);
    }
}

// The New inventory card and the Inventory card show the same fields: each
// field takes the same Alt letter in both, whatever buttons each has.
void DialogChecks::bothInventoryCardsGiveAFieldTheSameLetter() {
    std::map<QString, QChar> letters[2];
    const DialogLayout* layouts[] = {&maint::kNewInventoryDialog, &maint::kInventoryCardDialog};
    for (std::size_t i = 0; i < 2; ++i) {
        DialogForm form = FormWithChoices(*layouts[i]);
        AppDialog dialog(*layouts[i], form, {}, nullptr);
        for (QLabel* label : dialog.findChildren<QLabel*>()) {
            if (!label->buddy()) continue;
            QString plain = label->text().toLower();
            plain.remove(u'&');
            letters[i][plain] = AccessLetter(label->text());
        }
    }
    QVERIFY(letters[0].contains(QStringLiteral("annual depreciation:")));
    for (const auto& [label, letter] : letters[0]) {
        QVERIFY2(letters[1].contains(label), qPrintable(label));
        QVERIFY2(letters[1][label] == letter, qPrintable(label));
    }
}

QTEST_MAIN(DialogChecks)
#include "dialog_checks_test.moc"
