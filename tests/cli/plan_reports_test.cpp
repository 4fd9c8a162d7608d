// zore-cli report forecast, report reliability and export calendar: what
// they write from a set on disk, what they say about rows they cannot read,
// the UIDs of a calendar across a job done, and the options they refuse.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/files/byte_sink.h"
#include "maintenance/calendar.h"
#include "maintenance/forecast.h"
#include "maintenance/reliability.h"
#include "support/plan_fixture.h"
#include "support/run_cli.h"
#include "support/test_support.h"

namespace zore::cli {
namespace {

using test::CliResult;
using test::RunCli;
using test::TempDir;

// Each test gets its own temporary folder and a plan set written there. It is the shared plan
// fixture with repair card 2 replaced by a Yard crane card, so every command below reads the same
// bytes from disk.
class PlanReportsTest : public ::testing::Test {
  protected:
    PlanReportsTest() {
        test::FillPlanFixture(data);
        maint::RepairCard crane{.area = "Yard", .item = "Crane"};
        // This first repair's date reads as dd/mm/yy, so it is the only crane repair that counts:
        // 6 down hours on 05/03/24.
        crane.rows[0] = {.date = "05/03/24", .problem = "Rope", .down_hours = "6"};
        // "5/3/24" lacks the leading zeros, so the reliability report skips this row and names it
        // as "repair 2" on stderr.
        crane.rows[1] = {.date = "5/3/24", .problem = "Hook", .down_hours = "1"};
        data.ReplaceRepairCard(2, crane);
        // The path must be set before Write, which saves the set there for the CLI runs to load.
        data.set_data_set_path(path);
        EXPECT_TRUE(data.Write().ok());
    }
    TempDir dir;
    // This relies on dir being declared before path, because members are initialised in
    // declaration order and dir.File needs a live folder.
    const std::string path = dir.File("plan.zo1");
    maint::DataSet data;
};

TEST_F(PlanReportsTest, ForecastTextIsTheListingsAndUnreadNextDatesAreNamed) {
    CliResult r = RunCli(
        {"report", "forecast", path, "--area", "Hall", "--weeks", "2", "--today", "2024-03-15"});
    EXPECT_EQ(r.status, 0);
    // The expected text comes from the library itself, run on the same set. The test therefore
    // checks that the CLI passes the area, the two weeks and today's date through, and that it
    // prints the listing unchanged, for which test::PlanDay() must be 2024-03-15.
    maint::ListingModel model(data);
    const maint::Forecast forecast =
        maint::MakeForecast(model, "Hall", maint::PeriodOf(test::PlanDay(), 2));
    EXPECT_EQ(r.out, maint::ForecastText(data, forecast, "Hall"));
    // An unreadable next date (day 32) drops that row from the forecast but still ends with status
    // 0.
    EXPECT_EQ(
        r.err,
        "zore-cli: Lathe, row 3: next date \"32/03/24\" is not a date (dd/mm/yy); left out\n");
}

TEST_F(PlanReportsTest, ForecastCsvOfAllAreasGoesToTheOutputFile) {
    const std::string csv = dir.File("plan.csv");
    // With --output the CSV goes to the file and nothing goes to stdout. Rows end in CRLF.
    CliResult r = RunCli({"report", "forecast", path, "--all-areas", "--format", "csv", "--today",
                          "2024-03-15", "--weeks", "1", "--output", csv});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    // One week from 2024-03-15 reaches 2024-03-21, so the last row falls on the 20th. Within a
    // day, the rows appear here in area and then item order.
    EXPECT_EQ(test::ReadFileBytes(csv), std::string(maint::kForecastCsvHeader) +
                                            "\r\n"
                                            "2024-03-15,Hall,Lathe,LA-1,1,Filter,,yes\r\n"
                                            "2024-03-15,Hall,Press,PR-1,2,Belt,7,yes\r\n"
                                            "2024-03-15,Yard,Crane,CR-1,1,Ropes,14,no\r\n"
                                            "2024-03-16,Hall,Press,PR-1,4,Grease,,no\r\n"
                                            "2024-03-18,Hall,Press,PR-1,1,Oil,5,no\r\n"
                                            "2024-03-20,Hall,Press,PR-1,3,Paint,,no\r\n");
}

TEST_F(PlanReportsTest, CalendarUidsStayAndEventsMoveWhenAJobIsDone) {
    // --now fixes the DTSTAMP and SEQUENCE values, so both exports can be compared byte for byte.
    const auto calendar = [&](const std::string& now) {
        CliResult r = RunCli({"export", "calendar", path, "--area", "Hall", "--today", "2024-03-15",
                              "--weeks", "2", "--now", now});
        EXPECT_EQ(r.status, 0) << r.err;
        return r.out;
    };
    const std::string before = calendar("2024-03-15T08:00:00Z");
    // Marking Press row 2 (Belt, every 7 days) as done on 2024-03-15 moves its next date to
    // 2024-03-22.
    ASSERT_EQ(RunCli({"done", path, "--area", "Hall", "--item", "Press", "--row", "2", "--date",
                      "2024-03-15"})
                  .status,
              0);
    const std::string after = calendar("2024-03-15T09:00:00Z");
    // Between the two runs the UID stays the same. SEQUENCE grows by 763808400 - 763804800 = 3600,
    // the hour between the two --now moments. DTSTART moves by the 7-day interval.
    const std::string belt_before =
        "UID:PR_2D1.Press.2@zore\r\nDTSTAMP:20240315T080000Z\r\n"
        "SEQUENCE:763804800\r\nDTSTART;VALUE=DATE:20240315\r\n";
    const std::string belt_after =
        "UID:PR_2D1.Press.2@zore\r\nDTSTAMP:20240315T090000Z\r\n"
        "SEQUENCE:763808400\r\nDTSTART;VALUE=DATE:20240322\r\n";
    EXPECT_NE(before.find(belt_before), std::string::npos) << before;
    EXPECT_NE(after.find(belt_after), std::string::npos) << after;
    // Every UID line holds an '@', so equal counts show the done job kept its event instead of
    // adding or dropping one.
    EXPECT_EQ(std::count(before.begin(), before.end(), '@'),
              std::count(after.begin(), after.end(), '@'));
}

TEST_F(PlanReportsTest, ReliabilityCsvNamesTheRepairWhoseDateDoesNotRead) {
    CliResult r = RunCli({"report", "reliability", path, "--area", "Yard", "--format", "csv",
                          "--from", "2024-03-01", "--to", "2024-03-31"});
    EXPECT_EQ(r.status, 0);
    // Only repair 1 is counted. March has 31 days, or 744 hours, and (744 - 6) / 744 gives 99.19.
    EXPECT_EQ(r.out, std::string(maint::kReliabilityCsvHeader) +
                         "\r\n"
                         "Yard,Crane,CR-1,1,6,6.00,,99.19\r\n"
                         "Yard,TOTAL,,1,6,6.00,,99.19\r\n");
    EXPECT_EQ(r.err, "zore-cli: Crane, repair 2: date \"5/3/24\" is not a date (dd/mm/yy)\n");
}

TEST_F(PlanReportsTest, ReliabilityCoversTheLastTwelveMonthsUpToTodayByDefault) {
    // Without --from and --to, the period ends today and starts a year earlier. From 05/03/24 to
    // 04/03/25 that is 365 days, because 29/02/24 lies before the start. The crane repair on the
    // first day falls inside it.
    CliResult r = RunCli({"report", "reliability", path, "--all-areas", "--today", "2025-03-04"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("Period: 05/03/24 to 04/03/25, 365 days.\r\n"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find(" 1. Crane"), std::string::npos) << r.out;
}

// An unknown area is a data error, with status 1 rather than the usage status 2. Each of the three
// commands suggests the nearest known area.
TEST_F(PlanReportsTest, AnUnknownAreaIsNamed) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"report", "forecast", path, "--area", "Hal"},
          std::vector<std::string>{"report", "reliability", path, "--area", "Hal"},
          std::vector<std::string>{"export", "calendar", path, "--area", "Hal"}}) {
        CliResult r = RunCli(args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(
            r.err.find("no area \"Hal\" in the area list or on any card; the nearest: \"Hall\""),
            std::string::npos)
            << r.err;
    }
}

// Every case must fail as a usage error, with status 2, an empty stdout and its message somewhere
// in stderr. The cases cover missing and clashing options, options given to the wrong command, and
// values out of range.
TEST_F(PlanReportsTest, OptionsAmissAreUsageErrors) {
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"report", "forecast", path}, "the forecast listing needs --area AREA or --all-areas"},
        {{"report", "forecast", path, "--area", "Hall", "--weeks", "0"},
         "--weeks: \"0\" is not a whole number of weeks from 1 to 520"},
        {{"report", "forecast", path, "--area", "Hall", "--format", "pdf"},
         "--format: \"pdf\" is none of text, csv"},
        {{"report", "forecast", path, "--area", "Hall", "--days", "3"},
         "--days belongs to the todo listing"},
        {{"report", "forecast", path, "--area", "Hall", "--from", "2024-01-01"},
         "--from and --to belong to the downtime and reliability reports"},
        {{"report", "todo", path, "--area", "Hall", "--weeks", "2"},
         "--weeks belongs to the forecast report"},
        {{"report", "downtime", path, "--area", "Hall", "--format", "csv"},
         "--format belongs to the forecast and reliability reports"},
        {{"report", "reliability", path, "--area", "Hall", "--from", "2025-01-01", "--today",
          "2024-03-15"},
         "the period from 2025-01-01 to 2024-03-15 holds no day"},
        {{"export", "calendar", path}, "the calendar export needs --area AREA or --all-areas"},
        {{"export", "calendar", path, "--area", "Hall", "--all-areas"},
         "--area and --all-areas exclude each other"},
        {{"export", "calendar", path, "--area", "Hall", "--now", "2024-03-15"},
         "--now: \"2024-03-15\" is not a moment written YYYY-MM-DDThh:mm:ssZ (UTC)"},
        {{"export", "calendar", path, "--all-areas", "--bom"},
         "--bom and --iso-dates belong to the CSV exports"},
        {{"export", "inventory", path, "--weeks", "3"},
         "--area, --all-areas, --weeks, --today and --now belong to the calendar export"},
        {{"export", "ical", path}, "is none of inventory, maintenance, repairs, spares, calendar"},
    };
    for (const auto& c : cases) {
        // The trace names the failing case, since all cases share the same three expectations.
        SCOPED_TRACE(c.message);
        CliResult r = RunCli(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

}  // namespace
}  // namespace zore::cli
