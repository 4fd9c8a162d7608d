// The maintenance program end to end, as its user works with it: a new data
// set, an area, a card set whose job falls due tomorrow, the jobs to do on
// screen and on paper, Save as, and the saved set opened again and read by
// zore-cli.
#include <QFile>
#include <QFileDialog>
#include <QJsonArray>
#include <QMenuBar>
#include <QPointer>
#include <QtTest>

#include "common/text/dates.h"
#include "desktop/main_window.h"
#include "desktop/qt_port.h"
#include "maintenance/dialogs.h"
#include "maintenance/program.h"
#include "tests/e2e/e2e_support.h"
#include "tests/e2e/modal_script.h"
#include "tests/support/recording_canvas.h"

using namespace zore;
using namespace zore::e2e;
using namespace zore::maint;
using zore::desktop::MainWindow;
using zore::desktop::QtPort;

namespace {

std::string S(const QJsonValue& value) {
    return value.toString().toStdString();
}
std::string S(const FieldText& text) {
    return text.str();
}

// The texts the body window draws.
QStringList BodyTexts(ReportView& view) {
    QStringList texts;
    for (const test::DrawCall& call : BodyTextCalls(view)) texts << Q(call.text);
    return texts;
}

}  // namespace

class ZoreEndToEnd : public QObject {
    Q_OBJECT
  private slots:
    void dueJobIsListedPrintedSavedAndOpenedAgain();
    void saveAfterACutInventoryFileKeepsTheOldFile();
    void saveOfAFileThatIsNoDataSetAsksForAName();
    void altLeavesTheListingAndEscapeClosesBothWindows();
};

