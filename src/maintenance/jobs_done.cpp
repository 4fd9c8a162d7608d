/*
 * Finds the jobs that are due, derives each job's next date from its last date and interval, and
 * marks jobs done on a data set. DueJobs walks the areas in the order AreasInListingOrder gives.
 * Within each area it takes the model's rows and every row of each maintenance card, keeping those
 * that DueState reports due. MarkJobDone and DeriveNextDate share AddDays, which accepts a next
 * date only if the set's date mask writes it and reads it back unchanged. When it does not, the
 * next date stays the last date, and the texts built here explain why.
 */
#include "maintenance/jobs_done.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace zore::maint {

namespace {

// Further than any two dates the formats can hold lie apart (1600 to 9999
// is under 3.1 million days); an interval is cut to it before it is added,
// so the sum of a day and any interval fits 64 bits with room to spare.
constexpr std::int64_t kFurthestInterval = 10'000'000;

// The day `days` after `day`; nothing when that is no day the mask can
// write and read back as the same day (beyond 3999, or outside 1969 to 2068
// under a two-digit year).
std::optional<DayNumber> AddDays(std::string_view mask, DayNumber day, long days) {
    // An interval of 12 billion days is cut to 10 million, so day plus step stays small in 64
    // bits.
    const std::int64_t step = std::clamp<std::int64_t>(days, -kFurthestInterval, kFurthestInterval);
    const std::int64_t sum = std::int64_t{day} + step;
    // Negative sums, and sums beyond DayNumber's range, have no day to cast to.
    if (sum < 0 || sum > std::numeric_limits<DayNumber>::max()) return std::nullopt;
    const auto next = static_cast<DayNumber>(sum);
    // The round trip rejects a day that the mask writes in a form which reads back as another day
    // or as no date.
    if (TextToDayNumber(mask, DayNumberToText(mask, next)) != next) return std::nullopt;
    return next;
}

void AppendDueJobs(std::vector<DueJob>& jobs, const ListingModel& model, std::string_view area,
                   DayNumber today, int days_ahead) {
    const DataSet& data = model.data();
    // Takes only the model's rows of this area, in their order. All kCardRows rows of each card
    // are checked, empty ones included, and DueState decides.
    for (std::size_t i : model.Rows(area)) {
        const MaintenanceCard& card = MaintenanceOf(data, i);
        for (std::size_t k = 0; k < kCardRows; ++k) {
            const Due due = DueState(card.rows[k], data.date_mask(), today, days_ahead);
            // Jobs that are due but not overdue are kept too; the flag tells the two apart.
            if (due != Due::kNo) jobs.push_back({i, k, due == Due::kOverdue});
        }
    }
}

}  // namespace

NextDate DeriveNextDate(std::string_view date_mask, std::string_view last_date,
                        std::string_view interval_days) {
    const DayNumber last = TextToDayNumber(date_mask, last_date);
    // With no readable last date, the next date is whatever the mask writes for no date.
    if (last == kNoDate) return {DayNumberToText(date_mask, kNoDate), NextDateStatus::kNoLastDate};
    if (const std::optional<DayNumber> next =
            AddDays(date_mask, last, ParseFieldNumber(interval_days)))
        return {DayNumberToText(date_mask, *next), NextDateStatus::kDerived};
    // Out of range: the next date keeps the last date's text.
    return {DayNumberToText(date_mask, last), NextDateStatus::kOutOfRange};
}

std::string NextDateText(std::string_view date_mask, std::string_view last_date,
                         std::string_view interval_days) {
    return DeriveNextDate(date_mask, last_date, interval_days).text;
}

std::string NextDateOutOfRangeText(std::string_view action, std::string_view last_date,
                                   std::string_view interval_days, std::string_view date_mask) {
    return "The next date of \"" + std::string(action) + "\" (" + std::string(last_date) +
           " plus " + std::string(interval_days) +
           " days) lies outside the years the date format " + std::string(date_mask) +
           " can hold; it stays " + std::string(last_date) + ".";
}

