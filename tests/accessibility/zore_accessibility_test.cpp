// The maintenance program as a screen reader reads it: the program runs on
// a virtual X display with the accessibility bus, and probe.py reads it
// through AT-SPI (python3-pyatspi) while the program's event loop answers.
// Each listing window is a table whose cells, a row scrolled out of view
// included, hold the fields of the same listing's report text; a dialog's
// fields are named by their labels; Mark done's rows say whether they are
// checked.
#include <QAccessible>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScrollBar>
#include <QTimer>
#include <QtTest>

#include "common/text/dates.h"
#include "desktop/app_dialog.h"
#include "desktop/check_list.h"
#include "desktop/main_window.h"
#include "desktop/qt_port.h"
#include "desktop/qt_text.h"
#include "desktop/report_windows.h"
#include "maintenance/dialogs.h"
#include "maintenance/listings.h"
#include "maintenance/program.h"
#include "tests/e2e/e2e_support.h"
#include "tests/e2e/modal_script.h"

using namespace zore;
using namespace zore::e2e;
using namespace zore::maint;
using zore::desktop::AppDialog;
using zore::desktop::MainWindow;
using zore::desktop::QtPort;

namespace {

// What probe.py read, or its error.
struct ProbeResult {
    QJsonObject found;
    QString error;
};

// Runs probe.py on this process; the event loop keeps answering the bus
// meanwhile.
ProbeResult Probe(const QString& what) {
    QProcess probe;
    QEventLoop loop;
    QObject::connect(&probe, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&probe, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    probe.start(
        QStringLiteral(ZORE_PYTHON),
        {QStringLiteral(ZORE_PROBE), QString::number(QCoreApplication::applicationPid()), what});
    // A probe that hangs fails the test rather than holding it forever.
    QTimer::singleShot(120000, &loop, [&probe] { probe.kill(); });
    if (probe.state() != QProcess::NotRunning) loop.exec();
    const QString errors = QString::fromUtf8(probe.readAllStandardError());
    if (probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
        return {{}, QStringLiteral("probe %1 failed: %2").arg(what, errors)};
    QJsonParseError parse;
    const QJsonDocument document = QJsonDocument::fromJson(probe.readAllStandardOutput(), &parse);
    if (!document.isObject()) return {{}, QStringLiteral("probe %1: %2").arg(what, errors)};
    return {document.object(), {}};
}

QStringList Strings(const QJsonValue& value) {
    QStringList strings;
    for (const QJsonValue& item : value.toArray()) strings << item.toString();
    return strings;
}

QString Squeezed(QString text) {
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    return text;
}

// The lines of a listing's report text under its heads, without blank
// lines and without blanks, and the words of its heads.
struct TextListing {
    QStringList lines;
    QStringList heads;
};
TextListing ReadText(const std::string& report) {
    const QStringList all = desktop::FromCp1252(report).split(QStringLiteral("\r\n"));
    TextListing text;
    qsizetype rule = 0;
    while (rule < all.size() && !all[rule].startsWith(QStringLiteral("----"))) ++rule;
    if (rule > 0) text.heads = all[rule - 1].split(u' ', Qt::SkipEmptyParts);
    for (qsizetype i = rule + 1; i < all.size(); ++i)
        if (!all[i].trimmed().isEmpty()) text.lines << Squeezed(all[i]);
    return text;
}

// The table's rows as the report text writes them: the item on a line of
// its own when the listing shows it apart, then each row's cells in the
// columns the text has (headed by one of its heads, or by none).
QStringList TableAsText(const QJsonObject& table, const QStringList& heads, bool item_apart) {
    const QStringList headings = Strings(table["headings"]);
    QStringList lines;
    QString item;
    for (const QJsonValue& row_value : table["rows"].toArray()) {
        const QStringList row = Strings(row_value);
        if (item_apart && (lines.isEmpty() || row[0] != item)) lines << Squeezed(row[0]);
        item = row[0];
        QString line;
        for (qsizetype c = item_apart ? 1 : 0; c < row.size(); ++c)
            if (headings[c].isEmpty() || heads.contains(headings[c])) line += row[c];
        // The window and the printed report word an empty repair card apart.
        line.replace(QStringLiteral("No problems on record"),
                     QStringLiteral("No problem on record"));
        if (!Squeezed(line).isEmpty()) lines << Squeezed(line);
    }
    return lines;
}

constexpr const char* kArea = "Process";
constexpr int kAddedSets = 12;

}  // namespace

class ZoreAccessibility : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void listingWindowsReadAsTables_data();
    void listingWindowsReadAsTables();
    void tableFollowsTheListing();
    void dialogFieldsAreNamedByTheirLabels();
    void markDoneRowsSayWhetherTheyAreChecked();
    void cleanup();
    void cleanupTestCase();

  private:
    bool Display(int command, const char* area);
    void CompareWithReport(ListingKind kind, const char* area, bool item_apart);

    std::unique_ptr<WorkDirectory> work_;
    std::unique_ptr<ScopedToday> today_;
    std::unique_ptr<QtPort> port_;
    std::unique_ptr<MaintenanceProgram> program_;
    std::unique_ptr<MainWindow> window_;
    ModalScript script_;
};

void ZoreAccessibility::initTestCase() {
    // On as the desktop asks for it (or as the environment forces it).
    QTRY_VERIFY2(QAccessible::isActive(), "assistive technology is not on");
    work_ = std::make_unique<WorkDirectory>();
    QVERIFY(work_->ok());
    for (const char* extension : {".zo1", ".zo2", ".zo3", ".zo4", ".sps"})
        QVERIFY(QFile::copy(QStringLiteral(ZORE_SOURCE_DIR "/examples/plant") + extension,
                            work_->File(QStringLiteral("plant") + extension)));
    today_ = std::make_unique<ScopedToday>(TextToDayNumber("dd/mm/yy", "17/12/26"));
    port_ = std::make_unique<QtPort>();
    program_ = std::make_unique<MaintenanceProgram>(*port_);
    window_ = std::make_unique<MainWindow>(*program_, *port_);
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    script_.ChooseFile(work_->File(QStringLiteral("plant.zo1")));
    QVERIFY2(RunCommand(script_, *window_, kCmdOpen), qPrintable(script_.Errors()));
    // More card sets than the body window shows at once, some jobs due.
    for (int i = 1; i <= kAddedSets; ++i) {
        const std::string name = "Pump " + std::to_string(100 + i).substr(1);
        InventoryCard card;
        card.area = kArea;
        card.item = name;
        card.inventory_code = "PMP-" + std::to_string(100 + i);
        MaintenanceCard maintenance;
        maintenance.area = card.area;
        maintenance.item = name;
        maintenance.rows[0] = {"Check seals", "30", "10/12/26",
                               i % 3 == 0 ? "15/12/26" : "09/01/27"};
        maintenance.rows[1] = {"Replace impeller", "365", "01/02/26", "01/02/27"};
        RepairCard repair;
        repair.area = card.area;
        repair.item = name;
        repair.rows[0] = {"02/12/26", "Leaking shaft seal", "New seal", "3.5"};
        repair.rows[1] = {"09/12/26", "Noisy bearing", "Greased", "1"};
        QCOMPARE(program_->data().AddCardSet(card, maintenance, repair), AddResult::kAdded);
    }
}

bool ZoreAccessibility::Display(int command, const char* area) {
    script_.Dialog(QStringLiteral("Select area "), {{kAreaBoxControl, QString::fromUtf8(area)}},
                   kIdOk);
    if (!RunCommand(script_, *window_, command)) return false;
    return window_->body_window() && window_->body_window()->isVisible();
}

// The table of the listing window equals the report text of the same
// listing: its rows, its cells in the text's columns, its heads.
void ZoreAccessibility::CompareWithReport(ListingKind kind, const char* area, bool item_apart) {
    const ProbeResult read = Probe(QStringLiteral("listing"));
    QVERIFY2(read.error.isEmpty(), qPrintable(read.error));
    ListingModel model(program_->data());
    const TextListing text = ReadText(ReportText(model, FlagsOf(kind), area, Today()));
    QVERIFY(!text.lines.isEmpty());
    QCOMPARE(TableAsText(read.found, text.heads, item_apart), text.lines);
    const QStringList headings = Strings(read.found["headings"]);
    for (const QString& head : text.heads) QVERIFY2(headings.contains(head), qPrintable(head));
    QCOMPARE(Strings(read.found["header_cells"]), headings);
    QVERIFY(read.found["caption"].toString().contains(QString::fromUtf8(area)));
}

void ZoreAccessibility::listingWindowsReadAsTables_data() {
    QTest::addColumn<int>("command");
    QTest::addColumn<ListingKind>("kind");
    QTest::addColumn<bool>("item_apart");
    QTest::addColumn<bool>("scrolls");
    QTest::newRow("inventory") << int(kCmdInventoryDisplay) << ListingKind::kInventory << false
                               << false;
    QTest::newRow("maintenance") << int(kCmdMaintenanceDisplay) << ListingKind::kMaintenance << true
                                 << true;
    QTest::newRow("repairs") << int(kCmdRepairDisplay) << ListingKind::kRepairs << true << true;
    QTest::newRow("to do") << int(kCmdToDoDisplay) << ListingKind::kToDo << true << false;
}

void ZoreAccessibility::listingWindowsReadAsTables() {
    QFETCH(int, command);
    QFETCH(ListingKind, kind);
    QFETCH(bool, item_apart);
    QFETCH(bool, scrolls);
    QVERIFY2(Display(command, kArea), qPrintable(script_.Errors()));
    desktop::ReportBodyWindow* body = window_->body_window();
    body->verticalScrollBar()->setValue(0);
    CompareWithReport(kind, kArea, item_apart);
    if (QTest::currentTestFailed()) return;

    // The row at the top has the focus; scrolled to the end, the focus
    // moves to the row then at the top, still within the window.
    ProbeResult read = Probe(QStringLiteral("listing"));
    QVERIFY2(read.error.isEmpty(), qPrintable(read.error));
    QCOMPARE(read.found["focused_row"].toInt(), 0);
    QVERIFY(read.found["focused_within"].toBool());
    if (!scrolls) return;
    const int rows = static_cast<int>(read.found["rows"].toArray().size());
    QVERIFY2(rows * kBodyLinePitch > body->viewport()->height(), "every row fits the window");
    body->verticalScrollBar()->setValue(body->verticalScrollBar()->maximum());
    read = Probe(QStringLiteral("listing"));
    QVERIFY2(read.error.isEmpty(), qPrintable(read.error));
    QVERIFY(read.found["focused_row"].toInt() > 0);
    QVERIFY(read.found["focused_within"].toBool());
    QCOMPARE(read.found["rows"].toArray().size(), rows);
}

// Another area listed, then a change of the data while it is shown, as the
// program repaints the windows after one: the table follows each.
void ZoreAccessibility::tableFollowsTheListing() {
    QVERIFY2(Display(kCmdMaintenanceDisplay, kArea), qPrintable(script_.Errors()));
    CompareWithReport(ListingKind::kMaintenance, kArea, true);
    cleanup();
    QVERIFY2(Display(kCmdMaintenanceDisplay, "Mobile"), qPrintable(script_.Errors()));
    CompareWithReport(ListingKind::kMaintenance, "Mobile", true);
    InventoryCard card;
    card.area = "Mobile";
    card.item = "Tow tractor";
    card.inventory_code = "TOW-001";
    MaintenanceCard maintenance;
    maintenance.area = card.area;
    maintenance.item = card.item;
    maintenance.rows[0] = {"Check hitch", "7", "14/12/26", "21/12/26"};
    RepairCard repair;
    repair.area = card.area;
    repair.item = card.item;
    QCOMPARE(program_->data().AddCardSet(card, maintenance, repair), AddResult::kAdded);
    port_->RepaintReportWindows();
    CompareWithReport(ListingKind::kMaintenance, "Mobile", true);
}

// The New inventory card, the Maintenance card and the Repair record card
// of a new card set: every field says its label (a drop-down list, which
// Qt names by its entry, is labelled by it); a card's rows say their row.
void ZoreAccessibility::dialogFieldsAreNamedByTheirLabels() {
    std::vector<std::pair<const DialogLayout*, ProbeResult>> read;
    auto probe_then = [&](const DialogLayout& layout, std::vector<TypedField> fields, int button) {
        return [&, fields, button, layout_at = &layout](AppDialog& dialog) {
            read.emplace_back(layout_at, Probe(QStringLiteral("dialog")));
            for (const TypedField& field : fields) script_.Fill(dialog, field);
            dialog.done(button);
        };
    };
    script_
        .Dialog(
            QStringLiteral("New inventory card"),
            probe_then(kNewInventoryDialog,
                       {{1002, QString::fromUtf8(kArea)}, {612, "PRS-001"}, {613, "Press"}}, kIdOk))
        .Dialog(QStringLiteral("Maintenance card"),
                probe_then(kMaintenanceCardDialog, {}, kIdCancel))
        .Dialog(QStringLiteral("Repair record card"), probe_then(kRepairCardDialog, {}, kIdCancel));
    QVERIFY2(RunCommand(script_, *window_, kCmdInventoryNew), qPrintable(script_.Errors()));
    QCOMPARE(read.size(), std::size_t{3});
    for (const auto& [layout, result] : read) {
        QVERIFY2(result.error.isEmpty(), qPrintable(result.error));
        const QString caption = QString::fromUtf8(layout->caption.data(),
                                                  static_cast<qsizetype>(layout->caption.size()));
        QCOMPARE(result.found["caption"].toString(), caption);
        const std::optional<desktop::RepeatedRows> rows =
            desktop::FindRepeatedRows(layout->controls);
        const QJsonArray fields = result.found["fields"].toArray();
        for (std::size_t i = 0; i < layout->controls.size(); ++i) {
            const ControlLayout& control = layout->controls[i];
            QString label = QString::fromUtf8(control.label.data(),
                                              static_cast<qsizetype>(control.label.size()));
            label.remove(u'&');
            if (rows && i >= rows->start)
                label = QStringLiteral("%1, row %2")
                            .arg(label)
                            .arg((i - rows->start) / rows->period + 1);
            const bool named = std::any_of(fields.begin(), fields.end(), [&](const QJsonValue& f) {
                return f["name"].toString() == label || Strings(f["labelled_by"]).contains(label);
            });
            QVERIFY2(named, qPrintable(caption + QStringLiteral(": ") + label));
        }
    }
}

void ZoreAccessibility::markDoneRowsSayWhetherTheyAreChecked() {
    ProbeResult read;
    int count = 0;
    script_
        .Dialog(QStringLiteral("Mark jobs done"),
                {{kMarkDoneAreaControl, QString::fromUtf8(kArea)}}, kIdOk)
        .Dialog(QStringLiteral("Mark jobs done"), [&](AppDialog& dialog) {
            auto* jobs = qobject_cast<desktop::CheckList*>(dialog.Control(kDueJobsControl));
            count = jobs ? jobs->Model().rowCount() : 0;
            if (count > 1) jobs->Model().SetChecked({1}, true);
            read = Probe(QStringLiteral("checks"));
            dialog.done(kIdCancel);
        });
    QVERIFY2(RunCommand(script_, *window_, kCmdMarkDone), qPrintable(script_.Errors()));
    QVERIFY2(read.error.isEmpty(), qPrintable(read.error));
    QVERIFY(count > 1);
    const QJsonArray rows = read.found["rows"].toArray();
    QCOMPARE(rows.size(), count);
    for (int row = 0; row < count; ++row) QCOMPARE(rows[row]["checked"].toBool(), row == 1);
}

// Each case starts without listing windows.
void ZoreAccessibility::cleanup() {
    if (desktop::ReportBodyWindow* body = window_ ? window_->body_window() : nullptr)
        body->CloseByUser();
}

void ZoreAccessibility::cleanupTestCase() {
    window_.reset();
    program_.reset();
    port_.reset();
}

QTEST_MAIN(ZoreAccessibility)
#include "zore_accessibility_test.moc"