void ZoreEndToEnd::dueJobIsListedPrintedSavedAndOpenedAgain() {
    WorkDirectory work;
    QVERIFY(work.ok());
    // One day for the whole run, so that a run across midnight still agrees.
    const DayNumber today = Today();
    ScopedToday pinned(today);
    const QString today_text = Q(DayNumberToText("dd/mm/yy", today));
    const QString tomorrow_text = Q(DayNumberToText("dd/mm/yy", today + 1));

    QtPort port;
    MaintenanceProgram program(port);
    MainWindow window(program, port);
    window.showMaximized();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    ModalScript script;

    QVERIFY2(RunCommand(script, window, kCmdNew), qPrintable(script.Errors()));
    for (const char* area : {"Yard", "Hall"}) {
        script.Dialog("Input box", {{kNewAreaControl, area}}, kIdOk);
        QVERIFY2(RunCommand(script, window, kCmdAddArea), qPrintable(script.Errors()));
    }

    // Inventory New: the inventory card, the maintenance card (the next date
    // is worked out from the last date and the interval), the repair card.
    script
        .Dialog("New inventory card",
                {{1002, "Hall"}, {612, "P-100"}, {613, "Feed pump"}, {614, "SN-77"}}, kIdOk)
        .Dialog("Maintenance card",
                {{641, "Grease bearings"}, {642, "1"}, {643, today_text}, {644, tomorrow_text}},
                kIdOk)
        .Dialog("Repair record card", {}, kIdCancel);
    QVERIFY2(RunCommand(script, window, kCmdInventoryNew), qPrintable(script.Errors()));
    QCOMPARE(program.data().card_set_count(), std::size_t{1});
    QCOMPARE(program.data().repairs().size(), std::size_t{1});
    const MaintenanceAction& job = program.data().maintenance()[0].rows[0];
    QCOMPARE(Q(job.next_date), tomorrow_text);

    script.Dialog("Select area ", {{kAreaBoxControl, "Hall"}}, kIdOk);
    QVERIFY2(RunCommand(script, window, kCmdToDoDisplay), qPrintable(script.Errors()));
    QVERIFY(window.header_window() && window.header_window()->isVisible());
    QVERIFY(window.body_window() && window.body_window()->isVisible());
    const QStringList shown = BodyTexts(program.Reports());
    for (const QString& text :
         {QStringLiteral("Feed pump"), QStringLiteral("Grease bearings"), tomorrow_text})
        QVERIFY2(shown.contains(text),
                 qPrintable(text + QStringLiteral(" not in ") + shown.join(u'|')));
    QVERIFY2(!shown.contains(QStringLiteral("*")), "a job due tomorrow is not overdue");

    const QString pdf = work.File("todo.pdf");
    int offered_pages = 0;
    PrintToPdf(port, pdf, &offered_pages);
    script.Dialog("Select area ", {{kAreaBoxControl, "Hall"}}, kIdOk);
    QVERIFY2(RunCommand(script, window, kCmdToDoPrint), qPrintable(script.Errors()));
    QCOMPARE(offered_pages, 1);
    QCOMPARE(PdfPageCount(pdf), 1);
    QVERIFY2(!QFile::exists(work.File("temp.dta")), "the printed report file stays behind");

    const QString saved = work.File("saved.zo1");
    script.ChooseFile(saved);
    QVERIFY2(RunCommand(script, window, kCmdSaveAs), qPrintable(script.Errors()));
    QVERIFY(!program.data().changed_flag());
    for (const char* extension : {"zo1", "zo2", "zo3", "zo4"})
        QVERIFY2(QFile::exists(work.File(QStringLiteral("saved.") + extension)), extension);
    QVERIFY(ReadBytes(work.File("saved.zo3")).contains(tomorrow_text.toLatin1()));

    // A new empty set, then the saved one opened again.
    QVERIFY2(RunCommand(script, window, kCmdNew), qPrintable(script.Errors()));
    QCOMPARE(program.data().card_set_count(), std::size_t{0});
    script
        .Message(QStringLiteral("Data appear to have been changed.  Do you want to save?"),
                 QMessageBox::No)
        .ChooseFile(saved);
    QVERIFY2(RunCommand(script, window, kCmdOpen), qPrintable(script.Errors()));
    const maint::DataSet& data = program.data();
    QCOMPARE(data.card_set_count(), std::size_t{1});
    QCOMPARE(Q(data.inventory()[0].inventory_code), QStringLiteral("P-100"));
    QCOMPARE(Q(data.inventory()[0].item), QStringLiteral("Feed pump"));
    QCOMPARE(Q(data.maintenance()[0].rows[0].next_date), tomorrow_text);

    QString error;
    std::optional<QJsonObject> dump = DumpDataSet(saved, &error);
    QVERIFY2(dump, qPrintable(error));
    QCOMPARE(S((*dump)["date_mask"]), data.date_mask());
    QCOMPARE((*dump)["areas"].toArray().size(), qsizetype(data.areas().names.texts.size()));
    const QJsonArray inventory = (*dump)["inventory"].toArray();
    QCOMPARE(inventory.size(), 1);
    const InventoryCard& card = data.inventory()[0];
    QCOMPARE(S(inventory[0]["area"]), S(card.area));
    QCOMPARE(S(inventory[0]["inventory_code"]), S(card.inventory_code));
    QCOMPARE(S(inventory[0]["item"]), S(card.item));
    QCOMPARE(S(inventory[0]["serial_no"]), S(card.serial_no));
    const QJsonArray maintenance = (*dump)["maintenance"].toArray();
    QCOMPARE(maintenance.size(), 1);
    const QJsonObject row = maintenance[0]["rows"].toArray()[0].toObject();
    const MaintenanceAction& loaded = data.maintenance()[0].rows[0];
    QCOMPARE(S(row["action"]), S(loaded.action));
    QCOMPARE(S(row["interval_days"]), S(loaded.interval_days));
    QCOMPARE(S(row["last_date"]), S(loaded.last_date));
    QCOMPARE(S(row["next_date"]), S(loaded.next_date));
    QCOMPARE(Q(loaded.last_date), today_text);
    QCOMPARE((*dump)["repairs"].toArray().size(), 1);
}

// zore on a set whose .zo2 was cut short, File, Save: the old .zo2 stays as
// plant.zo2.damaged and the box after the save names it.
void ZoreEndToEnd::saveAfterACutInventoryFileKeepsTheOldFile() {
    WorkDirectory work;
    QVERIFY(work.ok());
    const std::string zo1 = work.File("plant.zo1").toStdString();
    {
        maint::DataSet set;
        set.StartNew();
        InventoryCard card;
        for (const char* code : {"P-1", "P-2", "P-3"}) {
            card.area = "Office";
            card.item = "Pump";
            card.inventory_code = code;
            QCOMPARE(set.AddCardSet(card, {}, {}), AddResult::kAdded);
        }
        set.set_data_set_path(zo1);
        QVERIFY(set.Write().ok());
    }
    QFile zo2(work.File("plant.zo2"));
    QVERIFY(zo2.resize(zo2.size() / 2));
    const QByteArray cut = ReadBytes(work.File("plant.zo2"));

    QtPort port;
    MaintenanceProgram program(port);
    MainWindow window(program, port);
    window.showMaximized();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    ModalScript script;
    script.Window(
        QStringLiteral("the error box of the load"),
        [](QWidget& w) {
            auto* box = qobject_cast<QMessageBox*>(&w);
            return box && box->text().startsWith(QStringLiteral("Error loading file."));
        },
        [](QWidget& w) { qobject_cast<QMessageBox*>(&w)->accept(); });
    QVERIFY2(script.Run([&] { program.OpenFromCommandLine(zo1); }), qPrintable(script.Errors()));

    const QString copy = work.File("plant.zo2.damaged");
    script.Message(QStringLiteral("The files that did not read completely were kept as:\n") + copy,
                   QMessageBox::Ok);
    QVERIFY2(RunCommand(script, window, kCmdSave), qPrintable(script.Errors()));
    QCOMPARE(ReadBytes(copy), cut);
    QVERIFY(ReadBytes(work.File("plant.zo2")) != cut);
}

