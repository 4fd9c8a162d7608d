// Repairs/Downtime, Downtime summary: the figures of an area in the report
// windows, or as a listing's text printed or stored as a report file,
// through the scripted port.
#include <filesystem>
#include <string>
#include <vector>

#include "commands/maintenance_fixture.h"
#include "common/text/dates.h"
#include "support/recording_canvas.h"

namespace zore::maint::testing {
namespace {

using test::TempDir;

class DowntimeSummaryCommands : public MaintProgramTest {
  protected:
    // Each test runs with the temporary directory as the working directory. TearDown restores the
    // previous one so the change does not carry over to later tests.
    void SetUp() override {
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_.path());
        StartNewDataSet();
    }
    void TearDown() override { std::filesystem::current_path(previous_); }

    // The Press card mixes a comma decimal ("1,5"), a dot decimal ("2.25") and an impossible date
    // (31/02/24). The Lathe has no repairs, and the Crane is in another area.
    void AddCards() {
        RepairCard press;
        press.rows[0] = {.date = "02/01/24", .problem = "Oil leak", .down_hours = "1,5"};
        press.rows[1] = {.date = "09/01/24", .problem = "Jammed", .down_hours = "2.25"};
        press.rows[2] = {.date = "31/02/24", .problem = "Noise", .down_hours = "9"};
        AddSet(data(), "Shop", "Press", "PR-1", {}, press);
        AddSet(data(), "Shop", "Lathe", "LA-1");
        AddSet(data(), "Yard", "Crane", "CR-1");
        Forget();
    }
    // Pads the item so that the code ends at column 45, then adds the figures and CRLF. For
    // example, "Lathe" is padded to 41 characters before "LA-1"; TOTAL, with no code, is padded to
    // 45.
    std::string Line(std::string_view item, std::string_view code, std::string_view figures) {
        std::string line(item);
        line.resize(45 - code.size(), ' ');
        return line + std::string(code) + std::string(figures) + "\r\n";
    }

