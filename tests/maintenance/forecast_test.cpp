// The forecast: which jobs fall on which days, worked out by hand on a small
// set, the ISO weeks of its text, and the numbers it reads.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/files/byte_sink.h"
#include "maintenance/forecast.h"
#include "support/plan_fixture.h"

namespace zore::maint {
namespace {

// Returns n spaces, used to pad the expected report columns; for example, "Item" plus 32 spaces
// makes a 36-character item column.
std::string S(int n) {
    return std::string(static_cast<std::size_t>(n), ' ');
}

// Ends every line, the last included, with CRLF, as the writers under test do.
std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += line + "\r\n";
    return text;
}

class ForecastTest : public ::testing::Test {
  protected:
    // Each test gets a fresh DataSet filled from the shared plan fixture.
    ForecastTest() { test::FillPlanFixture(data); }
    // Forecasts from test::PlanDay for the given number of weeks, where no area means all areas,
    // and returns the CSV written into a string sink.
    std::string Csv(std::optional<std::string_view> area, int weeks) {
        ListingModel model(data);
        StringSink sink;
        WriteForecastCsv(data, MakeForecast(model, area, PeriodOf(test::PlanDay(), weeks)), sink);
        return sink.Take();
    }
    DataSet data;
};

// Two weeks from 15/03/24 end on 28/03/24, so Oil every 5 days falls on 18, 23 and 28/03, while
// Ropes every 14 days falls only on 15/03; the rows marked yes are the ones the text report stars
// as overdue.
TEST_F(ForecastTest, EveryOccurrenceOfAllAreasByDayThenAreaItemAndRow) {
    EXPECT_EQ(Csv(std::nullopt, 2), Lines({
                                        std::string(kForecastCsvHeader),
                                        "2024-03-15,Hall,Lathe,LA-1,1,Filter,,yes",
                                        "2024-03-15,Hall,Press,PR-1,2,Belt,7,yes",
                                        "2024-03-15,Yard,Crane,CR-1,1,Ropes,14,no",
                                        "2024-03-16,Hall,Press,PR-1,4,Grease,,no",
                                        "2024-03-18,Hall,Press,PR-1,1,Oil,5,no",
                                        "2024-03-20,Hall,Press,PR-1,3,Paint,,no",
                                        "2024-03-22,Hall,Press,PR-1,2,Belt,7,no",
                                        "2024-03-23,Hall,Press,PR-1,1,Oil,5,no",
                                        "2024-03-28,Hall,Press,PR-1,1,Oil,5,no",
                                    }));
}

// One week runs from 15/03/24 to 15 + 6 = 21/03/24.
TEST_F(ForecastTest, OneWeekEndsOnTheSixthDayAfterToday) {
    // Horizon 21/03/24: Belt's second time (22/03) and Oil's (23/03) fall outside.
    EXPECT_EQ(Csv("Yard", 1),
              Lines({std::string(kForecastCsvHeader), "2024-03-15,Yard,Crane,CR-1,1,Ropes,14,no"}));
    // Hall's Paint on 20/03 is inside the one-week horizon and Belt's 22/03 is not.
    const std::string hall = Csv("Hall", 1);
    EXPECT_EQ(hall.find("2024-03-22"), std::string::npos);
    EXPECT_NE(hall.find("2024-03-20,Hall,Press,PR-1,3,Paint,,no"), std::string::npos);
}

// The Lathe's Level row does not appear in the CSV; instead it is the only entry in unread, named
// by card and row index.
TEST_F(ForecastTest, ARowWhoseNextDateDoesNotReadIsNamedNotProjected) {
    ListingModel model(data);
    const Forecast forecast = MakeForecast(model, std::nullopt, PeriodOf(test::PlanDay(), 2));
    ASSERT_EQ(forecast.unread.size(), 1u);
    EXPECT_EQ(forecast.unread[0].card, 1u);  // Lathe
    EXPECT_EQ(forecast.unread[0].row, 2u);   // Level
}

// Weeks are headed by their ISO number and Monday even when the period starts midweek, counts use
// "job" for one and "jobs" otherwise, and the overdue star takes the column just before the area.
TEST_F(ForecastTest, TextGivesEachIsoWeekItsMondayTheJobsPerAreaAndTheJobs) {
    ListingModel model(data);
    const Forecast forecast = MakeForecast(model, "Hall", PeriodOf(test::PlanDay(), 2));
    const std::string heads = "Date      Area       Item" + S(32) + "Action";
    EXPECT_EQ(ForecastText(data, forecast, "Hall"),
              Lines({
                  "",
                  "Maintenance forecast - Area: Hall" + S(31) + "Date: 15/03/24",
                  S(62) + "* = Overdue",
                  heads,
                  std::string(80, '-'),
                  "",
                  "Week 11, Monday 11/03/24: 3 jobs",
                  "  Hall: 3",
                  "15/03/24 *Hall       Lathe" + S(31) + "Filter",
                  "15/03/24 *Hall       Press" + S(31) + "Belt",
                  "16/03/24  Hall       Press" + S(31) + "Grease",
                  "",
                  "Week 12, Monday 18/03/24: 4 jobs",
                  "  Hall: 4",
                  "18/03/24  Hall       Press" + S(31) + "Oil",
                  "20/03/24  Hall       Press" + S(31) + "Paint",
                  "22/03/24  Hall       Press" + S(31) + "Belt",
                  "23/03/24  Hall       Press" + S(31) + "Oil",
                  "",
                  "Week 13, Monday 25/03/24: 1 job",
                  "  Hall: 1",
                  "28/03/24  Hall       Press" + S(31) + "Oil",
              }));
}

TEST_F(ForecastTest, AWeekWithoutJobsSaysSo) {
    ListingModel model(data);
    // From Monday 18/03/24, three weeks, in Yard: the crane's next date 15/03
    // is overdue then, so its ropes fall on 18/03 and 14 days later, 01/04.
    const Forecast forecast = MakeForecast(model, "Yard", PeriodOf(ToDayNumber(18, 3, 2024), 3));
    // Yard alone is asked for, so each week's per-area lines hold at most Yard.
    const std::string text = ForecastText(data, forecast, "Yard");
    EXPECT_NE(text.find("Week 12, Monday 18/03/24: 1 job\r\n  Yard: 1\r\n18/03/24 *Yard"),
              std::string::npos)
        << text;
    // An empty week prints "no jobs" with no area lines and goes straight to a blank line and the
    // next week.
    EXPECT_NE(text.find("Week 13, Monday 25/03/24: no jobs\r\n\r\nWeek 14, Monday 01/04/24: 1 job"),
              std::string::npos)
        << text;
}

// Both readers accept whole numbers with surrounding spaces and reject zero, negatives, empty
// text, trailing letters and overflow; only the week reader stops at 520, so 521 reads as an
// interval but not as weeks.
TEST(ForecastNumbers, IntervalsAndWeeksReadOnlyAsWholeNumbersInRange) {
    const struct {
        std::string text;
        std::optional<int> interval;
        std::optional<int> weeks;
    } cases[] = {
        {"7", 7, 7},
        {" 14 ", 14, 14},
        {"0", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {"abc", std::nullopt, std::nullopt},
        {"-3", std::nullopt, std::nullopt},
        {"2w", std::nullopt, std::nullopt},
        {"520", 520, 520},
        {"521", 521, std::nullopt},
        {"99999999999", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ReadIntervalDays(c.text), c.interval);
        EXPECT_EQ(ReadForecastWeeks(c.text), c.weeks);
    }
}

// ISO weeks start on Monday, and week 1 is the one holding the year's first Thursday, so 3/1/2021,
// a Sunday, is in 2020's week 53, and 1/1/2026, a Thursday, is in week 1 with its Monday in 2025.
TEST(ForecastWeeks, IsoWeekNumbersAndMondaysAcrossYearEnds) {
    const struct {
        DayNumber day;
        int number;
        DayNumber monday;
    } cases[] = {
        {ToDayNumber(15, 3, 2024), 11, ToDayNumber(11, 3, 2024)},
        {ToDayNumber(18, 12, 2026), 51, ToDayNumber(14, 12, 2026)},
        {ToDayNumber(3, 1, 2021), 53, ToDayNumber(28, 12, 2020)},   // a Sunday of 2020's week 53
        {ToDayNumber(30, 12, 2024), 1, ToDayNumber(30, 12, 2024)},  // week 1 of 2025
        {ToDayNumber(1, 1, 2026), 1, ToDayNumber(29, 12, 2025)},
    };
    for (const auto& c : cases) {
        // The trace prints each case as an ISO date, so a failing case is named by its day.
        SCOPED_TRACE(FormatIsoDate(FromDayNumber(c.day)));
        EXPECT_EQ(IsoWeekOf(c.day).number, c.number);
        EXPECT_EQ(IsoWeekOf(c.day).monday, c.monday);
    }
}

}  // namespace
}  // namespace zore::maint
