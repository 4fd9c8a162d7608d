// Marking maintenance jobs done: the new last and next dates of one row of
// a maintenance card, and the jobs due within a horizon, for the checklist
// and the command-line tool alike.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/text/dates.h"
#include "maintenance/data_set.h"
#include "maintenance/listings.h"

namespace zore::maint {

// How a next date was derived.
enum class NextDateStatus {
    kDerived,     // the last date plus the interval (nothing when it is no whole number)
    kOutOfRange,  // the sum lies outside the years the date format can hold: the last date
    kNoLastDate,  // the last date does not read: the blank date of the format
};

struct NextDate {
    std::string text;
    NextDateStatus status = NextDateStatus::kDerived;
};

// The next date the maintenance card derives from a last date and an
// interval: the last date plus the interval's days. An interval that is not
// a whole number adds nothing, and neither does one that would take the date
// outside the years the date format can hold (two-digit years hold 1969 to
// 2068, four digits up to 3999): a date written there would read back as
// another day. A last date the format cannot read gives the blank date of
// the format. Any interval text is safe: the sum is made in a range that
// cannot overflow.
NextDate DeriveNextDate(std::string_view date_mask, std::string_view last_date,
                        std::string_view interval_days);

// The text of DeriveNextDate.
std::string NextDateText(std::string_view date_mask, std::string_view last_date,
                         std::string_view interval_days);

// "The next date of "ACTION" (LAST plus INTERVAL days) lies outside the years
// the date format MASK can hold; it stays LAST.", in the data's characters.
std::string NextDateOutOfRangeText(std::string_view action, std::string_view last_date,
                                   std::string_view interval_days, std::string_view date_mask);

// What marking a job done changed: the row's dates before and after.
struct JobDone {
    std::size_t card_set = 0;
    std::size_t row = 0;
    std::string old_last, old_next;
    std::string new_last, new_next;
    NextDateStatus next_status = NextDateStatus::kDerived;
};

// Sets row `row` (0-4) of card set `card_set`'s maintenance card as done on
// `day`: its last date becomes `day` in the data set's date format and its
// next date follows from it as on the maintenance card. Nothing else of the
// card changes; the data set is marked changed. Nothing when the card set or
// row does not exist.
std::optional<JobDone> MarkJobDone(DataSet& data, std::size_t card_set, std::size_t row,
                                   DayNumber day);

// NextDateOutOfRangeText of the job that `done` marked.
std::string NextDateOutOfRangeText(const DataSet& data, const JobDone& done);

// The jobs of one listing of kept next dates: the rest are counted.
inline constexpr std::size_t kKeptNextDatesListed = 20;

// What one box says of the jobs marked done whose next date the format
// cannot hold: NextDateOutOfRangeText for one job; for several, a heading
// and a line per job (`ITEM: "ACTION" (LAST plus INTERVAL days)`), the first
// kKeptNextDatesListed, then "and N more.". In the data's characters.
std::string NextDatesKeptText(const DataSet& data, const std::vector<JobDone>& kept);

// One job of the checklist: a row of a card set's maintenance card.
struct DueJob {
    std::size_t card_set = 0;
    std::size_t row = 0;
    bool overdue = false;
};

// The areas that hold card sets, in listing order: those of the area list
// in its order, then the ones only cards still name, byte by byte.
std::vector<std::string> AreasInListingOrder(const DataSet& data);

// The jobs due by `today` + `days_ahead` (both included) or overdue, of
// `area`, or of every area in listing order when there is none; within an
// area by the order of its listings, rows top to bottom.
std::vector<DueJob> DueJobs(const ListingModel& model, std::optional<std::string_view> area,
                            DayNumber today, int days_ahead);

}  // namespace zore::maint
