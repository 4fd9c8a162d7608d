#include "maintenance/downtime.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "common/cp1252.h"
#include "common/csv.h"
#include "common/listing_text.h"
#include "common/parallel.h"
#include "maintenance/strings.h"

namespace zore::maint {

namespace {

constexpr int kMeanPlaces = 2;

bool IsBlankText(std::string_view text) {
    return text.find_first_not_of(" \t") == std::string_view::npos;
}

bool IsEmptyRow(const RepairRow& row) {
    return row.date.empty() && row.problem.empty() && row.action_taken.empty() &&
           row.down_hours.empty();
}

// Adds the repairs of one card set that fall in the range.
DowntimeLine ItemFigures(const RepairCard& card, std::uint32_t position, const DateReader& dates,
                         const DayRange& range, std::vector<DowntimeNotice>& notices) {
    using Kind = DowntimeNotice::Kind;
    DowntimeLine line;
    for (std::size_t k = 0; k < card.rows.size(); ++k) {
        const RepairRow& row = card.rows[k];
        if (IsEmptyRow(row)) continue;
        const DayNumber day = dates.DayOf(row.date);
        if (day == kNoDate) {
            notices.push_back({position, k, Kind::kDateUnread, std::string(row.date)});
            continue;
        }
        if (!range.Holds(day)) continue;
        ++line.repairs;
        if (IsBlankText(row.down_hours)) continue;
        if (!line.hours.AddText(row.down_hours))
            notices.push_back({position, k, Kind::kHoursNotANumber, std::string(row.down_hours)});
    }
    return line;
}

}  // namespace

std::optional<Decimal> DowntimeLine::mean_hours() const {
    if (repairs == 0) return std::nullopt;
    return hours.DivideRoundHalfUp(static_cast<long>(repairs), kMeanPlaces);
}

DowntimeFigures Downtime(ListingModel& model, std::string_view area, const DayRange& range) {
    const DataSet& data = model.data();
    const RowList& rows = model.Rows(area);
    // Each card's place in the listing; the cards are read in list order,
    // where their texts lie one after the other in memory.
    constexpr std::uint32_t kNotListed = UINT32_MAX;
    std::vector<std::uint32_t> place(data.inventory().size(), kNotListed);
    for (std::uint32_t r = 0; r < rows.size(); ++r) place[rows[r]] = r;

    DowntimeFigures figures;
    figures.items.resize(rows.size());
    // The cards are split into parts read at the same time; each part keeps
    // its own notices and total, joined in list order afterwards.
    constexpr std::size_t kSmallestPart = 2048;
    const std::size_t parts = PartCount(place.size(), kSmallestPart);
    std::vector<std::vector<DowntimeNotice>> notices(parts);
    std::vector<DowntimeLine> totals(parts);
    const DateReader dates(data.date_mask());
    ForEachPart(place.size(), parts, [&](std::size_t part, PartRange cards) {
        // Each part reads dates with its own reader (a reader remembers what
        // it read) and keeps its total and notices to itself until it ends:
        // parts that write next to each other slow each other down.
        DateReader part_dates = dates;
        DowntimeLine total;
        std::vector<DowntimeNotice> part_notices;
        for (std::size_t i = cards.begin; i < cards.end; ++i) {
            if (place[i] == kNotListed) continue;
            const auto card = static_cast<std::uint32_t>(i);
            DowntimeLine line =
                ItemFigures(RepairsOf(data, i), card, part_dates, range, part_notices);
            total.repairs += line.repairs;
            total.hours.Add(line.hours);
            figures.items[place[i]] = {card, std::move(line)};
        }
        totals[part] = std::move(total);
        notices[part] = std::move(part_notices);
    });
    for (std::size_t part = 0; part < parts; ++part) {
        figures.total.repairs += totals[part].repairs;
        figures.total.hours.Add(totals[part].hours);
        figures.notices.insert(figures.notices.end(), notices[part].begin(), notices[part].end());
    }
    // The notices follow the listing too: by item, then by row.
    std::stable_sort(figures.notices.begin(), figures.notices.end(),
                     [&place](const DowntimeNotice& a, const DowntimeNotice& b) {
                         return place[a.card] < place[b.card];
                     });
    return figures;
}

std::string NoticeText(const DowntimeNotice& notice, std::string_view date_mask) {
    const std::string quoted = "\"" + notice.text + "\"";
    if (notice.kind == DowntimeNotice::Kind::kDateUnread)
        return "date " + quoted + " is not a date (" + std::string(date_mask) + ")";
    return "down hours " + quoted + " are not a number";
}

// --- CSV ---------------------------------------------------------------------

namespace {

constexpr std::string_view kCsvLineEnd = "\r\n";
constexpr std::string_view kCsvHeader = "item,inventory_code,repairs,down_hours,mean_hours";
constexpr std::string_view kCsvTotal = "TOTAL,";

// The figures of a line after its item and code: ",repairs,hours,mean".
void AppendCsvFigures(std::string& out, const DowntimeLine& line) {
    out += ',';
    out += std::to_string(line.repairs);
    out += ',';
    out += ToText(line.down_hours());
    out += ',';
    if (const std::optional<Decimal> mean = line.mean_hours()) out += ToText(*mean);
    out += kCsvLineEnd;
}

}  // namespace

namespace {

// The CSV lines of items [range.begin, range.end).
std::string CsvLines(const DataSet& data, const std::vector<ItemDowntime>& items, PartRange range) {
    std::string out;
    constexpr std::size_t kLineGuess = 80;
    out.reserve((range.end - range.begin) * kLineGuess);
    for (std::size_t p = range.begin; p < range.end; ++p) {
        // The cards come in name order, scattered over the list: ask for the
        // next ones early, and for their texts a little later.
        constexpr std::size_t kCardsAhead = 16, kTextsAhead = 8;
        if (p + kCardsAhead < range.end)
            __builtin_prefetch(&data.inventory()[items[p + kCardsAhead].card]);
        if (p + kTextsAhead < range.end) {
            const InventoryCard& next = data.inventory()[items[p + kTextsAhead].card];
            __builtin_prefetch(next.item.data());
            __builtin_prefetch(next.inventory_code.data());
        }
        const ItemDowntime& item = items[p];
        const InventoryCard& card = data.inventory()[item.card];
        AppendCp1252CsvField(out, card.item);
        out += ',';
        AppendCp1252CsvField(out, card.inventory_code);
        AppendCsvFigures(out, item.figures);
    }
    return out;
}

}  // namespace

std::string DowntimeCsv(const DataSet& data, const DowntimeFigures& figures) {
    // The lines of a long listing are made in parts at the same time.
    constexpr std::size_t kSmallestPart = 2048;
    const std::size_t count = figures.items.size();
    const std::size_t parts = PartCount(count, kSmallestPart);
    std::vector<std::string> lines(parts);
    ForEachPart(count, parts, [&](std::size_t part, PartRange range) {
        lines[part] = CsvLines(data, figures.items, range);
    });
    std::string out(kCsvHeader);
    out += kCsvLineEnd;
    for (const std::string& part : lines) out += part;
    out += kCsvTotal;
    AppendCsvFigures(out, figures.total);
    return out;
}

// --- Report text -------------------------------------------------------------

namespace {

constexpr std::string_view kTitle = "Downtime summary - Area: ";
constexpr std::ptrdiff_t kAreaWidth = 39;
constexpr std::string_view kHeads =
    "Item                                     Code  Repairs  Down hours      Mean";
constexpr std::string_view kTotalName = "TOTAL";
// The code ends in column 45 as in the inventory listing; then the figures.
constexpr std::ptrdiff_t kItemAndCodeWidth = 45;
constexpr std::ptrdiff_t kRepairsWidth = 9;
constexpr std::ptrdiff_t kDownHoursWidth = 12;
constexpr std::ptrdiff_t kMeanWidth = 10;

void AppendFigures(std::string& out, const DowntimeLine& line) {
    AppendRightAligned(out, std::to_string(line.repairs), kRepairsWidth);
    AppendRightAligned(out, ToText(line.down_hours()), kDownHoursWidth);
    const std::optional<Decimal> mean = line.mean_hours();
    if (mean) AppendRightAligned(out, ToText(*mean), kMeanWidth);
    EndLine(out);
}

}  // namespace

std::string DowntimeText(const DataSet& data, const DowntimeFigures& figures, std::string_view area,
                         DayNumber today) {
    const std::string date = DayNumberToText(data.date_mask(), today);
    std::string out;
    AppendHeading(out, {kTitle, area, kAreaWidth, date, TextLegend{}, kHeads});
    for (const ItemDowntime& item : figures.items) {
        const InventoryCard& card = data.inventory()[item.card];
        AppendSpread(out, card.item, card.inventory_code, kItemAndCodeWidth);
        AppendFigures(out, item.figures);
    }
    EndLine(out);
    AppendSpread(out, kTotalName, "", kItemAndCodeWidth);
    AppendFigures(out, figures.total);
    return out;
}

ReportOutcome PrintOrFileDowntime(Port& port, ListingModel& model, std::string_view area,
                                  ReportTarget target, const std::string& temp_path) {
    const DowntimeFigures figures = Downtime(model, area, DayRange{});
    const std::string text = DowntimeText(model.data(), figures, area, Today());
    return zore::PrintOrFileListing(port, text,
                                    {target, kDowntimePattern, StringMessage(kFileExists),
                                     temp_path, model.data().data_set_path()});
}

}  // namespace zore::maint
