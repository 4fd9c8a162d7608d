/*
 * Turns each item's repairs over a period into repair counts, down hours and three ratios (MTTR,
 * MTBF, availability), per item and per area total. Reliability asks Downtime for each area's
 * items and notices and builds every line through LineOf. MostDowntime ranks those lines, and
 * ReliabilityText and ReliabilityCsv only format what Reliability returned. LineOf works the
 * ratios in 128-bit integers when the hours fit, and in Decimal arithmetic otherwise.
 */
#include "maintenance/reliability.h"

#include <algorithm>

#include "common/exchange/csv_format.h"
#include "common/listings/listing_text.h"

namespace zore::maint {

namespace {

constexpr int kPlaces = 2;
constexpr long kHoursPerDay = 24;

// A whole number as a Decimal.
Decimal WholeDecimal(long value) {
    Decimal number;
    // The sign is kept apart from the digits, which hold the magnitude: -36 gives negative and
    // "36".
    number.negative = value < 0;
    number.digits = std::to_string(value < 0 ? -value : value);
    return number;
}

Decimal Negated(Decimal value) {
    // Zero is returned unchanged, so negating a non-negative zero never makes a negative zero.
    if (value.digits != "0") value.negative = !value.negative;
    return value;
}

// value x 100, kept normalised.
Decimal Hundredfold(Decimal value) {
    // Moving the point two places: 0.1234 (digits 1234, scale 4) becomes 12.34 (scale 2); 1.5
    // (digits 15, scale 1) becomes digits 150, scale 0.
    if (value.scale >= 2) {
        value.scale -= 2;
    } else {
        value.digits.append(static_cast<std::size_t>(2 - value.scale), '0');
        value.scale = 0;
    }
    return value + Decimal{};
}

// The number with exactly two decimal places: "12.50", "-0.25", "3.00".
std::string TwoPlaces(const Decimal& value) {
    // 12.5 has one place, so one zero is appended; 3 has no point, so ".00" is added; two or more
    // places are left as they are.
    std::string text = ToText(value);
    const std::size_t point = text.find('.');
    const std::size_t places = point == std::string::npos ? 0 : text.size() - point - 1;
    if (point == std::string::npos) text += '.';
    text.append(static_cast<std::size_t>(kPlaces) - std::min<std::size_t>(places, kPlaces), '0');
    return text;
}

}  // namespace

ReliabilityPeriod LastTwelveMonths(DayNumber today) {
    const CalendarDate date = FromDayNumber(today);
    const int year = date.year - 1;
    // A day past the month's end a year earlier (29 February in a common year) drops to that
    // month's last day; the period starts the day after it.
    const int day = std::min(date.day, DaysInMonth(date.month, year));
    const DayNumber year_before = ToDayNumber(day, date.month, year);
    // When the earlier date gives no day number, the period falls back to 365 days ending today.
    return {year_before == kNoDate ? today - 364 : year_before + 1, today};
}

namespace {

// A number as units of 1 / `one`, when it fits: the ratios of the usual
// figures are then worked out in integers.
struct Scaled {
    __int128 units = 0;
    __int128 one = 1;
};

std::optional<Scaled> ScaledOf(const Decimal& value) {
    // At most 30 digits keeps units below 10^30, and a scale of at most 18 keeps one at 10^18,
    // both inside __int128. For example, 12.5 (digits 125, scale 1) becomes 125 units of 1/10.
    constexpr std::size_t kMaxDigits = 30;
    constexpr int kMaxScale = 18;
    if (value.digits.size() > kMaxDigits || value.scale > kMaxScale) return std::nullopt;
    Scaled scaled;
    for (const char c : value.digits) scaled.units = scaled.units * 10 + (c - '0');
    for (int i = 0; i < value.scale; ++i) scaled.one *= 10;
    if (value.negative) scaled.units = -scaled.units;
    return scaled;
}

// numerator / denominator rounded half away from zero to two places, as
// TwoPlaces writes it. The denominator is positive.
std::string RatioText(__int128 numerator, __int128 denominator) {
    const bool negative = numerator < 0;
    const __int128 magnitude = negative ? -numerator : numerator;
    // Doubling both sides rounds half away from zero in integers: 125 / 30 gives (25000 + 30) / 60
    // = 417 hundredths, written "4.17".
    const __int128 hundredths = (magnitude * 200 + denominator) / (2 * denominator);
    std::string digits;
    // Digits are built right to left and padded to at least three, so 5 hundredths becomes "005"
    // and then "0.05".
    for (__int128 rest = hundredths; rest > 0 || digits.size() < 3; rest /= 10)
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(rest % 10)));
    digits.insert(digits.end() - kPlaces, '.');
    // A value that rounds to zero gets no minus sign, so -0.004 shows as "0.00".
    return (negative && hundredths != 0 ? "-" : "") + digits;
}

