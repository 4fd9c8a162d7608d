// zore's Inventory, History: the chosen item's history shown, printed and
// filed; and the history through the File commands: Save as takes it along,
// a history that cannot be written is said after a save that went through.
#include <filesystem>
#include <string>
#include <vector>

#include "commands/maintenance_fixture.h"
#include "common/listings/listing_text.h"
#include "common/program/file_errors.h"
#include "maintenance/history.h"
#include "support/recording_canvas.h"

namespace zore::maint::testing {
namespace {

using test::ReadFileBytes;
using test::TempDir;
using test::WriteFileBytes;

const std::string kHeader = std::string(kHistoryHeader) + "\n";

class HistoryCommands : public MaintProgramTest {
  protected:
    void SetUp() override {
        DataSet set;
        set.StartNew();
        AddSet(set, "Office", "Pump", "P-1");
        AddSet(set, "Office", "Lift", "L-1");
        set.set_data_set_path(path);
        ASSERT_TRUE(set.Write().ok());
        WriteFileBytes(HistoryPath(path),
                       kHeader +
                           "2026-12-01T08:00:00+01:00,zore,ann,done,Office,Lift,L-1,Check,"
                           "01/12/26,01/11/26\n"
                           "2026-12-02T09:30:00+01:00,zore,ann,repair,Office,Pump,P-1,Leak,"
                           "02/12/26,2\n"
                           "2026-12-03T10:00:00+01:00,zore-cli,bob,repair,Yard,Lift,L-1,"
                           "\"Caf\xC3\xA9, cable\",03/12/26,1.5\n"
                           "2026-12-04T10:00:00+01:00,zore,ann,added,Office,Lift,L-9,,,\n");
        program.OpenFromCommandLine(path);
        Forget();
    }

    // Chooses the lift through Select/Edit (the item list is in name order).
    void ChooseLift() {
        SelectSet("Office", 0);
        ASSERT_EQ(data().inventory()[static_cast<std::size_t>(program.current_row())].item, "Lift");
        Forget();
    }

