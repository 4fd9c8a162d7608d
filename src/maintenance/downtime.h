// Downtime figures of one inventory area: per item the repairs on record in
// a range of days, their down hours added up exactly and the mean time to
// repair, and the same for the whole area. zore-cli writes them as CSV, zore
// as a text listing.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/program/port.h"
#include "common/program/report_output.h"
#include "common/text/dates.h"
#include "common/text/decimal.h"
#include "maintenance/listings.h"

namespace zore::maint {

inline constexpr std::string_view kDowntimePattern = "*.dwn";

// The days whose repairs count, both ends included; a missing end is open.
struct DayRange {
    std::optional<DayNumber> from;
    std::optional<DayNumber> to;
    bool Holds(DayNumber day) const { return (!from || day >= *from) && (!to || day <= *to); }
};

struct DowntimeLine {
    std::size_t repairs = 0;
    DecimalSum hours;
    Decimal down_hours() const { return hours.Total(); }
    // Down hours per repair, rounded half up to two places; none without
    // repairs.
    std::optional<Decimal> mean_hours() const;
};

struct ItemDowntime {
    std::uint32_t card = 0;  // the card set, for the item's name and code
    DowntimeLine figures;
};

// A repair row that was left out or whose hours counted as 0.
struct DowntimeNotice {
    enum class Kind { kDateUnread, kHoursNotANumber };
    std::uint32_t card = 0;
    std::size_t row = 0;  // 0..4
    Kind kind = Kind::kDateUnread;
    std::string text;  // the date or the hours as stored
};

struct DowntimeFigures {
    std::vector<ItemDowntime> items;  // in the order of the inventory listing
    DowntimeLine total;
    std::vector<DowntimeNotice> notices;  // by item, then by row
};

// A repair row counts when its date reads under the set's date format and
// lies in `range`; its down hours are a number by the common rule, empty
// is 0, other text is 0 with a notice. A row with a date that does not read
// is left out with a notice; a row with no text at all is no repair.
DowntimeFigures Downtime(ListingModel& model, std::string_view area, const DayRange& range);

// What a notice says, after the item and the repair's number:
// `date "32/01/24" is not a date (dd/mm/yy)` or `down hours "two" are not a
// number`. The texts are the set's bytes (Windows-1252).
std::string NoticeText(const DowntimeNotice& notice, std::string_view date_mask);

// The figures as CSV (UTF-8, CR LF): a header, a line per item with its
// name and code, a TOTAL line; mean_hours empty where nothing was repaired.
std::string DowntimeCsv(const DataSet& data, const DowntimeFigures& figures);

// The figures as a listing's report text: the heading with the area and
// the date, one line per item and a total line.
std::string DowntimeText(const DataSet& data, const DowntimeFigures& figures, std::string_view area,
                         DayNumber today);

// The downtime summary of `area` over all repairs, printed or stored as a
// report file.
ReportOutcome PrintOrFileDowntime(Port& port, ListingModel& model, std::string_view area,
                                  ReportTarget target, const std::string& temp_path = {});

}  // namespace zore::maint
