#include "maintenance/history.h"

#include <array>

#include "common/cp1252.h"
#include "common/csv.h"
#include "common/file_naming.h"
#include "common/set_lock.h"

namespace zore::maint {

namespace {

void AppendSetEvent(std::vector<HistoryEvent>& events, std::string_view event,
                    const InventoryCard& card) {
    events.push_back(
        {event, card.area.str(), card.item.str(), card.inventory_code.str(), {}, {}, {}});
}

bool SameRow(const RepairRow& a, const RepairRow& b) {
    for (const auto& f : kRepairRowFields)
        if (a.*f.member != b.*f.member) return false;
    return true;
}

bool EmptyRow(const RepairRow& row) {
    return SameRow(row, RepairRow{});
}

// The rows of one card set that changed since `before`.
void AppendRowEvents(std::vector<HistoryEvent>& events, const CardSetState& before,
                     const CardSetState& now) {
    const InventoryCard& card = now.inventory;
    for (std::size_t k = 0; k < kCardRows; ++k) {
        const MaintenanceAction& was = before.maintenance.rows[k];
        const MaintenanceAction& is = now.maintenance.rows[k];
        if (is.last_date.empty() || is.last_date == was.last_date) continue;
        events.push_back({"done", card.area.str(), card.item.str(), card.inventory_code.str(),
                          is.action.str(), is.last_date.str(), was.last_date.str()});
    }
    for (std::size_t k = 0; k < kCardRows; ++k) {
        const RepairRow& is = now.repair.rows[k];
        if (EmptyRow(is) || SameRow(is, before.repair.rows[k])) continue;
        events.push_back({"repair", card.area.str(), card.item.str(), card.inventory_code.str(),
                          is.problem.str(), is.date.str(), is.down_hours.str()});
    }
}

std::string TwoDigits(long value) {
    return std::string{static_cast<char>('0' + value / 10 % 10),
                       static_cast<char>('0' + value % 10)};
}

}  // namespace

std::string HistoryPath(const std::string& path) {
    return SiblingPath(path, kHistoryExtension);
}

std::vector<HistoryEvent> HistoryChanges(const std::vector<CardSetState>& before,
                                         const std::vector<CardSetState>& now) {
    std::vector<HistoryEvent> events;
    auto was = before.begin();
    for (const CardSetState& set : now) {
        // Sets gone from before this one were deleted where they stood.
        for (; was != before.end() && was->id < set.id; ++was)
            AppendSetEvent(events, "deleted", was->inventory);
        if (was != before.end() && was->id == set.id) {
            AppendRowEvents(events, *was, set);
            ++was;
        } else {
            AppendSetEvent(events, "added", set.inventory);
        }
    }
    for (; was != before.end(); ++was) AppendSetEvent(events, "deleted", was->inventory);
    return events;
}

std::string HistoryTime(std::time_t when) {
    std::tm local{};
    ::localtime_r(&when, &local);
    char text[32] = {};
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    const long offset = local.tm_gmtoff / 60;
    const long minutes = offset < 0 ? -offset : offset;
    return std::string(text) + (offset < 0 ? '-' : '+') + TwoDigits(minutes / 60) + ":" +
           TwoDigits(minutes % 60);
}

HistoryStamp StampNow(std::string_view program) {
    return {HistoryTime(std::time(nullptr)), std::string(program), ThisProcess(program).user};
}

std::string HistoryLines(const std::vector<HistoryEvent>& events, const HistoryStamp& stamp,
                         bool with_header) {
    std::string out;
    if (with_header) out = std::string(kHistoryHeader) + "\n";
    for (const HistoryEvent& e : events) {
        const std::array<std::string, kHistoryColumnCount> fields = {
            stamp.time,
            stamp.program,
            stamp.user,
            std::string(e.event),
            Cp1252ToUtf8(e.area),
            Cp1252ToUtf8(e.item),
            Cp1252ToUtf8(e.inventory_code),
            Cp1252ToUtf8(e.detail),
            Cp1252ToUtf8(e.date),
            Cp1252ToUtf8(e.value),
        };
        out += CsvLine(fields, "\n");
    }
    return out;
}

}  // namespace zore::maint