    TempDir dir_;
    std::filesystem::path previous_;
};

// Press counts 2 repairs with 1.5 + 2.25 = 3.75 hours, and a mean of 1.875, shown as 1.88. The
// Lathe shows 0 and 0 with no mean.
TEST_F(DowntimeSummaryCommands, FileStoresTheFiguresOfTheAreaAsAListing) {
    AddCards();
    port.Dialog(Type({{kAreaBoxControl, "Shop"}})).ChooseFile(dir_.File("shop.dwn"));
    Run(kCmdDowntimeFile);
    ASSERT_EQ(port.events.back().kind, "save-file");
    EXPECT_EQ(port.events.back().text, "*.dwn");
    const std::string date = DayNumberToText("dd/mm/yy", Today());
    // The repair of 31 February is not a date and is not counted.
    const std::string expected =
        "\r\nDowntime summary - Area: Shop" + std::string(35, ' ') + "Date: " + date +
        "\r\n\r\n"
        "Item                                     Code  Repairs  Down hours      Mean\r\n" +
        std::string(80, '-') + "\r\n" + Line("Lathe", "LA-1", "        0           0") +
        Line("Press", "PR-1", "        2        3.75      1.88") + "\r\n" +
        Line("TOTAL", "", "        2        3.75      1.88");
    EXPECT_EQ(test::ReadFileBytes(dir_.File("shop.dwn")), expected);
    // The chosen area is not kept after the command.
    EXPECT_TRUE(program.current_area().empty());
}

// The printed lines follow the file text: 0 is empty, 1 is the title, 3 the headings, 4 the rule,
// 5 the only Yard item, 6 empty, 7 TOTAL.
TEST_F(DowntimeSummaryCommands, PrintSendsTheSameTextToThePrinter) {
    AddCards();
    port.Dialog(Type({{kAreaBoxControl, "Yard"}}));
    Run(kCmdDowntimePrint);
    EXPECT_EQ(port.events.back().kind, "print");
    ASSERT_EQ(port.printed.size(), 1u);
    const std::vector<std::string>& lines = port.printed[0];
    ASSERT_GE(lines.size(), 8u);
    EXPECT_EQ(lines[1].rfind("Downtime summary - Area: Yard", 0), 0u) << lines[1];
    EXPECT_EQ(lines[5].rfind("Crane", 0), 0u) << lines[5];
    EXPECT_EQ(lines[7].rfind("TOTAL", 0), 0u) << lines[7];
}

// The texts a window drew, each as "x:text", in drawing order.
std::vector<std::string> Drawn(const test::RecordingCanvas& canvas) {
    std::vector<std::string> texts;
    for (const auto& call : canvas.Texts())
        texts.push_back(std::to_string(call.x) + ":" + call.text);
    return texts;
}

TEST_F(DowntimeSummaryCommands, DisplayShowsTheFiguresInTheReportWindowsUntilTheyClose) {
    AddCards();
    port.Dialog(Type({{kAreaBoxControl, "Shop"}}));
    Run(kCmdDowntimeDisplay);
    // The command shows the area box, a beep, then the report windows.
    EXPECT_EQ(port.Kinds(), (std::vector<std::string>{"dialog", "beep", "report-windows"}));
    EXPECT_TRUE(program.current_area().empty());

    test::RecordingCanvas header, body;
    program.Reports().PaintHeader(header);
    // A range of 0 to 1000 covers every row of the body.
    program.Reports().PaintBody(body, 0, 1000);
    const std::string date = DayNumberToText("dd/mm/yy", Today());
    EXPECT_EQ(Drawn(header),
              (std::vector<std::string>{"3:Downtime summary - Area:", "170:Shop",
                                        "524:Date:", "564:" + date, "3:Item", "324:Code",
                                        "382:Repairs", "452:Down hours", "560:Mean"}));
    EXPECT_EQ(Drawn(body),
              (std::vector<std::string>{"3:Lathe", "360:LA-1", "430:0", "525:0", "3:Press",
                                        "360:PR-1", "430:2", "525:3.75", "600:1.88", "3:TOTAL",
                                        "430:2", "525:3.75", "600:1.88"}));
    EXPECT_EQ(program.Reports().BodyHeight(), BodyContentHeight(4));
    // A long item stops where the code's head begins; the area of the
    // header where "Date:" begins.
    ASSERT_FALSE(body.clip_widths.empty());
    // The item column is clipped from x=3 up to the "Code" heading at x=324, i.e. 321.
    EXPECT_EQ(body.clip_widths[0], 324 - 3);
    ASSERT_GE(header.clip_widths.size(), 2u);
    // The area name is clipped from x=170 up to "Date:" at x=524, i.e. 354.
    EXPECT_EQ(header.clip_widths[1], 524 - 170);

    // While it shows, the displays are refused; printing goes on.
    Forget();
    Run(kCmdRepairDisplay);
    Run(kCmdDowntimeDisplay);
    // Both displays are refused with box 44 while the report windows are open.
    EXPECT_EQ(port.MessageIds(), (std::vector<int>{44, 44}));

    // A card changed meanwhile shows at the next paint.
    RepairCard lathe;
    lathe.rows[0] = {.date = "03/01/24", .problem = "Chuck", .down_hours = "1"};
    // Card set 1 is the Lathe, so its repair count becomes 1. The third drawn entry shows it,
    // because paints read the data each time.
    data().ReplaceRepairCard(1, lathe);
    test::RecordingCanvas again;
    program.Reports().PaintBody(again, 0, 1000);
    EXPECT_EQ(Drawn(again)[2], "430:1");

    // Closing both windows lifts the refusal, and the repair display then opens the windows with
    // its own title.
    program.Reports().HeaderClosed();
    program.Reports().BodyClosed();
    Forget();
    port.Dialog(Type({{kAreaBoxControl, "Yard"}}));
    Run(kCmdRepairDisplay);
    EXPECT_EQ(port.events.back().kind, "report-windows");
    EXPECT_EQ(program.listing().kinds, FlagsOf(ListingKind::kRepairs));
    test::RecordingCanvas listing;
    program.Reports().PaintHeader(listing);
    EXPECT_EQ(Drawn(listing)[0], "3:Report on repairs - Area: ");
}

TEST_F(DowntimeSummaryCommands, RefusesAsTheOtherListingsDo) {
    struct Case {
        bool cards;
        std::string area;
        int button;
        std::vector<std::string> kinds;
        std::vector<int> shown;
    };
    // No cards: box 33 without an area box. Cancel: no box. Empty area: 34. An unknown area: 42.
    const Case cases[] = {
        {false, "Shop", kIdOk, {"message"}, {33}},
        {true, "Shop", kIdCancel, {"dialog", "beep"}, {}},
        {true, "", kIdOk, {"dialog", "beep", "message"}, {34}},
        {true, "Dock", kIdOk, {"dialog", "beep", "message"}, {42}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.area + (c.cards ? " with cards" : " without cards"));
        // Cards are added once, at the first case that needs them; later cases reuse them.
        if (c.cards && data().card_set_count() == 0) AddCards();
        Forget();
        // All three outputs must refuse in the same way, print nothing and leave no listing open.
        for (const int command : {kCmdDowntimeDisplay, kCmdDowntimePrint, kCmdDowntimeFile}) {
            port.events.clear();
            port.messages.clear();
            // Without cards no area box opens.
            if (c.cards) port.Dialog(Type({{kAreaBoxControl, c.area}}, c.button));
            Run(command);
            EXPECT_EQ(port.Kinds(), c.kinds);
            EXPECT_EQ(port.MessageIds(), c.shown);
            EXPECT_TRUE(port.printed.empty());
            EXPECT_FALSE(program.listing().listing_open());
        }
    }
}

}  // namespace
}  // namespace zore::maint::testing