// LineOf's ratios in integers.
void IntegerRatios(ReliabilityLine& line, const Scaled& hours, long item_days) {
    // Units and one cancel in each ratio. Take 3 repairs, 12.5 hours (125 / 10) and 365 days: MTTR
    // 125 / 30 = 4.17. The period is 24 x 365 x 10 = 87600 units and up is 87475, so MTBF is 87475
    // / 720 = 121.49 and availability is 8747500 / 87600 = 99.86.
    const auto repairs = static_cast<__int128>(line.repairs);
    if (repairs > 0) line.mttr_hours = RatioText(hours.units, hours.one * repairs);
    // With no period length, only MTTR is set; MTBF and availability stay empty.
    if (item_days <= 0) return;
    const __int128 period = static_cast<__int128>(kHoursPerDay) * item_days * hours.one;
    const __int128 up = period - hours.units;
    if (repairs >= 2) line.mtbf_days = RatioText(up, kHoursPerDay * repairs * hours.one);
    line.availability_percent = RatioText(up * 100, period);
}

// The same in Decimal's digits, for hours too long for integers.
void DecimalRatios(ReliabilityLine& line, const Decimal& hours, long item_days) {
    const auto count = static_cast<long>(line.repairs);
    if (count > 0) line.mttr_hours = TwoPlaces(DivideRoundHalfUp(hours, count, kPlaces));
    if (item_days <= 0) return;
    // Up time in hours is the period's hours plus the negated down hours.
    const Decimal up = WholeDecimal(kHoursPerDay * item_days) + Negated(hours);
    if (count >= 2)
        line.mtbf_days = TwoPlaces(DivideRoundHalfUp(up, kHoursPerDay * count, kPlaces));
    line.availability_percent =
        TwoPlaces(DivideRoundHalfUp(Hundredfold(up), kHoursPerDay * item_days, kPlaces));
}

}  // namespace

ReliabilityLine LineOf(std::size_t repairs, const Decimal& hours, long item_days) {
    ReliabilityLine line;
    line.repairs = repairs;
    line.hours = hours;
    if (const std::optional<Scaled> scaled = ScaledOf(hours))
        IntegerRatios(line, *scaled, item_days);
    else
        DecimalRatios(line, hours, item_days);
    return line;
}

ReliabilityFigures Reliability(ListingModel& model, std::optional<std::string_view> area,
                               ReliabilityPeriod period) {
    ReliabilityFigures figures;
    figures.period = period;
    const std::vector<std::string> names =
        area ? std::vector<std::string>{std::string(*area)} : AllAreas(model.data());
    const DayRange range{period.from, period.to};
    for (const std::string& name : names) {
        const DowntimeFigures downtime = Downtime(model, name, range);
        AreaReliability& out = figures.areas.emplace_back();
        out.area = name;
        for (const ItemDowntime& item : downtime.items)
            out.items.push_back({item.card, LineOf(item.figures.repairs, item.figures.down_hours(),
                                                   period.days())});
        const auto items = static_cast<long>(downtime.items.size());
        // The total counts item-days: 365 days and 4 items give 1460. An area without items gives
        // 0, leaving its MTBF and availability empty.
        out.total =
            LineOf(downtime.total.repairs, downtime.total.down_hours(), period.days() * items);
        // Taken after emplace_back, so this is the index of the area just added, and its notices
        // point at that entry.
        const auto a = static_cast<std::uint32_t>(figures.areas.size() - 1);
        for (const DowntimeNotice& notice : downtime.notices) {
            figures.notices.push_back({a, notice});
            // Only unread-date notices are counted; hours notices are kept in the list but not
            // counted here.
            if (notice.kind == DowntimeNotice::Kind::kDateUnread) ++figures.unread_dates;
        }
    }
    return figures;
}