    TempDir dir;
    const std::string path = dir.File("plant.zo1");
    ScopedToday today{ToDayNumber(17, 12, 2026)};
};

// The lift's two records by its code, in fixed columns under the heading.
std::string LiftHistoryText() {
    std::string text =
        "\r\nMaintenance history - Item: Lift                                Date: 17/12/26\r\n"
        "\r\n"
        "Date      Event   Action or problem                   Was/hrs   Saved\r\n" +
        std::string(kRuleWidth, '-') +
        "\r\n"
        "01/12/26  done    Check                               01/11/26  2026-12-01 08:00\r\n"
        "03/12/26  repair  Caf\xE9, cable                         1.5       2026-12-03 10:00\r\n";
    return text;
}

TEST_F(HistoryCommands, FileAndPrintWriteTheChosenItemsRecords) {
    ChooseLift();
    port.ChooseFile(dir.File("lift"));
    Run(kCmdHistoryFile);
    EXPECT_EQ(port.events.back().kind, "save-file");
    EXPECT_EQ(port.events.back().text, "*.his");
    EXPECT_EQ(ReadFileBytes(dir.File("lift.his")) + ReadFileBytes(dir.File("lift")),
              LiftHistoryText());

    Run(kCmdHistoryPrint);
    ASSERT_EQ(port.printed.size(), 1u);
    EXPECT_EQ(port.printed[0], SplitReportLines(LiftHistoryText(), 255));
}

TEST_F(HistoryCommands, DisplayShowsTheRecordsInTheReportWindowsUntilOneCloses) {
    ChooseLift();
    Run(kCmdHistoryDisplay);
    EXPECT_EQ(port.Kinds(), std::vector<std::string>{"report-windows"});
    test::RecordingCanvas header, body;
    program.Reports().PaintHeader(header);
    program.Reports().PaintBody(body, 0, 1000);
    EXPECT_EQ(program.Reports().BodyHeight(), BodyContentHeight(2));
    auto drawn = [](const test::RecordingCanvas& canvas, int x, int y, const std::string& text) {
        const auto call = test::RecordingCanvas::TextCall(x, y, text);
        return std::find(canvas.calls.begin(), canvas.calls.end(), call) != canvas.calls.end();
    };
    EXPECT_TRUE(drawn(header, 200, 9, "Lift"));
    EXPECT_TRUE(drawn(header, 564, 9, "17/12/26"));
    EXPECT_TRUE(drawn(body, 130, BodyLineY(1), "Caf\xE9, cable"));
    EXPECT_TRUE(drawn(body, 400, BodyLineY(0), "01/11/26"));
    // The item of the header stops where "Date:" begins.
    ASSERT_EQ(header.clip_widths.size(), header.Texts().size());
    ASSERT_GE(header.clip_widths.size(), 3u);
    EXPECT_EQ(header.Texts()[1].text, "Lift");
    EXPECT_EQ(header.clip_widths[1], 524 - 200);
    EXPECT_EQ(header.Texts()[2].text, "Date:");
    // Each text of a line stops where the next column begins; the last runs on.
    ASSERT_EQ(body.clip_widths.size(), body.Texts().size());
    ASSERT_GE(body.clip_widths.size(), 5u);
    EXPECT_EQ(std::vector<int>(body.clip_widths.begin(), body.clip_widths.begin() + 5),
              (std::vector<int>{67, 60, 270, 80, kNoClip}));

    // A listing on screen refuses another one until a window closes.
    Forget();
    Run(kCmdHistoryDisplay);
    EXPECT_EQ(port.MessageIds(), std::vector<int>{kListingsDisplayed});
    program.Reports().HeaderClosed();
    program.Reports().BodyClosed();
    EXPECT_FALSE(program.listing().listing_open());
    Forget();
    port.Dialog(Type({{kAreaBoxControl, "Office"}}));
    Run(kCmdInventoryDisplay);
    EXPECT_EQ(port.events.back().kind, "report-windows");
    EXPECT_TRUE(program.listing().Has(ListingKind::kInventory));
}

TEST_F(HistoryCommands, NoChosenSetIsSaid) {
    for (int command : {kCmdHistoryDisplay, kCmdHistoryPrint, kCmdHistoryFile}) {
        Forget();
        Run(command);
        EXPECT_EQ(port.MessageIds(), std::vector<int>{kNoCardSetSelected});
    }
}

TEST_F(HistoryCommands, AHistoryThatDoesNotReadIsSaid) {
    WriteFileBytes(HistoryPath(path), kHeader + "2026,\"broken\n");
    ChooseLift();
    Run(kCmdHistoryDisplay);
    ASSERT_EQ(port.messages.size(), 1u);
    EXPECT_EQ(port.messages[0].text, "The history file cannot be read: " + HistoryPath(path));
    EXPECT_FALSE(program.listing().listing_open());
}

TEST_F(HistoryCommands, SaveAsTakesTheHistoryAlongAndAddsTheChanges) {
    const std::string before = ReadFileBytes(HistoryPath(path));
    ASSERT_TRUE(data().DeleteCardSet(0));
    port.ChooseFile(dir.File("copy.zo1"));
    Run(kCmdSaveAs);
    EXPECT_TRUE(port.messages.empty());
    const std::string copied = ReadFileBytes(dir.File("copy.zoh"));
    ASSERT_TRUE(copied.starts_with(before));
    EXPECT_NE(copied.substr(before.size()).find(",deleted,Office,Pump,P-1,,,\n"),
              std::string::npos);
    EXPECT_EQ(ReadFileBytes(HistoryPath(path)), before);
}

// The history is checked before anything is renamed: one that cannot take
// the lines refuses the save, names it, and the changes stay unsaved.
TEST_F(HistoryCommands, ASaveWhoseHistoryIsNoFileIsRefusedAndKeepsTheChanges) {
    std::filesystem::remove(HistoryPath(path));
    std::filesystem::create_directory(HistoryPath(path));
    ASSERT_TRUE(data().DeleteCardSet(0));
    Run(kCmdSave);
    ASSERT_EQ(port.messages.size(), 1u);
    EXPECT_EQ(port.messages[0].text,
              "Error saving file.\n" + HistoryPath(path) + " is not a regular file (a directory)");
    EXPECT_TRUE(data().changed_flag());
    DataSet reread;
    EXPECT_FALSE(reread.Load(path).ok());  // it names the history that is no file
    EXPECT_EQ(reread.card_set_count(), 2u);
}

}  // namespace
}  // namespace zore::maint::testing
