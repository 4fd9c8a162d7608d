#include "maintenance/jobs_done.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace zore::maint {

namespace {

DayNumber AddDays(DayNumber day, long days) {
    const std::int64_t sum = std::int64_t{day} + days;
    return static_cast<DayNumber>(
        std::clamp<std::int64_t>(sum, 0, std::numeric_limits<DayNumber>::max()));
}

// The to-do rule with its horizon: due when the next date is at most
// `today` + `days_ahead`, overdue when it has passed. An unreadable next
// date is overdue, an empty one never due.
Due DueWithin(const MaintenanceAction& row, std::string_view date_mask, DayNumber today,
              int days_ahead) {
    if (row.next_date.empty()) return Due::kNo;
    const DayNumber due_day = TextToDayNumber(date_mask, row.next_date);
    if (std::int64_t{due_day} > std::int64_t{today} + days_ahead) return Due::kNo;
    return due_day < today ? Due::kOverdue : Due::kDue;
}

void AppendDueJobs(std::vector<DueJob>& jobs, const ListingModel& model, std::string_view area,
                   DayNumber today, int days_ahead) {
    const DataSet& data = model.data();
    for (std::size_t i : model.Rows(area)) {
        const MaintenanceCard& card = MaintenanceOf(data, i);
        for (std::size_t k = 0; k < kCardRows; ++k) {
            const Due due = DueWithin(card.rows[k], data.date_mask(), today, days_ahead);
            if (due != Due::kNo) jobs.push_back({i, k, due == Due::kOverdue});
        }
    }
}

}  // namespace

std::string NextDateText(std::string_view date_mask, std::string_view last_date,
                         std::string_view interval_days) {
    const DayNumber next =
        AddDays(TextToDayNumber(date_mask, last_date), ParseFieldNumber(interval_days));
    return DayNumberToText(date_mask, next);
}

std::optional<JobDone> MarkJobDone(DataSet& data, std::size_t card_set, std::size_t row,
                                   DayNumber day) {
    if (card_set >= data.maintenance().size() || row >= kCardRows) return std::nullopt;
    MaintenanceCard card = data.maintenance()[card_set];
    MaintenanceAction& action = card.rows[row];
    JobDone done{card_set, row, action.last_date.str(), action.next_date.str(), {}, {}};
    action.last_date = DayNumberToText(data.date_mask(), day);
    action.next_date = NextDateText(data.date_mask(), action.last_date, action.interval_days);
    done.new_last = action.last_date.str();
    done.new_next = action.next_date.str();
    if (!data.ReplaceMaintenanceCard(static_cast<std::ptrdiff_t>(card_set), std::move(card)))
        return std::nullopt;
    return done;
}

std::vector<std::string> AreasInListingOrder(const DataSet& data) {
    std::vector<std::string> areas(data.areas().names.texts.begin(),
                                   data.areas().names.texts.end());
    std::vector<std::string> only_on_cards;
    for (const InventoryCard& card : data.inventory()) {
        const std::string area(card.area);
        if (std::find(areas.begin(), areas.end(), area) == areas.end())
            only_on_cards.push_back(area);
    }
    std::sort(only_on_cards.begin(), only_on_cards.end());
    only_on_cards.erase(std::unique(only_on_cards.begin(), only_on_cards.end()),
                        only_on_cards.end());
    areas.insert(areas.end(), only_on_cards.begin(), only_on_cards.end());
    return areas;
}

std::vector<DueJob> DueJobs(const ListingModel& model, std::optional<std::string_view> area,
                            DayNumber today, int days_ahead) {
    std::vector<DueJob> jobs;
    if (area) {
        AppendDueJobs(jobs, model, *area, today, days_ahead);
        return jobs;
    }
    for (const std::string& name : AreasInListingOrder(model.data()))
        AppendDueJobs(jobs, model, name, today, days_ahead);
    return jobs;
}

}  // namespace zore::maint
