// The maintenance program's listings: which card sets they show and in
// which order, the to-do rule, and the report text of each kind.
#include "maintenance/listings.h"

#include <algorithm>
#include <filesystem>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "listings/listing_fixture.h"
#include "support/fake_port.h"
#include "support/test_support.h"

namespace zore::maint {
namespace {

using listing_test::FixtureDay;
using listing_test::Joined;
using listing_test::Lines;
using listing_test::S;

class MaintenanceListingTest : public ::testing::Test {
  protected:
    MaintenanceListingTest() { listing_test::FillMaintenanceFixture(data); }
    // Renders the report text for the given kinds in the Office area as of the fixture's day, so
    // the expected texts need no date of their own.
    std::string Text(KindFlags kinds) { return ReportText(model, kinds, "Office", FixtureDay()); }

    // The constructor body fills this data set only after the model below has already been built
    // over it, empty. The model therefore has to follow later changes to the data set, as the
    // re-ordering test also checks.
    DataSet data;
    ListingModel model{data};
    // Temporary directory for the files the printing and filing tests write.
    test::TempDir dir;
    // Fake port that records printed lines, dialog events and queued file choices instead of
    // reaching a printer or a window.
    test::FakePort port;
};

// --- Report text -------------------------------------------------------------

TEST_F(MaintenanceListingTest, EachKindWritesItsHeadingAndTheLinesOfEveryCardSetOfTheArea) {
    using namespace listing_test;
    // One case per kind: the expected text is that kind's heading joined with its rows for the
    // Office card sets.
    const struct {
        ListingKind kind;
        std::string expected;
    } cases[] = {
        {ListingKind::kInventory, Joined(InventoryHeading(), InventoryRows())},
        {ListingKind::kMaintenance, Joined(MaintenanceHeading(), MaintenanceRows())},
        {ListingKind::kRepairs, Joined(RepairHeading(), RepairRows())},
        {ListingKind::kToDo, Joined(ToDoHeading(), ToDoRows())},
    };
    for (const auto& c : cases) {
        // The kind's file pattern names the failing case in the trace.
        SCOPED_TRACE(std::string(InfoOf(c.kind).pattern));
        EXPECT_EQ(Text(FlagsOf(c.kind)), c.expected);
    }
}

// Two kinds together put every heading first and then interleave each card set's rows kind by
// kind, rather than writing one whole listing after the other.
TEST_F(MaintenanceListingTest, SeveralKindsWriteEveryHeadingFirstThenEachCardSetsLinesPerKind) {
    using namespace listing_test;
    // The flags are written to-do first, yet the expected text puts inventory first, so the order
    // follows the kinds and not how the flags are written.
    KindFlags kinds = FlagsOf(ListingKind::kToDo) | FlagsOf(ListingKind::kInventory);
    std::string expected = InventoryHeading() + ToDoHeading();
    // The Office area has three card sets; the i-th inventory row is followed by the i-th to-do
    // row before the next card set starts.
    for (std::size_t i = 0; i < 3; ++i) expected += InventoryRows()[i] + ToDoRows()[i];
    EXPECT_EQ(Text(kinds), expected);
}

TEST_F(MaintenanceListingTest, AnAreaWithNothingDueWritesTheFiveHeadingLinesOnly) {
    // A Mobile card set whose maintenance card has no actions, so nothing can be due and the to-do
    // listing has no row lines.
    data.AddCardSet({.area = "Mobile", .item = "Van", .inventory_code = "V-1"},
                    {.area = "Mobile", .item = "Van"}, {.area = "Mobile", .item = "Van"});
    std::string text = ReportText(model, FlagsOf(ListingKind::kToDo), "Mobile", FixtureDay());
    // The heading is a blank line, the title padded with 21 spaces before the date, the overdue
    // note at column 62, the column heads and an 80-dash rule.
    EXPECT_EQ(
        text,
        Lines({"", "Maintenance jobs to do now - Area: Mobile" + S(21) + "Date: 15/03/24",
               S(62) + "* = Overdue", "Item" + S(16) + "Action" + S(35) + "Last" + S(6) + "Next",
               std::string(80, '-')}));
}

// Each case builds a data set with a single card set and checks only its first row line. Fields
// are laid out at fixed columns, but a text longer than its field shifts everything after it
// instead of being cut.
TEST(MaintenanceTextColumnsTest, TextsLongerThanTheirFieldsPushTheRestOfTheLineRight) {
    const std::string item35(35, 'I');
    const std::string long_action(45, 'A');
    // The inventory code ends at column 45: "Saw" plus 38 spaces is 41 characters, so "S-01" fills
    // 41 to 45, while a 10-character code starts at 35 and meets a 35-character item. A
    // 44-character item leaves no room, so "C-1" follows it directly.
    const struct {
        const char* what;
        InventoryCard card;
        ListingKind kind;
        MaintenanceAction row;
        std::string expected_line;
    } cases[] = {
        {"35-character item and 10-character code meet",
         {.area = "A",
          .item = item35,
          .inventory_code = "0123456789",
          .year_purchased = "1999",
          .price = "1",
          .annual_depreciation = "2",
          .present_value = "3"},
         ListingKind::kInventory,
         {},
         item35 + "0123456789 1999" + S(8) + "1" + S(8) + "2" + S(8) + "3"},
        {"a short item and code are 38 spaces apart",
         {.area = "A", .item = "Saw", .inventory_code = "S-01"},
         ListingKind::kInventory,
         {},
         "Saw" + S(38) + "S-01 " + S(27)},
        {"a 10-character price follows the year directly",
         {.area = "A",
          .item = "Saw",
          .inventory_code = "S-01",
          .year_purchased = "2001",
          .price = "1234567.89"},
         ListingKind::kInventory,
         {},
         "Saw" + S(38) + "S-01 20011234567.89" + S(18)},
        {"an item longer than its field pushes the code",
         {.area = "A", .item = std::string(44, 'L'), .inventory_code = "C-1"},
         ListingKind::kInventory,
         {},
         std::string(44, 'L') + "C-1 " + S(27)},
        {"a long action pushes the dates",
         {.area = "A", .item = "Saw"},
         ListingKind::kMaintenance,
         {.action = long_action, .last_date = "01/01/24", .next_date = "02/01/24"},
         S(20) + long_action + "01/01/24  02/01/24"},
        {"a long overdue action keeps its mark",
         {.area = "A", .item = "Saw"},
         ListingKind::kToDo,
         {.action = long_action, .last_date = "01/01/24", .next_date = "02/01/24"},
         S(20) + long_action + "*01/01/24  02/01/24"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DataSet data;
        // The case's action goes into the first slot of the maintenance card; the other slots stay
        // empty.
        MaintenanceCard jobs{.area = "A", .item = c.card.item};
        jobs.rows[0] = c.row;
        data.AddCardSet(c.card, jobs, {.area = "A", .item = c.card.item});
        ListingModel model(data);
        std::string text = ReportText(model, FlagsOf(c.kind), "A", FixtureDay());
        std::vector<std::string> lines = SplitReportLines(text, 1000);
        // The heading takes five lines, so index 5 is the first line after it. Inventory writes
        // the item and its figures on that line. The maintenance and to-do listings put the item
        // alone there and the first action, indented 20 spaces, at index 6.
        const std::size_t row_line = c.kind == ListingKind::kInventory ? 5 : 6;
        ASSERT_GT(lines.size(), row_line);
        EXPECT_EQ(lines[row_line], c.expected_line);
    }
}

// --- Row selection ---------------------------------------------------------------

TEST(MaintenanceRowSelectionTest, EveryCardSetOfTheAreaAppearsOnceInByteOrderOfItsName) {
    using Cards = std::vector<std::pair<std::string, std::string>>;  // area, item
    // Expected rows are indices into the data set's card lists, sorted by the item's bytes
    // compared as unsigned values. For example, "Conveyor" comes before "Conveyor belt 10", which
    // comes before "Conveyor belt 2", because '1' is below '2'.
    const struct {
        const char* what;
        Cards cards;
        std::string area;
        RowList expected;
    } cases[] = {
        {"a name contained in another, longer one first",
         {{"A", "Pump 2"}, {"A", "Pump"}},
         "A",
         {1, 0}},
        {"a name contained in another, shorter one first",
         {{"A", "Pump"}, {"A", "Pump 2"}},
         "A",
         {0, 1}},
        {"the same name in another area", {{"B", "Lathe"}, {"A", "Lathe"}}, "A", {1}},
        {"the same name twice in one area keeps list order",
         {{"A", "Lathe"}, {"A", "Drill"}, {"A", "Lathe"}},
         "A",
         {1, 0, 2}},
        {"an empty item comes first", {{"A", "Lathe"}, {"A", ""}}, "A", {1, 0}},
        {"an area differing in letter case is another area", {{"Office", "Lathe"}}, "office", {}},
        {"an area is matched whole", {{"Office 2", "Lathe"}, {"Office", "Drill"}}, "Office", {1}},
        {"names alike in their first eight bytes",
         {{"A", "Conveyor belt 2"}, {"A", "Conveyor belt 10"}, {"A", "Conveyor"}},
         "A",
         {2, 1, 0}},
        {"a zero byte sorts after the end of a name",
         {{"A", std::string("ab\0", 3)}, {"A", "ab"}},
         "A",
         {1, 0}},
        {"bytes above 0x7F sort after ASCII, capitals before small letters",
         {{"A", "\xC4rger"}, {"A", "zeta"}, {"A", "Zeta"}},
         "A",
         {2, 1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DataSet data;
        for (const auto& [area, item] : c.cards)
            data.AddCardSet({.area = area, .item = item}, {.area = area, .item = item},
                            {.area = area, .item = item});
        ListingModel model(data);
        EXPECT_EQ(model.Rows(c.area), c.expected);
        // HasArea is true exactly when the area has at least one row, so a differently cased or
        // longer area name counts as absent.
        EXPECT_EQ(model.HasArea(c.area), !c.expected.empty());
    }
}

// Checks the model against a reference order: a stable sort by unsigned bytes over 3000 generated
// names.
TEST(MaintenanceRowSelectionTest, ManyNamesComeInTheOrderOfAStableSortOfTheirBytes) {
    // Short names from a few letters give many equal names and many names
    // alike in their first eight bytes; some bytes lie above 0x7F.
    const std::string letters = std::string("aAb\xE4\x7F ") + '\0';
    DataSet data;
    // A fixed seed makes the same names come up on every run.
    std::uint32_t seed = 1;
    for (int i = 0; i < 3000; ++i) {
        std::string item;
        // Linear congruential step; the arithmetic wraps modulo 2^32 in the unsigned 32-bit seed.
        seed = seed * 1103515245 + 12345;
        // The top four bits of the seed give the name's length.
        const std::size_t length = seed >> 28;  // 0..15
        for (std::size_t k = 0; k < length; ++k) {
            seed = seed * 1103515245 + 12345;
            // Bits from 16 upward pick each letter, so the low bits, which repeat with a short
            // period, go unused.
            item += letters[(seed >> 16) % letters.size()];
        }
        data.AddCardSet({.area = "A", .item = item}, {.area = "A", .item = item},
                        {.area = "A", .item = item});
    }
    RowList expected(data.inventory().size());
    std::iota(expected.begin(), expected.end(), 0u);
    // Stable sort of the identity indices, so equal names keep their list order, as the model
    // must.
    std::stable_sort(expected.begin(), expected.end(), [&](std::uint32_t a, std::uint32_t b) {
        std::string_view x = data.inventory()[a].item;
        std::string_view y = data.inventory()[b].item;
        return std::lexicographical_compare(
            x.begin(), x.end(), y.begin(), y.end(), [](char p, char q) {
                // Plain char may be signed, which would put bytes above 0x7F before ASCII; the
                // casts make them sort after it.
                return static_cast<unsigned char>(p) < static_cast<unsigned char>(q);
            });
    });
    ListingModel model(data);
    EXPECT_EQ(model.Rows("A"), expected);
}

TEST_F(MaintenanceListingTest, TheOrderIsWorkedOutAgainAfterEveryChangeOfTheDataSet) {
    // The fixture's Office card sets are at indices 0, 2 and 3, and the Field card set is at 1.
    EXPECT_EQ(model.Rows("Office"), (RowList{3, 2, 0}));
    data.AddCardSet({.area = "Office", .item = "Anvil"}, {.area = "Office", .item = "Anvil"},
                    {.area = "Office", .item = "Anvil"});
    // Anvil is added at index 4 and sorts before every other Office item.
    EXPECT_EQ(model.Rows("Office"), (RowList{4, 3, 2, 0}));
    data.DeleteCardSet(0);
    // Deleting index 0 shifts every later index down by one: 4, 3, 2 become 3, 2, 1, and Field's
    // card set moves from 1 to 0.
    EXPECT_EQ(model.Rows("Office"), (RowList{3, 2, 1}));
    EXPECT_EQ(model.Rows("Field"), RowList{0});
}

// --- The to-do rule -------------------------------------------------------------

TEST(ToDoRuleTest, DueWithinThreeDaysOverdueWhenPast) {
    const DayNumber d = FixtureDay();
    // With no horizon argument, a next date from today through today + 3 is due and an earlier one
    // is overdue. A date that cannot be read as a real day counts as overdue rather than being
    // skipped.
    const struct {
        std::string next_date;
        Due expected;
    } cases[] = {
        {"18/03/24", Due::kDue},      // today + 3
        {"15/03/24", Due::kDue},      // today
        {"19/03/24", Due::kNo},       // today + 4
        {"14/03/24", Due::kOverdue},  // yesterday
        {"01/01/69", Due::kOverdue},  // 1969: two-digit years from 69 are last century
        {"01/01/68", Due::kNo},       // 2068
        {"31/02/24", Due::kOverdue},  // no such day
        {"xx/03/24", Due::kOverdue},  // unreadable
        {"", Due::kNo},               // no next date
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.next_date);
        EXPECT_EQ(DueState({"Job", "", "", c.next_date}, "dd/mm/yy", d), c.expected);
    }
}

TEST(ToDoRuleTest, TheHorizonIncludesTodayPlusNAndNotTheDayAfter) {
    const DayNumber d = FixtureDay();
    // Renders a day number in the same four-digit-year format that DueState and HasDueRow are
    // given below.
    const auto next = [](DayNumber day) { return DayNumberToText("dd/mm/yyyy", day); };
    const struct {
        int days_ahead;
        DayNumber next_day;
        Due expected;
    } cases[] = {
        {0, d, Due::kDue},          {0, d + 1, Due::kNo},
        {0, d - 1, Due::kOverdue},  {1, d + 1, Due::kDue},
        {1, d + 2, Due::kNo},       {30, d + 30, Due::kDue},
        {30, d + 31, Due::kNo},     {3650, d + 3650, Due::kDue},
        {3650, d + 3651, Due::kNo}, {3650, d - 1, Due::kOverdue},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.days_ahead) + " days, next " + next(c.next_day));
        const MaintenanceAction row{"Job", "", "", next(c.next_day)};
        EXPECT_EQ(DueState(row, "dd/mm/yyyy", d, c.days_ahead), c.expected);
        // A card with the row in slot 2 only; HasDueRow counts due and overdue rows alike.
        MaintenanceCard card;
        card.rows[2] = row;
        EXPECT_EQ(HasDueRow(card, "dd/mm/yyyy", d, c.days_ahead), c.expected != Due::kNo);
    }
}

TEST_F(MaintenanceListingTest, TheHorizonDecidesWhichJobsTheTextAndTheWindowsShow) {
    const DayNumber d = FixtureDay();
    // The Crane's only job falls due ten days after the fixture's day.
    data.AddCardSet({.area = "Yard", .item = "Crane", .inventory_code = "C-1"},
                    {.area = "Yard",
                     .item = "Crane",
                     .rows = {{{"Ropes", "30", "", DayNumberToText("dd/mm/yy", d + 10)}}}},
                    {.area = "Yard", .item = "Crane"});
    for (int days : {9, 10}) {
        SCOPED_TRACE(days);
        const std::string text = ReportText(model, FlagsOf(ListingKind::kToDo), "Yard", d, days);
        EXPECT_EQ(text.find("Crane") != std::string::npos, days == 10);
        // At a horizon of 10 the window shows two lines, the item line and its job line; at 9 it
        // shows nothing for this area.
        EXPECT_EQ(ScreenLines(model, FlagsOf(ListingKind::kToDo), "Yard", d, days).size(),
                  days == 10 ? 2u : 0u);
    }
}

// --- Text output ---------------------------------------------------------------------

TEST_F(MaintenanceListingTest, PrintingSendsTheTextsLinesAndDeletesTheTemporaryFile) {
    // PrintOrFileListing takes no date, so it uses the day set here.
    ScopedToday today(FixtureDay());
    ReportOutcome outcome = PrintOrFileListing(port, model, ListingKind::kToDo, "Office",
                                               ReportTarget::kPrinter, dir.File("temp.dta"));
    EXPECT_EQ(outcome, ReportOutcome::kPrinted);
    ASSERT_EQ(port.printed.size(), 1u);
    // The printer receives the to-do text split into lines at 255.
    EXPECT_EQ(port.printed[0],
              SplitReportLines(Joined(listing_test::ToDoHeading(), listing_test::ToDoRows()), 255));
    // The last event names the temporary file the text went through, and the file is removed
    // afterwards.
    EXPECT_EQ(port.events.back().text, "temp.dta");
    EXPECT_FALSE(std::filesystem::exists(dir.File("temp.dta")));
}

TEST_F(MaintenanceListingTest, FilingOffersTheKindsPattern) {
    // Queues the answer the fake save dialog will give.
    port.ChooseFile(dir.File("office.rep"));
    ScopedToday today(FixtureDay());
    EXPECT_EQ(PrintOrFileListing(port, model, ListingKind::kRepairs, "Office", ReportTarget::kFile,
                                 dir.File("temp.dta")),
              ReportOutcome::kStored);
    EXPECT_EQ(port.events[0].kind, "save-file");
    // The save dialog offers the repairs listing's pattern.
    EXPECT_EQ(port.events[0].text, "*.rep");
    EXPECT_EQ(test::ReadFileBytes(dir.File("office.rep")),
              Joined(listing_test::RepairHeading(), listing_test::RepairRows()));
    EXPECT_TRUE(port.printed.empty());
}

}  // namespace
}  // namespace zore::maint
