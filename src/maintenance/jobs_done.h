// Marking maintenance jobs done: the new last and next dates of one row of
// a maintenance card, and the jobs due within a horizon, for the checklist
// and the command-line tool alike.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/dates.h"
#include "maintenance/data_set.h"
#include "maintenance/listings.h"

namespace zore::maint {

// The next date the maintenance card derives from a last date and an
// interval: the last date plus the interval's days. An interval that is not
// a whole number adds nothing; a last date the format cannot read gives the
// blank date of the format.
std::string NextDateText(std::string_view date_mask, std::string_view last_date,
                         std::string_view interval_days);

// What marking a job done changed: the row's dates before and after.
struct JobDone {
    std::size_t card_set = 0;
    std::size_t row = 0;
    std::string old_last, old_next;
    std::string new_last, new_next;
};

// Sets row `row` (0-4) of card set `card_set`'s maintenance card as done on
// `day`: its last date becomes `day` in the data set's date format and its
// next date follows from it as on the maintenance card. Nothing else of the
// card changes; the data set is marked changed. Nothing when the card set or
// row does not exist.
std::optional<JobDone> MarkJobDone(DataSet& data, std::size_t card_set, std::size_t row,
                                   DayNumber day);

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
