// zore-cli report todo over all areas and with another horizon: which areas
// are listed and in which order, where the horizon ends, and the refusals of
// options that do not fit together.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/text/dates.h"
#include "maintenance/data_set.h"
#include "support/run_cli.h"
#include "support/test_support.h"

namespace zore::cli {
namespace {

using test::CliResult;
using test::RunCli;
using test::TempDir;

// kToday and kDay name the same day. Passing --today makes the CLI's today match the due dates
// computed from kDay.
const std::string kToday = "2026-12-17";
const DayNumber kDay = ToDayNumber(17, 12, 2026);

// Card rows hold their dates as text in the dd/mm/yy mask.
std::string Date(DayNumber day) {
    return DayNumberToText("dd/mm/yy", day);
}

// A card set whose first maintenance row falls due `due_in` days from kDay.
void AddJob(maint::DataSet& data, const std::string& area, const std::string& item, int due_in) {
    // last_date is 30 days before next_date, matching the 30-day interval. A negative due_in makes
    // the job overdue. The inventory code is the first three bytes of the item.
    maint::MaintenanceCard jobs{.area = area, .item = item};
    jobs.rows[0] = {.action = "Inspect",
                    .interval_days = "30",
                    .last_date = Date(kDay + due_in - 30),
                    .next_date = Date(kDay + due_in)};
    data.AddCardSet({.area = area, .item = item, .inventory_code = item.substr(0, 3)}, jobs,
                    {.area = area, .item = item});
}

// EXPECT rather than ASSERT, so a failed write is reported and the test goes on with the path.
std::string Save(maint::DataSet& data, const TempDir& dir) {
    const std::string path = dir.File("plant.zo1");
    data.set_data_set_path(path);
    EXPECT_TRUE(data.Write().ok());
    return path;
}

// Extra options go between the fixed arguments and the data set path, which always comes last.
CliResult Todo(const std::string& path, std::vector<std::string> options) {
    std::vector<std::string> args = {"report", "todo", "--today", kToday};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back(path);
    return RunCli(args);
}

// The area name is put before the other options. The single-area report's stdout is what each
// --all-areas listing is built from and compared against.
std::string AreaText(const std::string& path, const std::string& area_utf8,
                     std::vector<std::string> more = {}) {
    more.insert(more.begin(), {"--area", area_utf8});
    CliResult r = Todo(path, more);
    EXPECT_EQ(r.status, 0) << area_utf8 << ": " << r.err;
    return r.out;
}

// The default areas (Field, Mobile, Office, Process, Warehouse), Yard added,
// and cards of areas no longer in the list: Zeta, attic and Äre (Windows-1252).
class TodoAllAreasTest : public ::testing::Test {
  protected:
    // With the default three-day horizon, these are due: attic (-2), Yard (0), Äre (1), Zeta (2)
    // and Office (3 and -1). Field's only job is at 20 days.
    TodoAllAreasTest() {
        data.StartNew();
        data.AddArea("Yard");
        AddJob(data, "attic", "Fan", -2);
        AddJob(data, "Yard", "Crane", 0);
        // 0xC4 is Ä in Windows-1252, as stored. On the command line the same area is given in
        // UTF-8 as "\xC3\x84re".
        AddJob(data, "\xC4re", "Heater", 1);
        AddJob(data, "Office", "Copier", 3);
        AddJob(data, "Zeta", "Boiler", 2);
        AddJob(data, "Field", "Tractor", 20);  // nothing due within three days
        AddJob(data, "Office", "Alarm", -1);
        path = Save(data, dir);
    }

