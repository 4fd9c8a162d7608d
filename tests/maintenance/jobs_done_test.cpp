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

INSTANTIATE_TEST_SUITE_P(Intervals, NextDateTest,
                         testing::Values(NextDateCase{"dd/mm/yy", "28/02/00", "1", "29/02/00"},
                                         NextDateCase{"dd/mm/yy", "31/12/68", "1", "01/01/69"},
                                         NextDateCase{"mm-dd-yy", "12-31-93", "30", "01-30-94"},
                                         NextDateCase{"dd/mm/yy", "15/06/93", "", "15/06/93"},
                                         NextDateCase{"dd/mm/yy", "15/06/93", "2.5", "15/06/93"},
                                         NextDateCase{"dd/mm/yy", "15/06/93", "weekly", "15/06/93"},
                                         NextDateCase{"dd/mm/yy", "15/06/93", "-5", "10/06/93"}));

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
    data.set_changed_flag(false);
    const MaintenanceCard before = data.maintenance()[0];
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
    for (std::size_t k = 0; k < kCardRows; ++k) {
        EXPECT_EQ(after.rows[k].action, expected.rows[k].action);
        EXPECT_EQ(after.rows[k].interval_days, expected.rows[k].interval_days);
        EXPECT_EQ(after.rows[k].last_date, expected.rows[k].last_date) << k;
        EXPECT_EQ(after.rows[k].next_date, expected.rows[k].next_date) << k;
    }
    EXPECT_EQ(data.maintenance_columns()[RowColumn(1, kLastDate)][0], "25/01/93");
}

TEST(MarkJobDoneTest, RefusesACardSetOrRowThatDoesNotExist) {
    DataSet data = SetOf({"Office"}, {{"Office", "Lift", {"05/01/93"}}});
    data.set_changed_flag(false);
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
    EXPECT_TRUE(jobs[0].overdue);
    EXPECT_FALSE(jobs[1].overdue);
}

TEST(DueJobsTest, AllAreasFollowTheAreaListThenAreasOnlyCardsName) {
    DataSet data = SetOf({"Yard", "Hall"}, {{"Zeta", "A", {"01/01/93"}},
                                            {"Hall", "B", {"01/01/93"}},
                                            {"Beta", "C", {"01/01/93"}},
                                            {"Yard", "D", {"01/01/93"}},
                                            {"Hall", "E", {"31/12/99"}}});
    EXPECT_EQ(AreasInListingOrder(data),
              (std::vector<std::string>{"Hall", "Yard", "Beta", "Zeta"}));
    ListingModel model(data);
    std::vector<std::size_t> sets;
    for (const DueJob& job : DueJobs(model, std::nullopt, Day(10, 1, 1993), 3))
        sets.push_back(job.card_set);
    EXPECT_EQ(sets, (std::vector<std::size_t>{1, 3, 2, 0}));
}

}  // namespace
}  // namespace zore::maint
