// The jobs to do of all areas: the order of the areas, and that each area's
// part is exactly that area's own listing, in the text and on screen.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "listings/listing_fixture.h"
#include "maintenance/listings.h"
#include "support/fake_port.h"
#include "support/test_support.h"

namespace zore::maint {
namespace {

using listing_test::FixtureDay;
using test::Text;
using test::Word;

// An area list stored out of byte order, with a name twice.
DataSet WithStoredAreas(const std::vector<std::string>& names) {
    // The second word is names.size(), so a repeated name is both counted and stored twice; the
    // other three words are kept as given.
    std::string zo1 =
        Word(101) + Word(static_cast<std::uint16_t>(names.size())) + Word(10) + Word(5);
    for (const std::string& name : names) zo1 += Text(name);
    // One zero byte and the date format follow the names; AddJob writes its dates in this same
    // dd/mm/yy form.
    zo1 += std::string(1, '\0') + Text("dd/mm/yy");
    DataSet data;
    InStream in(zo1, MaintenanceTypes());
    // This is EXPECT rather than ASSERT because gtest's fatal assertions need a void function, so
    // a failed read is recorded and the data is still returned.
    EXPECT_TRUE(data.ReadAreaFile(in).ok());
    return data;
}

// A card set with one job that falls due `due_in` days after the fixture day.
void AddJob(DataSet& data, const std::string& area, const std::string& item, int due_in) {
    MaintenanceCard jobs{.area = area, .item = item};
    // Only row 1 is filled, leaving row 0 empty; for example, due_in -1 gives the text 14/03/24,
    // one day before the fixture day.
    jobs.rows[1] = {.action = "Check",
                    .next_date = DayNumberToText("dd/mm/yy", FixtureDay() + due_in)};
    data.AddCardSet({.area = area, .item = item, .inventory_code = item}, jobs,
                    {.area = area, .item = item});
}

TEST(AllAreasTest, ListAreasInTheirOrderOnceThenCardOnlyAreasByByte) {
    DataSet data = WithStoredAreas({"Zeta", "Alpha", "Zeta"});
    for (const char* area : {"beta", "Alpha", "", "\xC4re", "Beta", "Zeta", "beta"})
        AddJob(data, area, "Pump", 0);
    // Stored areas come first in stored order, with the second Zeta dropped. Card-only areas
    // follow in byte order: Beta (0x42), then beta (0x62, added twice, listed once), then the \xC4
    // byte. The empty area and the already stored Alpha are left out.
    EXPECT_EQ(AllAreas(data),
              (std::vector<std::string>{"Zeta", "Alpha", "Beta", "beta", "\xC4re"}));
}

class AllAreasListingTest : public ::testing::Test {
  protected:
    // Empty is stored but has no card, while Gone and Attic have cards but are not stored, so they
    // come after Yard and Hall.
    AllAreasListingTest() : data(WithStoredAreas({"Yard", "Hall", "Empty"})) {
        AddJob(data, "Hall", "Press", -1);
        AddJob(data, "Gone", "Lathe", 2);
        AddJob(data, "Yard", "Crane", 3);
        AddJob(data, "Hall", "Drill", 0);
        AddJob(data, "Hall", "Drill", 9);  // same name, later in the list, not due in 3 days
        AddJob(data, "Attic", "Fan", 9);   // nothing due in 3 days
    }
    DataSet data;
    ListingModel model{data};
};

TEST_F(AllAreasListingTest, TheTextIsEachAreasOwnListingOneAfterTheOther) {
    const struct {
        int days_ahead;
        std::vector<std::string> areas;
    } cases[] = {
        {0, {"Hall"}},
        {3, {"Yard", "Hall", "Gone"}},
        {9, {"Yard", "Hall", "Attic", "Gone"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.days_ahead);
        std::string expected;
        for (const std::string& area : c.areas)
            expected +=
                ReportText(model, FlagsOf(ListingKind::kToDo), area, FixtureDay(), c.days_ahead);
        // At 0 days only Hall has jobs due (at -1 and 0). At 3, Yard (3) and Gone (2) join. At 9,
        // Attic joins too, placed before Gone by byte order. The whole text is the area texts
        // joined with nothing between them.
        EXPECT_EQ(AllAreasToDoText(data, FixtureDay(), c.days_ahead), expected);
    }
}

TEST_F(AllAreasListingTest, NoAreaWithAJobGivesNoTextAndNoLines) {
    // Ten days back with no days ahead is before the earliest job (one day before the fixture
    // day), so all three results are empty.
    EXPECT_EQ(AllAreasToDoText(data, FixtureDay() - 10, 0), "");
    EXPECT_TRUE(AllAreasScreenLines(data, FixtureDay() - 10, 0).empty());
    EXPECT_TRUE(DueRowsByArea(data, FixtureDay() - 10, 0).empty());
}

TEST_F(AllAreasListingTest, OnScreenEachAreaLineIsFollowedByThatAreasLines) {
    std::vector<ScreenLine> expected;
    for (const char* area : {"Yard", "Hall", "Attic", "Gone"}) {
        std::vector<ScreenLine> lines =
            ScreenLines(model, FlagsOf(ListingKind::kToDo), area, FixtureDay(), 9);
        ASSERT_FALSE(lines.empty()) << area;
        // The area line takes the card of its area's first line, with kind kToDo and role kArea.
        expected.push_back({lines.front().card, ListingKind::kToDo, LineRole::kArea});
        expected.insert(expected.end(), lines.begin(), lines.end());
    }
    const std::vector<ScreenLine> shown = AllAreasScreenLines(data, FixtureDay(), 9);
    EXPECT_EQ(shown, expected);
    for (const ScreenLine& line : shown) {
        if (line.role == LineRole::kArea) {
            // An area line's card is an index into inventory(), and that card's area must not be
            // empty.
            EXPECT_NE(data.inventory()[line.card].area, "");
        }
    }
}

TEST_F(AllAreasListingTest, PrintingAndFilingTakeTheWholeText) {
    test::TempDir dir;
    test::FakePort port;
    // PrintOrFileAllAreas gets the days ahead but no day, so today is held at the fixture day to
    // match the text built below.
    ScopedToday today(FixtureDay());
    const std::string text = AllAreasToDoText(data, FixtureDay(), 3);
    EXPECT_EQ(PrintOrFileAllAreas(port, data, ReportTarget::kPrinter, 3, dir.File("temp.dta")),
              ReportOutcome::kPrinted);
    ASSERT_EQ(port.printed.size(), 1u);
    // Printing produces one job: the text split by SplitReportLines with 255 as its second
    // argument.
    EXPECT_EQ(port.printed[0], SplitReportLines(text, 255));
    port.ChooseFile(dir.File("all.now"));
    EXPECT_EQ(PrintOrFileAllAreas(port, data, ReportTarget::kFile, 3, dir.File("temp.dta")),
              ReportOutcome::kStored);
    EXPECT_EQ(port.events.back().kind, "save-file");
    EXPECT_EQ(port.events.back().text, "*.now");
    // The save dialog offers the *.now pattern, and the chosen file receives the text byte for
    // byte.
    EXPECT_EQ(test::ReadFileBytes(dir.File("all.now")), text);
}

}  // namespace
}  // namespace zore::maint