    TempDir dir;
    maint::DataSet data;
    std::string path;
};

// List areas come in list order: Office, then Yard, which was added after the defaults. The rest
// follow sorted by byte: 'Z' (0x5A) < 'a' (0x61) < 0xC3. So the order is Zeta, attic, Äre.
TEST_F(TodoAllAreasTest, EachAreaWithAJobIsItsOwnListingListAreasFirstThenCardAreasByByte) {
    CliResult r = Todo(path, {"--all-areas"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // Field has cards but nothing due; the other list areas have no cards.
    const std::string expected = AreaText(path, "Office") + AreaText(path, "Yard") +
                                 AreaText(path, "Zeta") + AreaText(path, "attic") +
                                 AreaText(path, "\xC3\x84re");
    EXPECT_EQ(r.out, expected);
}

// With --days 0 only jobs due today or earlier count: attic -2, Office -1, Yard 0. With --days 20
// Field's job at 20 also appears, and it comes first as the first list area.
TEST_F(TodoAllAreasTest, TheHorizonDecidesWhichAreasAppear) {
    const struct {
        std::vector<std::string> days;
        std::vector<std::string> areas;
    } cases[] = {
        {{"--days", "0"}, {"Office", "Yard", "attic"}},
        {{"--days", "20"}, {"Field", "Office", "Yard", "Zeta", "attic", "\xC3\x84re"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.days[1]);
        std::vector<std::string> options = c.days;
        options.push_back("--all-areas");
        CliResult r = Todo(path, options);
        EXPECT_EQ(r.status, 0) << r.err;
        std::string expected;
        // Each single-area listing gets the same --days as the --all-areas run.
        for (const std::string& area : c.areas) expected += AreaText(path, area, c.days);
        EXPECT_EQ(r.out, expected);
    }
}

// Both jobs fall due in four days, past both the default horizon and 0, and Gone is not in the
// area list. The --output run must succeed and leave the output file empty.
TEST(TodoAllAreasEmptyTest, NoAreaWithAJobWritesNothingAndSucceeds) {
    TempDir dir;
    maint::DataSet data;
    data.StartNew();
    AddJob(data, "Office", "Copier", 4);
    AddJob(data, "Gone", "Lathe", 4);
    const std::string path = Save(data, dir);
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{"--all-areas"}, {"--all-areas", "--days", "0"}}) {
        CliResult r = Todo(path, options);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "");
    }
    const std::string output = dir.File("out.now");
    CliResult r = Todo(path, {"--all-areas", "--output", output});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(test::ReadFileBytes(output), "");
}

// On each horizon the job due on today+N is listed and the one due a day later is not. The default
// behaves as three days, and 3650 is the top of the accepted range. A job 400 days overdue is
// listed even with --days 0.
TEST(TodoHorizonTest, TodayPlusNIsDueAndTheDayAfterIsNot) {
    const struct {
        const char* days;  // nullptr: the default
        int due_in;
        bool listed;
    } cases[] = {
        {nullptr, 3, true},   {nullptr, 4, false},   {"0", 0, true},    {"0", 1, false},
        {"1", 1, true},       {"1", 2, false},       {"30", 30, true},  {"30", 31, false},
        {"3650", 3650, true}, {"3650", 3651, false}, {"0", -400, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.days ? c.days : "default") + ", due in " +
                     std::to_string(c.due_in));
        TempDir dir;
        maint::DataSet data;
        data.StartNew();
        AddJob(data, "Yard", "Crane", c.due_in);
        const std::string path = Save(data, dir);
        std::vector<std::string> days;
        // A nullptr leaves --days out, so the default horizon applies.
        if (c.days) days = {"--days", c.days};
        const std::string one = AreaText(path, "Yard", days);
        EXPECT_EQ(one.find("Crane") != std::string::npos, c.listed) << one;
        days.push_back("--all-areas");
        CliResult all = Todo(path, days);
        EXPECT_EQ(all.status, 0) << all.err;
        // Yard is the only area with a job. So --all-areas writes exactly the Yard listing, or
        // nothing when the job is outside the horizon.
        EXPECT_EQ(all.out, c.listed ? one : "");
    }
}

TEST_F(TodoAllAreasTest, OptionsThatDoNotFitExitWithTwo) {
    const std::vector<std::string> cases[] = {
        {"report", "todo", "--days", "-1", "--area", "Yard"},
        {"report", "todo", "--days", "3651", "--area", "Yard"},
        {"report", "todo", "--days", "99999", "--all-areas"},
        {"report", "todo", "--days", "1.5", "--all-areas"},
        {"report", "todo", "--days", "", "--all-areas"},
        {"report", "todo", "--days", "three", "--all-areas"},
        {"report", "todo", "--all-areas", "--area", "Yard"},
        {"report", "todo"},
        {"report", "inventory", "--all-areas"},
        {"report", "maintenance", "--area", "Yard", "--days", "5"},
        {"report", "spares", "--all-areas"},
    };
    // The arguments are taken by value, so appending the path does not change the case table.
    for (std::vector<std::string> args : cases) {
        SCOPED_TRACE(testing::PrintToString(args));
        args.push_back(path);
        CliResult r = RunCli(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err, "");
    }
}

// The message names the option, quotes the refused value and gives the accepted range.
TEST_F(TodoAllAreasTest, ARefusedDaysValueIsNamedWithTheRange) {
    CliResult r = Todo(path, {"--days", "3651", "--all-areas"});
    EXPECT_NE(r.err.find("--days: \"3651\" is not a whole number of days from 0 to 3650"),
              std::string::npos)
        << r.err;
}

}  // namespace
}  // namespace zore::cli