std::vector<RankedItem> MostDowntime(const ReliabilityFigures& figures, std::size_t count) {
    std::vector<RankedItem> ranked;
    for (std::uint32_t a = 0; a < figures.areas.size(); ++a) {
        const auto& items = figures.areas[a].items;
        for (std::uint32_t i = 0; i < items.size(); ++i) {
            const Decimal& hours = items[i].line.hours;
            // Only items with hours above zero are ranked, so an item without downtime never
            // appears.
            if (!hours.negative && hours.digits != "0") ranked.push_back({a, i});
        }
    }
    const auto hours = [&figures](const RankedItem& r) -> const Decimal& {
        return figures.areas[r.area].items[r.item].line.hours;
    };
    // Most hours first; equal hours in the order of the listing.
    const auto before = [&](const RankedItem& x, const RankedItem& y) {
        const int order = Compare(hours(x), hours(y));
        if (order != 0) return order > 0;
        return x.area != y.area ? x.area < y.area : x.item < y.item;
    };
    // partial_sort orders only the first kept entries, and resize drops the rest; a count of 0
    // returns an empty list.
    const std::size_t kept = std::min(count, ranked.size());
    std::partial_sort(ranked.begin(), ranked.begin() + static_cast<std::ptrdiff_t>(kept),
                      ranked.end(), before);
    ranked.resize(kept);
    return ranked;
}

// --- Report text -------------------------------------------------------------------

namespace {

constexpr std::string_view kTitle = "Reliability - Area: ";
constexpr std::string_view kAllAreas = "all areas";
constexpr std::ptrdiff_t kAreaWidth = 44;
// The heads are padded to the widths below (item 30, code 10, repairs 7, hours 9, each ratio 8),
// so the figures line up under them.
constexpr std::string_view kHeads =
    "Item                          Code      Repairs Down hrs  MTTR h  MTBF d Avail %";
constexpr std::ptrdiff_t kItemWidth = 30;
constexpr std::ptrdiff_t kCodeWidth = 10;
constexpr std::ptrdiff_t kRepairsWidth = 7;
constexpr std::ptrdiff_t kFigureWidth = 9;
constexpr std::ptrdiff_t kRatioWidth = 8;
constexpr std::ptrdiff_t kAvailabilityWidth = 8;

void AppendFigures(std::string& out, const ReliabilityLine& line) {
    AppendRightAligned(out, std::to_string(line.repairs), kRepairsWidth);
    AppendRightAligned(out, ToText(line.hours), kFigureWidth);
    AppendRightAligned(out, line.mttr_hours, kRatioWidth);
    AppendRightAligned(out, line.mtbf_days, kRatioWidth);
    AppendRightAligned(out, line.availability_percent, kAvailabilityWidth);
    // A ratio left empty pads with spaces; the line ends where its text does.
    while (!out.empty() && out.back() == ' ') out.pop_back();
    EndLine(out);
}

void AppendItemLine(std::string& out, const InventoryCard& card, const ReliabilityLine& line) {
    AppendLeftAligned(out, card.item, kItemWidth);
    AppendLeftAligned(out, card.inventory_code, kCodeWidth);
    AppendFigures(out, line);
}

void AppendNotes(std::string& out, const DataSet& data, const ReliabilityFigures& figures) {
    const std::string& mask = data.date_mask();
    AppendLine(out, "Period: " + DayNumberToText(mask, figures.period.from) + " to " +
                        DayNumberToText(mask, figures.period.to) + ", " +
                        std::to_string(figures.period.days()) + " days.");
    AppendLine(out, "The figures cover the repairs the repair cards hold (their last 5 rows).");
    AppendLine(out, "MTTR = down hours / repairs; MTBF = (days - down hours / 24) / repairs,");
    AppendLine(out, "from 2 repairs; availability = 1 - down hours / (24 x days).");
}

void AppendTopTen(std::string& out, const DataSet& data, const ReliabilityFigures& figures) {
    const std::vector<RankedItem> top = MostDowntime(figures);
    EndLine(out);
    AppendLine(out, "Most downtime");
    if (top.empty()) AppendLine(out, "No downtime in the period.");
    for (std::size_t r = 0; r < top.size(); ++r) {
        const AreaReliability& area = figures.areas[top[r].area];
        const ItemReliability& item = area.items[top[r].item];
        // The rank, such as " 1. ", fills four columns before the item name; the area takes the
        // code column plus one.
        AppendRightAligned(out, std::to_string(r + 1) + ". ", 4);
        AppendLeftAligned(out, data.inventory()[item.card].item, kItemWidth);
        AppendLeftAligned(out, area.area, kCodeWidth + 1);
        AppendRightAligned(out, ToText(item.line.hours), kFigureWidth);
        out += " h";
        EndLine(out);
    }
}

void AppendNotices(std::string& out, const DataSet& data, const ReliabilityFigures& figures) {
    if (figures.notices.empty()) return;
    EndLine(out);
    AppendLine(out, "Repair dates that cannot be read: " + std::to_string(figures.unread_dates) +
                        " (not counted)");
    for (const ReliabilityNotice& n : figures.notices) {
        std::string line = "  ";
        line += data.inventory()[n.notice.card].item.view();
        line += ", repair " + std::to_string(n.notice.row + 1) + ": " +
                NoticeText(n.notice, data.date_mask());
        AppendLine(out, line);
    }
}

}  // namespace

