// Promises of the real programs' windows: each About box names the release;
// the spare card dialog reached through an equipment item shows its Delete
// button grayed while the other card dialog enables it; zore's menu entries
// become available with New or Open, also when Open is cancelled.
#include <functional>
#include <memory>

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include "desktop/app_dialog.h"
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
};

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

QTEST_MAIN(DialogChecks)
#include "dialog_checks_test.moc"