// zore notes.txt, File, Save: the save dialog comes, and once it is
// cancelled notes.txt is as it was and nothing else was written.
void ZoreEndToEnd::saveOfAFileThatIsNoDataSetAsksForAName() {
    WorkDirectory work;
    QVERIFY(work.ok());
    const QString notes = work.File("notes.txt");
    const QByteArray text("Order filters\nCall the electrician\n");
    {
        QFile file(notes);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(text), qint64(text.size()));
    }

    QtPort port;
    MaintenanceProgram program(port);
    MainWindow window(program, port);
    window.showMaximized();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    ModalScript script;
    script.Window(
        QStringLiteral("the error box of the load"),
        [](QWidget& w) {
            auto* box = qobject_cast<QMessageBox*>(&w);
            return box && box->text().startsWith(QStringLiteral("Error loading file."));
        },
        [](QWidget& w) { qobject_cast<QMessageBox*>(&w)->accept(); });
    QVERIFY2(script.Run([&] { program.OpenFromCommandLine(notes.toStdString()); }),
             qPrintable(script.Errors()));

    script.Window(
        QStringLiteral("the save dialog"),
        [](QWidget& w) { return qobject_cast<QFileDialog*>(&w) != nullptr; },
        [](QWidget& w) { qobject_cast<QFileDialog*>(&w)->reject(); });
    QVERIFY2(RunCommand(script, window, kCmdSave), qPrintable(script.Errors()));
    QCOMPARE(ReadBytes(notes), text);
    QCOMPARE(QDir(work.File(".")).entryList(QDir::Files), QStringList{"notes.txt"});
}

// The sample set, To do ..., Display, Process; Alt, on the way to the
// menus, leaves the header and the body; Escape closes both, and the next
// Display is not refused by half a listing left behind.
void ZoreEndToEnd::altLeavesTheListingAndEscapeClosesBothWindows() {
    WorkDirectory work;
    QVERIFY(work.ok());
    for (const char* extension : {".zo1", ".zo2", ".zo3", ".zo4", ".sps"}) {
        const QString name = QStringLiteral("plant") + extension;
        QVERIFY(QFile::copy(QStringLiteral(ZORE_SOURCE_DIR "/examples/") + name, work.File(name)));
    }
    QtPort port;
    MaintenanceProgram program(port);
    MainWindow window(program, port);
    window.showMaximized();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    ModalScript script;
    program.OpenFromCommandLine(work.File("plant.zo1").toStdString());
    QCOMPARE(program.data().data_set_path(), work.File("plant.zo1").toStdString());

    const auto press = [](Qt::Key key, Qt::KeyboardModifiers modifiers) {
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus);
        for (auto action : {QTest::Press, QTest::Release})
            QTest::sendKeyEvent(action, focus, key, QString(), modifiers);
    };
    for (int display = 1; display <= 2; ++display) {
        script.Dialog("Select area ", {{kAreaBoxControl, "Process"}}, kIdOk);
        QVERIFY2(RunCommand(script, window, kCmdToDoDisplay),
                 qPrintable(QStringLiteral("Display %1: ").arg(display) + script.Errors()));
        QPointer<QWidget> header(window.header_window());
        QPointer<QWidget> body(window.body_window());
        QVERIFY(header && header->isVisible() && body && body->isVisible());
        // The window manager gives the main window back its activation
        // when the area box has gone; the offscreen platform does not.
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTRY_VERIFY(body->hasFocus());

        // Alt alone leaves the listing whole and the keyboard with it.
        press(Qt::Key_Alt, Qt::AltModifier);
        QTest::qWait(10);
        QVERIFY2(header && header->isVisible(), "Alt closed the header");
        QVERIFY2(body && body->isVisible(), "Alt closed the body");
        QCOMPARE(QApplication::focusWidget(), body.data());

        // Escape then closes the header and the body together.
        press(Qt::Key_Escape, Qt::NoModifier);
        QTRY_VERIFY(!header && !body);
    }
}

QTEST_MAIN(ZoreEndToEnd)
#include "zore_test.moc"
