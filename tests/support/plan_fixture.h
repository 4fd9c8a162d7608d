// Data sets for the forecast, the calendar and the reliability figures: a
// small one whose every occurrence is worked out by hand in the tests, and
// random ones made from a seed.
#pragma once

#include <cstddef>
#include <random>
#include <string>

#include "common/text/dates.h"
#include "maintenance/data_set.h"

namespace zore::test {

// The day the plans are made: Friday 15/03/24, in ISO week 11.
inline DayNumber PlanDay() {
    return ToDayNumber(15, 3, 2024);
}

// Areas Hall and Yard. Hall holds Press (listed second) and Lathe; Yard
// holds Crane. With two weeks from 15/03/24 (to 28/03/24):
//   Press  Oil     every 5 days from 18/03       18, 23, 28/03
//   Press  Belt    every 7, overdue since 08/03  15/03 (overdue), 22/03
//   Press  Paint   no interval, 20/03            20/03
//   Press  Grease  interval 0, 16/03             16/03
//   Press  Check   every day from 29/03          none: after the horizon
//   Lathe  Filter  interval "abc", overdue       15/03 (overdue)
//   Lathe  (no action), 16/03                    none
//   Lathe  Level   next date 32/03/24            none: left out, named
//   Crane  Ropes   every 14 from 15/03           15/03 (not overdue)
inline void FillPlanFixture(maint::DataSet& data) {
    data.AddArea("Hall");
    data.AddArea("Yard");
    maint::MaintenanceCard press{.area = "Hall", .item = "Press"};
    press.rows[0] = {
        .action = "Oil", .interval_days = "5", .last_date = "13/03/24", .next_date = "18/03/24"};
    press.rows[1] = {
        .action = "Belt", .interval_days = "7", .last_date = "01/03/24", .next_date = "08/03/24"};
    press.rows[2] = {.action = "Paint", .next_date = "20/03/24"};
    press.rows[3] = {.action = "Grease", .interval_days = "0", .next_date = "16/03/24"};
    press.rows[4] = {.action = "Check", .interval_days = "1", .next_date = "29/03/24"};
    data.AddCardSet({.area = "Hall", .item = "Press", .inventory_code = "PR-1"}, press,
                    {.area = "Hall", .item = "Press"});
    maint::MaintenanceCard lathe{.area = "Hall", .item = "Lathe"};
    lathe.rows[0] = {.action = "Filter", .interval_days = "abc", .next_date = "01/03/24"};
    lathe.rows[1] = {.interval_days = "7", .next_date = "16/03/24"};
    lathe.rows[2] = {.action = "Level", .interval_days = " 10 ", .next_date = "32/03/24"};
    data.AddCardSet({.area = "Hall", .item = "Lathe", .inventory_code = "LA-1"}, lathe,
                    {.area = "Hall", .item = "Lathe"});
    maint::MaintenanceCard crane{.area = "Yard", .item = "Crane"};
    crane.rows[0] = {.action = "Ropes", .interval_days = "14", .next_date = "15/03/24"};
    data.AddCardSet({.area = "Yard", .item = "Crane", .inventory_code = "CR-1"}, crane,
                    {.area = "Yard", .item = "Crane"});
}

// A random data set of `cards` card sets in four areas: texts with the bytes
// a calendar must escape or fold (commas, semicolons, backslashes,
// Windows-1252 letters, line breaks, long names), intervals of every kind, next dates
// from 200 days before `today` to 120 days after it, some not dates at all.
inline void FillRandomPlanSet(maint::DataSet& data, unsigned seed, std::size_t cards,
                              DayNumber today) {
    std::mt19937 random(seed);
    const auto pick = [&random](std::size_t n) {
        return static_cast<std::size_t>(random() % static_cast<unsigned>(n));
    };
    static const char* const kAreas[] = {"Hall", "Yard", "Caf\xE9", "Line; 2"};
    static const char* const kWords[] = {"Pump",
                                         "M\xFChle",
                                         "oil, filter",
                                         "a\\b",
                                         "Belt;",
                                         "\x80",
                                         "Kessel",
                                         "Gr\xFC\xDF"
                                         "e",
                                         "valve",
                                         "two\r\nlines"};
    const auto text = [&](std::size_t max_length) {
        std::string out;
        const std::size_t words = 1 + pick(6);
        for (std::size_t w = 0; w < words; ++w) {
            if (w != 0) out += ' ';
            out += kWords[pick(std::size(kWords))];
        }
        return out.substr(0, max_length);
    };
    static const char* const kIntervals[] = {"",   "0",   "1",   "7",   "30",
                                             "90", "365", "abc", " 14", "-3"};
    for (std::size_t i = 0; i < cards; ++i) {
        const std::string area = kAreas[pick(std::size(kAreas))];
        const std::string item = text(35);
        maint::MaintenanceCard jobs{.area = area, .item = item};
        for (auto& row : jobs.rows) {
            if (pick(5) == 0) continue;
            const DayNumber next = today - 200 + static_cast<DayNumber>(pick(321));
            row = {.action = text(22),
                   .interval_days = kIntervals[pick(std::size(kIntervals))],
                   .last_date = DayNumberToText("dd/mm/yy", next - 30),
                   .next_date = pick(20) == 0 ? "99/99/99" : DayNumberToText("dd/mm/yy", next)};
        }
        const std::string code = pick(4) == 0 ? "" : "C-" + std::to_string(pick(cards));
        data.AddCardSet({.area = area, .item = item, .inventory_code = code}, jobs,
                        {.area = area, .item = item});
    }
}

}  // namespace zore::test