std::optional<JobDone> MarkJobDone(DataSet& data, std::size_t card_set, std::size_t row,
                                   DayNumber day) {
    // An out-of-range card set or row returns nothing before anything is changed.
    if (card_set >= data.maintenance().size() || row >= kCardRows) return std::nullopt;
    // Works on a copy, so the set changes only through ReplaceMaintenanceCard; if that call fails,
    // nothing is returned.
    MaintenanceCard card = data.maintenance()[card_set];
    MaintenanceAction& action = card.rows[row];
    // The old last and next dates are taken before the row is overwritten.
    JobDone done{card_set, row, action.last_date.str(), action.next_date.str(), {}, {}};
    action.last_date = DayNumberToText(data.date_mask(), day);
    // The new next date comes from the new last date and the row's own interval. Done on day 1000
    // with an interval of 30 gives day 1030, if the mask can write it.
    const NextDate next = DeriveNextDate(data.date_mask(), action.last_date, action.interval_days);
    action.next_date = next.text;
    done.new_last = action.last_date.str();
    done.new_next = action.next_date.str();
    done.next_status = next.status;
    if (!data.ReplaceMaintenanceCard(static_cast<std::ptrdiff_t>(card_set), std::move(card)))
        return std::nullopt;
    return done;
}

std::string NextDateOutOfRangeText(const DataSet& data, const JobDone& done) {
    // Reads the action and interval from the card as it now stands, so pass the JobDone that
    // MarkJobDone returned.
    const MaintenanceAction& row = data.maintenance()[done.card_set].rows[done.row];
    return NextDateOutOfRangeText(row.action, done.new_last, row.interval_days, data.date_mask());
}

std::string NextDatesKeptText(const DataSet& data, const std::vector<JobDone>& kept) {
    if (kept.size() == 1) return NextDateOutOfRangeText(data, kept.front());
    std::string text = "The next dates of these jobs lie outside the years the date format " +
                       data.date_mask() + " can hold; each stays on the day it was done:";
    // At most kKeptNextDatesListed jobs are named; the rest are only counted on the last line.
    const std::size_t listed = std::min(kept.size(), kKeptNextDatesListed);
    for (std::size_t i = 0; i < listed; ++i) {
        const JobDone& done = kept[i];
        const MaintenanceAction& row = data.maintenance()[done.card_set].rows[done.row];
        text += "\n" + data.inventory()[done.card_set].item.str() + ": \"" + row.action.str() +
                "\" (" + done.new_last + " plus " + row.interval_days.str() + " days)";
    }
    if (kept.size() > listed) text += "\nand " + std::to_string(kept.size() - listed) + " more.";
    return text;
}

std::vector<std::string> AreasInListingOrder(const DataSet& data) {
    // Areas named in the set's list come first, in their listed order.
    std::vector<std::string> areas(data.areas().names.texts.begin(),
                                   data.areas().names.texts.end());
    std::vector<std::string> only_on_cards;
    for (const InventoryCard& card : data.inventory()) {
        const std::string area(card.area);
        if (std::find(areas.begin(), areas.end(), area) == areas.end())
            only_on_cards.push_back(area);
    }
    // Areas found only on cards follow, sorted and each listed once.
    std::sort(only_on_cards.begin(), only_on_cards.end());
    only_on_cards.erase(std::unique(only_on_cards.begin(), only_on_cards.end()),
                        only_on_cards.end());
    areas.insert(areas.end(), only_on_cards.begin(), only_on_cards.end());
    return areas;
}

std::vector<DueJob> DueJobs(const ListingModel& model, std::optional<std::string_view> area,
                            DayNumber today, int days_ahead) {
    std::vector<DueJob> jobs;
    // A given area lists only its own jobs, even if the set's list does not name it.
    if (area) {
        AppendDueJobs(jobs, model, *area, today, days_ahead);
        return jobs;
    }
    for (const std::string& name : AreasInListingOrder(model.data()))
        AppendDueJobs(jobs, model, name, today, days_ahead);
    return jobs;
}

}  // namespace zore::maint
