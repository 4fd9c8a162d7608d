// The spare-parts program end to end on a data set made by the maintenance
// program: Open, a new spare part, a search that opens its card, all spare
// parts on screen and on paper, Save. The maintenance program's files stay
// byte for byte as they were.
#include <algorithm>
#include <map>

#include <QAbstractButton>
#include <QFile>
#include <QJsonArray>
#include <QLineEdit>
#include <QtTest>

#include "desktop/app_dialog.h"
#include "desktop/main_window.h"
#include "desktop/qt_port.h"
#include "spare_parts/dialogs.h"
#include "spare_parts/program.h"
#include "tests/e2e/e2e_support.h"
#include "tests/e2e/modal_script.h"
#include "tests/support/recording_canvas.h"

using namespace zore;
using namespace zore::e2e;
using namespace zore::spare;
using zore::desktop::AppDialog;
using zore::desktop::MainWindow;
using zore::desktop::QtPort;

namespace {

const QStringList kDataSetExtensions = {"zo1", "zo2", "zo3", "zo4", "sps"};
// The maintenance program's files, which the spare-parts program only reads.
const QStringList kMaintenanceExtensions = {"zo1", "zo2", "zo3", "zo4"};

// The new card, by control of dialog 560 in card field order.
const std::vector<TypedField> kNewCard = {
    {CardControl(kSpareCode), "S9001"},  {CardControl(kSparePartCode), "GK-90"},
    {CardControl(kSparePrice), "12.40"}, {CardControl(kSpareItem), "Gasket, feed pump"},
    {CardControl(kSpareUse), "CMP-001"}, {CardControl(kSpareInStock), "5"},
    {CardControl(kSpareOrderAt), "2"},   {CardControl(kSpareQuantity), "10"},
};

bool DeleteEnabled(const AppDialog& dialog) {
    QWidget* button = dialog.Control(kIdDelete);
    return button && button->isEnabled();
}

// The texts drawn on the body line that shows `item`, empty when none does.
QStringList BodyLineOf(ReportView& view, const std::string& item) {
    const auto texts = BodyTextCalls(view);
    auto line = std::find_if(texts.begin(), texts.end(),
                             [&](const test::DrawCall& call) { return call.text == item; });
    QStringList drawn;
    if (line == texts.end()) return drawn;
    for (const test::DrawCall& call : texts)
        if (call.y == line->y) drawn << Q(call.text);
    return drawn;
}

}  // namespace

class VeskarEndToEnd : public QObject {
    Q_OBJECT
  private slots:
    void newSparePartIsListedPrintedAndSavedBesideTheSet();
};

void VeskarEndToEnd::newSparePartIsListedPrintedAndSavedBesideTheSet() {
    WorkDirectory work;
    QVERIFY(work.ok());
    std::map<QString, QByteArray> before;
    for (const QString& extension : kDataSetExtensions) {
        const QString name = QStringLiteral("plant.") + extension;
        QVERIFY(QFile::copy(QStringLiteral(ZORE_SOURCE_DIR "/examples/") + name, work.File(name)));
        before[extension] = ReadBytes(work.File(name));
    }
    const QString data_set = work.File("plant.zo1");

    QtPort port;
    SparePartsProgram program(port);
    MainWindow window(program, port);
    window.showMaximized();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    ModalScript script;

    script.ChooseFile(data_set);
    QVERIFY2(RunCommand(script, window, kCmdOpen), qPrintable(script.Errors()));
    const std::size_t spares_before = program.data().spare_parts().size();
    QVERIFY(spares_before > 0);
    QVERIFY(program.data().inventory().size() > 0);

    // A new card goes through the card dialog without a usable Delete.
    script.Dialog("Spare card", [&](AppDialog& dialog) {
        if (DeleteEnabled(dialog)) script.Fail("dialog 560 offers Delete");
        for (const TypedField& field : kNewCard) script.Fill(dialog, field);
        qobject_cast<QAbstractButton*>(dialog.Control(kIdOk))->click();
    });
    QVERIFY2(RunCommand(script, window, kCmdNewSpare), qPrintable(script.Errors()));
    QCOMPARE(program.data().spare_parts().size(), spares_before + 1);

    // Found by its code, the card opens in the dialog that can delete it.
    script.Dialog("Selection box", {{kItemListBox, "S9001"}}, kIdOk)
        .Dialog("Spare parts card", [&](AppDialog& dialog) {
            if (!DeleteEnabled(dialog)) script.Fail("dialog 550 grays Delete");
            auto* code = qobject_cast<QLineEdit*>(dialog.Control(CardControl(kSpareCode)));
            if (!code || code->text() != "S9001" || !code->isReadOnly())
                script.Fail("the code of a card found by a search is not shown read-only");
            dialog.reject();
        });
    QVERIFY2(RunCommand(script, window, kCmdSearchByCode), qPrintable(script.Errors()));

    QVERIFY2(RunCommand(script, window, kCmdAllSparesDisplay), qPrintable(script.Errors()));
    QVERIFY(window.body_window() && window.body_window()->isVisible());
    const QStringList line = BodyLineOf(program.Reports(), "Gasket, feed pump");
    for (const char* text : {"S9001", "GK-90", "5", "2"})
        QVERIFY2(line.contains(QLatin1String(text)), qPrintable(line.join(u'|')));

    const QString pdf = work.File("spares.pdf");
    int offered_pages = 0;
    PrintToPdf(port, pdf, &offered_pages);
    QVERIFY2(RunCommand(script, window, kCmdAllSparesPrint), qPrintable(script.Errors()));
    QVERIFY(offered_pages >= 1);
    QCOMPARE(PdfPageCount(pdf), offered_pages);

    // The set has a name since Open: Save writes without asking.
    QVERIFY2(RunCommand(script, window, kCmdSave), qPrintable(script.Errors()));
    QVERIFY(!program.data().changed_flag());
    QVERIFY(ReadBytes(work.File("plant.sps")) != before["sps"]);
    for (const QString& extension : kMaintenanceExtensions)
        QVERIFY2(ReadBytes(work.File(QStringLiteral("plant.") + extension)) == before[extension],
                 qPrintable(extension + QStringLiteral(" changed")));

    QString error;
    std::optional<QJsonObject> dump = DumpDataSet(data_set, &error);
    QVERIFY2(dump, qPrintable(error));
    const QJsonArray spares = (*dump)["spare_parts"].toArray();
    QCOMPARE(spares.size(), qsizetype(spares_before + 1));
    auto saved = std::find_if(spares.begin(), spares.end(), [](const QJsonValue& card) {
        return card["inventory_code"].toString() == "S9001";
    });
    QVERIFY(saved != spares.end());
    const QJsonObject card = saved->toObject();
    for (std::size_t f = 0; f < kSparePartFieldCount; ++f)
        QCOMPARE(card[Q(std::string(kSparePartFields[f].name))].toString(), kNewCard[f].text);
}

QTEST_MAIN(VeskarEndToEnd)
#include "veskar_test.moc"
