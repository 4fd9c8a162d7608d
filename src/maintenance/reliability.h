// How reliable each item is over a period, from the repairs its repair card
// holds: repairs, downtime hours, mean time to repair (MTTR), mean time
// between failures (MTBF) and availability; totals per area and the ten
// items with most downtime.
//
// The definitions (the same in the help and the manual page):
//   MTTR         = downtime hours / repairs, in hours
//   MTBF         = (days - downtime hours / 24) / repairs, in days; shown
//                  from 2 repairs on (one failure gives no interval)
//   availability = 1 - downtime hours / (24 x days), as a percentage
// where days is the length of the period, both ends included. An area's
// totals count item-days: days x the items of the area. Every repair counts
// as a failure. A repair card keeps its last five rows only, so the figures
// cover what the cards hold.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/files/byte_sink.h"
#include "common/text/dates.h"
#include "common/text/decimal.h"
#include "maintenance/downtime.h"
#include "maintenance/listings.h"

namespace zore::maint {

// Both ends included, both set.
struct ReliabilityPeriod {
    DayNumber from = kNoDate;
    DayNumber to = kNoDate;
    long days() const { return static_cast<long>(to) - from + 1; }
};

// The last 12 months up to `today`: from the day after the same date a year
// earlier (28 February for a 29 February).
ReliabilityPeriod LastTwelveMonths(DayNumber today);

// The figures of one item or one area's total; the ratios are texts with
// two decimal places, empty where they do not apply.
struct ReliabilityLine {
    std::size_t repairs = 0;
    Decimal hours;
    std::string mttr_hours;  // none without repairs
    std::string mtbf_days;   // none below 2 repairs
    std::string availability_percent;
};

// The line of `repairs` repairs and `hours` down over `item_days` days.
ReliabilityLine LineOf(std::size_t repairs, const Decimal& hours, long item_days);

struct ItemReliability {
    std::uint32_t card = 0;
    ReliabilityLine line;
};

struct AreaReliability {
    std::string area;                    // Windows-1252
    std::vector<ItemReliability> items;  // in listing order
    ReliabilityLine total;
};

// A repair row whose date does not read (it is not counted) or whose hours
// are no number (they count as 0), with its area.
struct ReliabilityNotice {
    std::uint32_t area = 0;  // index into ReliabilityFigures::areas
    DowntimeNotice notice;
};

struct ReliabilityFigures {
    ReliabilityPeriod period;
    std::vector<AreaReliability> areas;
    std::vector<ReliabilityNotice> notices;  // by area, item, row
    std::size_t unread_dates = 0;            // notices of dates that do not read
};

// The figures of `area`, or of every area in listing order when there is
// none.
ReliabilityFigures Reliability(ListingModel& model, std::optional<std::string_view> area,
                               ReliabilityPeriod period);

// The items with most downtime, most first (equal hours in the order of the
// listing), at most `count` of them, none without downtime.
struct RankedItem {
    std::uint32_t area = 0;
    std::uint32_t item = 0;  // index into that area's items
};
inline constexpr std::size_t kTopDowntimeItems = 10;
std::vector<RankedItem> MostDowntime(const ReliabilityFigures& figures,
                                     std::size_t count = kTopDowntimeItems);

// The figures as report text (Windows-1252, CR LF): a heading with the
// period and what the figures cover, per area its items and total, the ten
// items with most downtime, and the repairs whose dates do not read.
std::string ReliabilityText(const DataSet& data, const ReliabilityFigures& figures,
                            std::optional<std::string_view> area, DayNumber today);

// The figures as CSV (UTF-8, CR LF): one line per item, then a TOTAL line
// per area, with the columns of kReliabilityCsvHeader.
inline constexpr std::string_view kReliabilityCsvHeader =
    "area,item,inventory_code,repairs,down_hours,mttr_hours,mtbf_days,availability_percent";
std::string ReliabilityCsv(const DataSet& data, const ReliabilityFigures& figures);

}  // namespace zore::maint