std::string ReliabilityText(const DataSet& data, const ReliabilityFigures& figures,
                            std::optional<std::string_view> area, DayNumber today) {
    std::string out;
    AppendHeading(out, {kTitle, area ? *area : kAllAreas, kAreaWidth,
                        DayNumberToText(data.date_mask(), today), TextLegend{}, kHeads});
    AppendNotes(out, data, figures);
    for (const AreaReliability& a : figures.areas) {
        EndLine(out);
        AppendLine(out, a.area);
        for (const ItemReliability& item : a.items)
            AppendItemLine(out, data.inventory()[item.card], item.line);
        // TOTAL and the area name span the item and code columns together, so the total's figures
        // line up with the items' figures.
        AppendLeftAligned(out, "TOTAL " + a.area, kItemWidth + kCodeWidth);
        AppendFigures(out, a.total);
    }
    AppendTopTen(out, data, figures);
    AppendNotices(out, data, figures);
    return out;
}

// --- CSV ---------------------------------------------------------------------------

namespace {

void AppendCsvFigures(std::string& out, const ReliabilityLine& line) {
    // An empty ratio leaves an empty field; each line ends with CR LF.
    out += ',' + std::to_string(line.repairs) + ',' + ToText(line.hours) + ',' + line.mttr_hours +
           ',' + line.mtbf_days + ',' + line.availability_percent + "\r\n";
}

}  // namespace

std::string ReliabilityCsv(const DataSet& data, const ReliabilityFigures& figures) {
    std::string out(kReliabilityCsvHeader);
    out += "\r\n";
    for (const AreaReliability& a : figures.areas) {
        for (const ItemReliability& item : a.items) {
            const InventoryCard& card = data.inventory()[item.card];
            AppendCp1252CsvField(out, a.area);
            out += ',';
            AppendCp1252CsvField(out, card.item);
            out += ',';
            AppendCp1252CsvField(out, card.inventory_code);
            AppendCsvFigures(out, item.line);
        }
        AppendCp1252CsvField(out, a.area);
        // AppendCsvFigures starts with its own comma, so a total line leaves the inventory_code
        // column empty.
        out += ",TOTAL,";
        AppendCsvFigures(out, a.total);
    }
    return out;
}

}  // namespace zore::maint
