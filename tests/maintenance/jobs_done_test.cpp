/*
 * Checks the date arithmetic behind finished jobs and the listing of jobs due. NextDateText and
 * DeriveNextDate add an interval of days to a last date written in a date mask. Table cases cover
 * leap days, year ends, intervals that are not whole numbers or are too large, and the year range
 * each mask width holds. MarkJobDone is checked to change a single maintenance row and to report
 * its old and new dates, and DueJobs for its horizon, overdue marks and area order. SetOf builds
 * each set from scratch with only the areas given, so every order depends on the test's own lists.
 */
#include "maintenance/jobs_done.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace zore::maint {
namespace {

DayNumber Day(int d, int m, int y) {
    return ToDayNumber(d, m, y);
}

struct NextDateCase {
    const char* mask;
    const char* last;
    const char* interval;
    const char* next;
};

class NextDateTest : public testing::TestWithParam<NextDateCase> {};

TEST_P(NextDateTest, AddsTheIntervalToTheLastDate) {
    const NextDateCase& c = GetParam();
    EXPECT_EQ(NextDateText(c.mask, c.last, c.interval), c.next);
}

// 28/02/00 plus 1 gives 29/02/00, so year 00 reads as a leap year, and 30/12/68 plus 1 reaches the
// window's last day. 12-31-93 plus 30 in a month-first mask crosses into 94. An empty, fractional
// or worded interval leaves the next date at the last one, and -5 counts back five days.
INSTANTIATE_TEST_SUITE_P(Intervals, NextDateTest,
                         testing::Values(NextDateCase{"dd/mm/yy", "28/02/00", "1", "29/02/00"},
                                         NextDateCase{"dd/mm/yy", "30/12/68", "1", "31/12/68"},
                                         NextDateCase{"mm-dd-yy", "12-31-93", "30", "01-30-94"},
                                         NextDateCase{"dd/mm/yy", "15/06/93", "", "15/06/93"},
                                         NextDateCase{"dd/mm/yy", "15/06/93", "2.5", "15/06/93"},
                                         NextDateCase{"dd/mm/yy", "15/06/93", "weekly", "15/06/93"},
                                         NextDateCase{"dd/mm/yy", "15/06/93", "-5", "10/06/93"}));

struct DeriveCase {
    std::string mask, last, interval;
    std::string next;
    NextDateStatus status;
};

class DeriveNextDateTest : public testing::TestWithParam<DeriveCase> {};

// Any interval text is added without overflow; a next date that the format
// cannot hold, as it would read back as another day, stays the last date.
TEST_P(DeriveNextDateTest, WritesOnlyADateTheFormatReadsBack) {
    const DeriveCase& c = GetParam();
    // Text and status come back together, so a caller can tell a date kept because it was out of
    // range from one that was derived.
    const NextDate next = DeriveNextDate(c.mask, c.last, c.interval);
    EXPECT_EQ(next.text, c.next);
    EXPECT_EQ(next.status, c.status);
}

// Thirty nines, more than any 64-bit integer can hold.
const std::string kNines(30, '9');

// Too-large intervals of every form stay out of range, including the 64-bit and 32-bit limits. The
// two-digit window, 1969 to 2068, spans 100 years with 25 leap years, 36525 days, so 01/01/69 plus
// 36524 lands on its last day, 31/12/68, and plus 36525 is refused. An unreadable last date gives
// the blanked mask and kNoLastDate. The final interval, ending in x, is not a whole number and
// keeps status kDerived.
INSTANTIATE_TEST_SUITE_P(
    Ranges, DeriveNextDateTest,
    testing::Values(
        DeriveCase{"dd/mm/yy", "15/06/93", kNines, "15/06/93", NextDateStatus::kOutOfRange},
        DeriveCase{"dd/mm/yy", "15/06/93", "-" + kNines, "15/06/93", NextDateStatus::kOutOfRange},
        DeriveCase{"dd/mm/yy", "15/06/93", " 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 ", "15/06/93",
                   NextDateStatus::kOutOfRange},
        DeriveCase{"dd/mm/yy", "15/06/93", "$FFFFFFFFFFFFFFFFFFFF", "15/06/93",
                   NextDateStatus::kOutOfRange},
        DeriveCase{"dd/mm/yy", "15/06/93", "9223372036854775807", "15/06/93",
                   NextDateStatus::kOutOfRange},
        DeriveCase{"dd/mm/yy", "15/06/93", "-9223372036854775808", "15/06/93",
                   NextDateStatus::kOutOfRange},
        DeriveCase{"dd/mm/yy", "15/06/93", "2147483647", "15/06/93", NextDateStatus::kOutOfRange},
        // Two-digit years hold 1969 to 2068.
        DeriveCase{"dd/mm/yy", "31/12/68", "1", "31/12/68", NextDateStatus::kOutOfRange},
        DeriveCase{"dd/mm/yy", "01/01/69", "-1", "01/01/69", NextDateStatus::kOutOfRange},
        DeriveCase{"dd/mm/yy", "01/01/69", "36524", "31/12/68", NextDateStatus::kDerived},
        DeriveCase{"dd/mm/yy", "01/01/69", "36525", "01/01/69", NextDateStatus::kOutOfRange},
        DeriveCase{"yy-mm-dd", "68-12-30", "1", "68-12-31", NextDateStatus::kDerived},
        // Four-digit years hold 1600 to 3999.
        DeriveCase{"dd/mm/yyyy", "30/12/3999", "1", "31/12/3999", NextDateStatus::kDerived},
        DeriveCase{"dd/mm/yyyy", "31/12/3999", "1", "31/12/3999", NextDateStatus::kOutOfRange},
        DeriveCase{"dd/mm/yyyy", "01/01/2000", "730000", "03/09/3998", NextDateStatus::kDerived},
        DeriveCase{"dd/mm/yyyy", "01/01/2000", "3000000", "01/01/2000",
                   NextDateStatus::kOutOfRange},
        DeriveCase{"dd/mm/yyyy", "01/01/1600", "-1", "01/01/1600", NextDateStatus::kOutOfRange},
        DeriveCase{"dd/mm/yyyy", "02/01/1600", "-1", "01/01/1600", NextDateStatus::kDerived},
        // A year beyond what the format reads is no last date at all.
        DeriveCase{"dd/mm/yyyy", "31/12/9999", "1", "  /  /    ", NextDateStatus::kNoLastDate},
        DeriveCase{"dd/mm/yy", "not a date", "5", "  /  /  ", NextDateStatus::kNoLastDate},
        // An interval that is no whole number adds nothing.
        DeriveCase{"dd/mm/yy", "15/06/93", "9" + kNines + "x", "15/06/93",
                   NextDateStatus::kDerived}));

// The message quotes the job, the last date, the interval as typed and the mask, and names the
// date that stays.
TEST(NextDateMessageTest, NamesTheJobTheSumAndTheDateThatStays) {
    EXPECT_EQ(NextDateOutOfRangeText("Oil", "15/06/93", kNines, "dd/mm/yy"),
              "The next date of \"Oil\" (15/06/93 plus " + kNines +
                  " days) lies outside the years the date format dd/mm/yy can hold; it stays "
                  "15/06/93.");
}

InventoryCard Inventory(const std::string& area, const std::string& item) {
    InventoryCard card;
    card.area = area;
    card.item = item;
    card.inventory_code = "C-" + item;
    return card;
}

// One card set per entry: its area and item, with rows of actions whose
// next dates are given.
struct SetSpec {
    std::string area, item;
    std::vector<std::string> next_dates;
};

// Every default area from StartNew is deleted first, so only the listed areas exist, though card
// sets may still name areas missing from the list. Each row k gets action Job k+1, a 10-day
// interval and last date 01/01/93.
DataSet SetOf(const std::vector<std::string>& areas, const std::vector<SetSpec>& sets) {
    DataSet data;
    data.StartNew();
    for (const auto& area : std::vector<std::string>(kDefaultAreas, std::end(kDefaultAreas)))
        data.DeleteArea(area);
    for (const auto& area : areas) data.AddArea(area);
    for (const SetSpec& s : sets) {
        MaintenanceCard card{.area = s.area, .item = s.item};
        for (std::size_t k = 0; k < s.next_dates.size(); ++k)
            card.rows[k] = {.action = "Job " + std::to_string(k + 1),
                            .interval_days = "10",
                            .last_date = "01/01/93",
                            .next_date = s.next_dates[k]};
        data.AddCardSet(Inventory(s.area, s.item), card,
                        RepairCard{.area = s.area, .item = s.item});
    }
    return data;
}

TEST(MarkJobDoneTest, SetsLastAndNextOfThatRowOnly) {
    DataSet data = SetOf({"Office"}, {{"Office", "Lift", {"05/01/93", "20/01/93"}}});
    // Clearing the flag first lets the later true prove that MarkJobDone set it.
    data.set_changed_flag(false);
    const MaintenanceCard before = data.maintenance()[0];
    // Row 1 is done on 25/01/93: last becomes that day and next becomes 25/01/93 plus 10 days,
    // 04/02/93, while the old values come back as they were.
    std::optional<JobDone> done = MarkJobDone(data, 0, 1, Day(25, 1, 1993));
    ASSERT_TRUE(done);
    EXPECT_EQ(done->old_last, "01/01/93");
    EXPECT_EQ(done->old_next, "20/01/93");
    EXPECT_EQ(done->new_last, "25/01/93");
    EXPECT_EQ(done->new_next, "04/02/93");
    EXPECT_TRUE(data.changed_flag());
    MaintenanceCard expected = before;
    expected.rows[1].last_date = "25/01/93";
    expected.rows[1].next_date = "04/02/93";
    const MaintenanceCard& after = data.maintenance()[0];
    // Every row is compared, so row 0 must keep its dates and only row 1 may change.
    for (std::size_t k = 0; k < kCardRows; ++k) {
        EXPECT_EQ(after.rows[k].action, expected.rows[k].action);
        EXPECT_EQ(after.rows[k].interval_days, expected.rows[k].interval_days);
        EXPECT_EQ(after.rows[k].last_date, expected.rows[k].last_date) << k;
        EXPECT_EQ(after.rows[k].next_date, expected.rows[k].next_date) << k;
    }
    // The set's column view sees the new last date too, in row 1's last-date column for card set
    // 0.
    EXPECT_EQ(data.maintenance_columns()[RowColumn(1, kLastDate)][0], "25/01/93");
}

TEST(MarkJobDoneTest, AnIntervalBeyondTheDateFormatLeavesTheNextDateAtTheLastAndSaysSo) {
    DataSet data = SetOf({"Office"}, {{"Office", "Lift", {"05/01/93", "20/01/93"}}});
    MaintenanceCard card = data.maintenance()[0];
    card.rows[1].interval_days = kNines;
    ASSERT_TRUE(data.ReplaceMaintenanceCard(0, std::move(card)));
    const std::optional<JobDone> done = MarkJobDone(data, 0, 1, Day(25, 1, 1993));
    ASSERT_TRUE(done);
    EXPECT_EQ(done->new_last, "25/01/93");
    EXPECT_EQ(done->new_next, "25/01/93");
    EXPECT_EQ(done->next_status, NextDateStatus::kOutOfRange);
    EXPECT_EQ(data.maintenance()[0].rows[1].next_date, "25/01/93");
    // This overload takes the job's action, Job 2, from the set and everything else from the
    // result.
    EXPECT_EQ(NextDateOutOfRangeText(data, *done),
              "The next date of \"Job 2\" (25/01/93 plus " + kNines +
                  " days) lies outside the years the date format dd/mm/yy can hold; it stays "
                  "25/01/93.");
}

TEST(MarkJobDoneTest, RefusesACardSetOrRowThatDoesNotExist) {
    DataSet data = SetOf({"Office"}, {{"Office", "Lift", {"05/01/93"}}});
    data.set_changed_flag(false);
    // Card set 1 and row kCardRows are each one past the end; both are refused and the flag stays
    // clear.
    EXPECT_FALSE(MarkJobDone(data, 1, 0, Day(1, 1, 1993)));
    EXPECT_FALSE(MarkJobDone(data, 0, kCardRows, Day(1, 1, 1993)));
    EXPECT_FALSE(data.changed_flag());
}

struct DueCase {
    const char* name;
    int days_ahead;
    std::vector<std::pair<std::size_t, std::size_t>> jobs;  // card set, row
};

class DueJobsHorizonTest : public testing::TestWithParam<DueCase> {};

// Today is 10/01/93: rows fall due yesterday, today, in 3 and 4 days, one
// unreadable, one empty.
TEST_P(DueJobsHorizonTest, IncludesTodayPlusNButNotOneMore) {
    const DueCase& c = GetParam();
    DataSet data =
        SetOf({"Office"}, {{"Office", "Lift", {"09/01/93", "10/01/93", "13/01/93", "14/01/93"}},
                           {"Office", "Boiler", {"xx/01/93", ""}}});
    ListingModel model(data);
    std::vector<std::pair<std::size_t, std::size_t>> got;
    for (const DueJob& job : DueJobs(model, "Office", Day(10, 1, 1993), c.days_ahead))
        got.emplace_back(job.card_set, job.row);
    EXPECT_EQ(got, c.jobs);
}

// Boiler comes before Lift, since items go by name. Its unreadable row is listed at every horizon,
// while its empty row never is. 0 days ahead gives yesterday and today, 3 adds 13/01 and 4 adds
// 14/01.
INSTANTIATE_TEST_SUITE_P(Horizons, DueJobsHorizonTest,
                         testing::Values(DueCase{"none", 0, {{1, 0}, {0, 0}, {0, 1}}},
                                         DueCase{"three", 3, {{1, 0}, {0, 0}, {0, 1}, {0, 2}}},
                                         DueCase{
                                             "four", 4, {{1, 0}, {0, 0}, {0, 1}, {0, 2}, {0, 3}}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DueJobsTest, MarksOverdueRows) {
    DataSet data = SetOf({"Office"}, {{"Office", "Lift", {"09/01/93", "10/01/93"}}});
    ListingModel model(data);
    auto jobs = DueJobs(model, "Office", Day(10, 1, 1993), 3);
    ASSERT_EQ(jobs.size(), 2u);
    // 09/01 lies before today and is overdue; 10/01 is due today but not overdue.
    EXPECT_TRUE(jobs[0].overdue);
    EXPECT_FALSE(jobs[1].overdue);
}

TEST(DueJobsTest, AllAreasFollowTheAreaListThenAreasOnlyCardsName) {
    DataSet data = SetOf({"Yard", "Hall"}, {{"Zeta", "A", {"01/01/93"}},
                                            {"Hall", "B", {"01/01/93"}},
                                            {"Beta", "C", {"01/01/93"}},
                                            {"Yard", "D", {"01/01/93"}},
                                            {"Hall", "E", {"31/12/99"}}});
    // Hall comes before Yard although it was added after it, as the area list keeps them. Beta and
    // Zeta, named only by cards, follow by name.
    EXPECT_EQ(AreasInListingOrder(data),
              (std::vector<std::string>{"Hall", "Yard", "Beta", "Zeta"}));
    ListingModel model(data);
    std::vector<std::size_t> sets;
    for (const DueJob& job : DueJobs(model, std::nullopt, Day(10, 1, 1993), 3))
        sets.push_back(job.card_set);
    // Set 4 falls due 31/12/99, beyond the horizon, and is missing. The rest follow their areas:
    // Hall's B, Yard's D, Beta's C, Zeta's A.
    EXPECT_EQ(sets, (std::vector<std::size_t>{1, 3, 2, 0}));
}

}  // namespace
}  // namespace zore::maint
