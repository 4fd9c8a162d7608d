// What the maintenance program's report and title windows draw, and what
// painting and closing them do to the listing state.
#include "maintenance/report_view.h"

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "listings/listing_fixture.h"
#include "support/recording_canvas.h"
#include "support/text_spans.h"

namespace zore::maint {
namespace {

using test::DrawCall;
using test::RecordingCanvas;

DrawCall Text(int x, int y, std::string_view text, TextAlign align = TextAlign::kLeft) {
    return RecordingCanvas::TextCall(x, y, text, align);
}

class MaintenanceViewTest : public ::testing::Test {
  protected:
    MaintenanceViewTest() {
        listing_test::FillMaintenanceFixture(data);
        state.listing_area = "Office";
    }
    void Show(ListingKind kind) { state.kinds = FlagsOf(kind); }
    std::vector<DrawCall> Header() {
        RecordingCanvas canvas;
        view.PaintHeader(canvas);
        return canvas.Texts();
    }
    std::vector<DrawCall> Body(int top = 0, int bottom = 10000) {
        RecordingCanvas canvas;
        view.PaintBody(canvas, top, bottom);
        return canvas.Texts();
    }

    ScopedToday today{listing_test::FixtureDay()};
    DataSet data;
    ListingModel model{data};
    ListingState state;
    ListingView view{model, state};
};

TEST_F(MaintenanceViewTest, HeaderDrawsTitleAreaDateAndColumnHeadsOfTheKindShown) {
    Show(ListingKind::kInventory);
    EXPECT_EQ(Header(), (std::vector<DrawCall>{
                            Text(3, 9, "Inventory listing - Area: "), Text(183, 9, "Office"),
                            Text(524, 9, "Date:"), Text(564, 9, "15/03/24"), Text(3, 45, "Item"),
                            Text(324, 45, "Code"), Text(368, 45, "Year"), Text(428, 45, "Price"),
                            Text(486, 45, "Deprec."), Text(560, 45, "Value")}));
    Show(ListingKind::kToDo);
    EXPECT_EQ(Header(), (std::vector<DrawCall>{
                            Text(3, 9, "Maintenance jobs to do now - Area: "),
                            Text(240, 9, "Office"), Text(524, 9, "Date:"), Text(564, 9, "15/03/24"),
                            Text(524, 27, "* = Overdue"), Text(3, 45, "Item"),
                            Text(90, 45, "Action"), Text(494, 45, "Last"), Text(560, 45, "Next")}));
    // Painting says nothing about the listing being open: the program does.
    EXPECT_FALSE(state.listing_open());
}

TEST_F(MaintenanceViewTest, InventoryRowsAlignTheirAmountsRightAndDrawNothingForEmptyFields) {
    Show(ListingKind::kInventory);
    const TextAlign r = TextAlign::kRight;
    std::vector<DrawCall> body = Body();
    ASSERT_EQ(body.size(), 18u);
    EXPECT_EQ(std::vector<DrawCall>(body.begin(), body.begin() + 6),
              (std::vector<DrawCall>{Text(3, 18, "Boiler"), Text(360, 18, "B-1", r),
                                     Text(402, 18, "2010", r), Text(468, 18, "15000", r),
                                     Text(532, 18, "1500", r), Text(600, 18, "3000", r)}));
    EXPECT_EQ(body[6], Text(3, 36, "Pump"));
    EXPECT_EQ(body[12], Text(3, 54, "Pump 2"));
    EXPECT_EQ(view.BodyHeight(), 72);
}

TEST_F(MaintenanceViewTest, JobsToDoShowTheDueRowsWithAStarBeforeTheOverdueOnes) {
    Show(ListingKind::kToDo);
    EXPECT_EQ(Body(),
              (std::vector<DrawCall>{
                  Text(3, 18, "Boiler"), Text(90, 36, "Inspection"), Text(472, 36, "*"),
                  Text(482, 36, "01/01/24"), Text(548, 36, "xx/03/24"), Text(3, 54, "Pump 2"),
                  Text(90, 72, "Oil change"), Text(482, 72, "15/12/23"), Text(548, 72, "18/03/24"),
                  Text(90, 90, "Belt"), Text(472, 90, "*"), Text(548, 90, "14/03/24")}));
}

TEST_F(MaintenanceViewTest, TheNextDayShowsThatDaysJobs) {
    Show(ListingKind::kToDo);
    EXPECT_EQ(view.BodyHeight(), 18 * 6);
    ScopedToday next_day(listing_test::FixtureDay() + 1);
    // Pump's filter falls due; Pump 2's oil change is still due.
    std::vector<DrawCall> body = Body();
    EXPECT_EQ(view.BodyHeight(), 18 * 8);
    EXPECT_EQ(body[5], Text(3, 54, "Pump"));
    EXPECT_EQ(body[6], Text(90, 72, "Filter"));
}

TEST_F(MaintenanceViewTest, MaintenanceRowsRunToTheLastActionAndShowDatesOfEightCharacters) {
    MaintenanceCard jobs = data.maintenance()[2];
    jobs.rows[0].last_date = "19/12/2023";
    data.ReplaceMaintenanceCard(2, jobs);
    Show(ListingKind::kMaintenance);
    std::vector<DrawCall> body = Body();
    // Boiler: its rows 1 and 2 are empty but take their lines.
    EXPECT_EQ(body[0], Text(3, 18, "Boiler"));
    EXPECT_EQ(body[1], Text(90, 72, "Inspection"));
    EXPECT_EQ(body[4], Text(3, 90, "Pump"));
    EXPECT_EQ(body[6], Text(482, 108, "19/12/20"));
}

TEST_F(MaintenanceViewTest, RepairRowsRunToTheLastDateFollowedByAnEmptyLine) {
    Show(ListingKind::kRepairs);
    const TextAlign r = TextAlign::kRight;
    EXPECT_EQ(Body(), (std::vector<DrawCall>{
                          Text(3, 18, "Boiler"), Text(3, 36, "05/01/24"),
                          // the empty line at 54
                          Text(3, 72, "Pump"), Text(70, 90, "No problems on record"),
                          Text(3, 108, "Pump 2"), Text(3, 126, "02/02/24"), Text(65, 126, "Leak"),
                          Text(340, 126, "New seal"), Text(605, 126, "3", r)}));
    EXPECT_EQ(view.BodyHeight(), 18 * 9);
}

TEST_F(MaintenanceViewTest, AScrolledBandPaintsOnlyTheLinesThatMeetIt) {
    for (int i = 0; i < 2000; ++i) {
        std::string item = "Item " + std::to_string(10000 + i);
        data.AddCardSet({.area = "Big", .item = item}, {.area = "Big", .item = item},
                        {.area = "Big", .item = item});
    }
    state.listing_area = "Big";
    Show(ListingKind::kInventory);
    EXPECT_EQ(view.BodyHeight(), 18 * 2001);
    // Lines 999 to 1001 lie at y 18000 to 18036.
    EXPECT_EQ(Body(18000, 18050),
              (std::vector<DrawCall>{Text(3, 18000, "Item 10999"), Text(3, 18018, "Item 11000"),
                                     Text(3, 18036, "Item 11001")}));
}

TEST_F(MaintenanceViewTest, ClosingEitherWindowEndsTheListingTheOtherThenPaintsNothing) {
    Show(ListingKind::kInventory);
    state.Opened();
    Header();
    Body();

    view.HeaderClosed();
    EXPECT_TRUE(state.kinds.none());
    EXPECT_TRUE(state.listing_open());  // the body window is still there
    EXPECT_TRUE(Body().empty());
    EXPECT_EQ(view.BodyHeight(), 0);

    view.BodyClosed();
    EXPECT_FALSE(state.listing_open());
}

// Where each text is drawn and how far it may run.
struct Clip {
    int x;
    int width;
    friend bool operator==(const Clip&, const Clip&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Clip& c) {
        return out << "{" << c.x << ", " << (c.width == kNoClip ? -1 : c.width) << "}";
    }
};

std::vector<Clip> Clips(const RecordingCanvas& canvas) {
    std::vector<Clip> clips;
    const std::vector<DrawCall> texts = canvas.Texts();
    for (std::size_t i = 0; i < texts.size(); ++i)
        clips.push_back({texts[i].x, canvas.clip_widths[i]});
    return clips;
}

// Each left-aligned text of a line stops where the next column starts (its
// head, when that column is right aligned) and before a text drawn whole to
// its right; right-aligned figures and the overdue mark are drawn whole. An
// item on a line of its own, and the last column, run on.
TEST_F(MaintenanceViewTest, EveryColumnOfEveryListingClipsItsTexts) {
    constexpr int kFree = kNoClip;
    const struct {
        ListingKind kind;
        std::size_t first, count;  // the body's text calls checked
        std::vector<Clip> clips;
        Clip area;  // in the header
    } cases[] = {
        // Boiler: item, code, year, price, depreciation, value.
        {ListingKind::kInventory,
         0,
         6,
         {{3, 324 - 3}, {360, kFree}, {402, kFree}, {468, kFree}, {532, kFree}, {600, kFree}},
         {183, 524 - 183}},
        // An item on a line of its own; its first job: action, last, next.
        {ListingKind::kMaintenance,
         8,
         4,
         {{3, kFree}, {90, 392}, {482, 66}, {548, kFree}},
         {207, 317}},
        // Pump 2; its oil change: action, last, next; then its belt, overdue.
        {ListingKind::kToDo,
         5,
         6,
         {{3, kFree}, {90, 382}, {482, 66}, {548, kFree}, {90, 382}, {472, kFree}},
         {240, 284}},
        // Pump 2's leak: date, problem, action, hours down (head "Down" at 572).
        {ListingKind::kRepairs,
         4,
         5,
         {{3, kFree}, {3, 62}, {65, 275}, {340, 572 - 340}, {605, kFree}},
         {183, 341}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        Show(c.kind);
        RecordingCanvas body;
        view.PaintBody(body, 0, 10000);
        const std::vector<Clip> clips = Clips(body);
        ASSERT_GE(clips.size(), c.first + c.count);
        EXPECT_EQ(std::vector<Clip>(clips.begin() + static_cast<std::ptrdiff_t>(c.first),
                                    clips.begin() + static_cast<std::ptrdiff_t>(c.first + c.count)),
                  c.clips);
        RecordingCanvas header;
        view.PaintHeader(header);
        EXPECT_EQ(Clips(header)[1], c.area);
    }
}

// A figure, code or mark wider than its column, one at a time: it is drawn
// whole, and the text to its left on its line stops before it.
TEST_F(MaintenanceViewTest, FiguresAndMarksAreDrawnWholeAndTheTextToTheirLeftYields) {
    using Change = void (*)(InventoryCard&, MaintenanceCard&, RepairCard&);
    const struct {
        ListingKind kind;
        Change change;  // of Pump 2's cards
        std::string whole;
    } cases[] = {
        {ListingKind::kInventory,
         [](InventoryCard& c, MaintenanceCard&, RepairCard&) {
             c.item = std::string(45, 'I');
             c.inventory_code = "PUMP-00002";
         },
         "PUMP-00002"},
        {ListingKind::kInventory,
         [](InventoryCard& c, MaintenanceCard&, RepairCard&) { c.price = "1250000.00"; },
         "1250000.00"},
        {ListingKind::kInventory,
         [](InventoryCard& c, MaintenanceCard&, RepairCard&) { c.present_value = "1000000.00"; },
         "1000000.00"},
        {ListingKind::kToDo,
         [](InventoryCard&, MaintenanceCard& m, RepairCard&) {
             m.rows[1].action = std::string(70, 'A');
         },
         "*"},
        {ListingKind::kRepairs,
         [](InventoryCard&, MaintenanceCard&, RepairCard& r) {
             r.rows[0].action_taken = std::string(50, 'S');
             r.rows[0].down_hours = "12345678.50";
         },
         "12345678.50"},
    };
    const InventoryCard card = data.inventory()[0];
    const MaintenanceCard jobs = data.maintenance()[0];
    const RepairCard repairs = data.repairs()[0];
    for (const auto& c : cases) {
        SCOPED_TRACE(c.whole);
        InventoryCard changed_card = card;
        MaintenanceCard changed_jobs = jobs;
        RepairCard changed_repairs = repairs;
        c.change(changed_card, changed_jobs, changed_repairs);
        data.ReplaceInventoryCard(0, changed_card);
        data.ReplaceMaintenanceCard(0, changed_jobs);
        data.ReplaceRepairCard(0, changed_repairs);
        Show(c.kind);
        RecordingCanvas canvas;
        view.PaintBody(canvas, 0, 10000);
        test::ExpectWholeAndYieldedTo(canvas, {c.whole});
    }
}

// Card sets with equal names show their inventory codes after the names on
// their item lines, as selection lists do; the report text stays as it is.
TEST_F(MaintenanceViewTest, EqualItemNamesShowTheirCodes) {
    InventoryCard card = data.inventory()[0];
    card.item = "Pump";
    data.ReplaceInventoryCard(0, card);  // Pump 2 becomes a second Pump
    for (ListingKind kind : {ListingKind::kMaintenance, ListingKind::kRepairs}) {
        SCOPED_TRACE(static_cast<int>(kind));
        Show(kind);
        std::vector<std::string> items;
        for (const DrawCall& t : Body())
            if (t.x == 3 && t.text.starts_with("Pump")) items.push_back(t.text);
        // In list order: P-2 was added before P-1.
        EXPECT_EQ(items, (std::vector<std::string>{"Pump (P-2)", "Pump (P-1)"}));
    }
    Show(ListingKind::kInventory);  // its code column tells them apart
    EXPECT_EQ(Body()[6], Text(3, 36, "Pump"));
    const std::string text =
        ReportText(model, FlagsOf(ListingKind::kMaintenance), "Office", listing_test::FixtureDay());
    EXPECT_EQ(text.find("(P-"), std::string::npos);
}

// A line break inside a text shows as one space in the windows; the report
// text keeps the bytes as they are.
TEST_F(MaintenanceViewTest, ALineBreakInATextShowsAsASpaceOnScreenOnly) {
    RepairCard repairs = data.repairs()[0];
    repairs.rows[0].problem = "Leak at\nvalve";
    repairs.rows[0].action_taken = "New\r\nseal\rand\n\nring";
    data.ReplaceRepairCard(0, repairs);
    InventoryCard card = data.inventory()[0];
    card.item = "Pump\r\n2";
    data.ReplaceInventoryCard(0, card);
    Show(ListingKind::kRepairs);
    std::vector<DrawCall> body = Body();
    EXPECT_NE(std::find(body.begin(), body.end(), Text(65, 126, "Leak at valve")), body.end());
    EXPECT_NE(std::find(body.begin(), body.end(), Text(340, 126, "New seal and  ring")),
              body.end());
    EXPECT_NE(std::find(body.begin(), body.end(), Text(3, 108, "Pump 2")), body.end());
    const std::string text =
        ReportText(model, FlagsOf(ListingKind::kRepairs), "Office", listing_test::FixtureDay());
    EXPECT_NE(text.find("Leak at\nvalve"), std::string::npos);
    EXPECT_EQ(text.find("Leak at valve"), std::string::npos);
}

TEST_F(MaintenanceViewTest, TitleWindowShowsNameAndVersionOnARaisedFace) {
    RecordingCanvas canvas;
    view.PaintTitle(canvas);
    ASSERT_GE(canvas.calls.size(), 3u);
    EXPECT_EQ(canvas.calls[2], RecordingCanvas::Call("rect", 0, 0, 250, 250));
    const TextAlign c = TextAlign::kCenter;
    EXPECT_EQ(canvas.Texts(), (std::vector<DrawCall>{
                                  Text(75, 20, "Z O R", c), Text(74, 45, "for Windows", c),
                                  Text(180, 18, "Maintenance", c), Text(180, 35, "management", c),
                                  Text(180, 52, "system", c), Text(125, 80, "Version 1.2E", c)}));
    int lines = 0;
    for (const auto& call : canvas.calls) lines += call.op == "line";
    EXPECT_EQ(lines, 16);
}

}  // namespace
}  // namespace zore::maint
