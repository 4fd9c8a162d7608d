/*
 * Computes downtime figures for the listed cards of one area and renders them as CSV or as a
 * report text. Downtime maps each card to its place in the area's listing and walks the cards in
 * index order. ItemFigures sums each card's repair rows inside a day range, and the result is
 * stored at the card's listing place while also being added to the area total. Rows whose date or
 * hours do not read become notices, which are then sorted into listing order. DowntimeCsv and
 * DowntimeText both work from the finished figures and look up names and codes by card index.
 */
#include "maintenance/downtime.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "common/exchange/csv_format.h"
#include "common/listings/listing_text.h"
#include "common/program/file_commands.h"
#include "common/text/cp1252.h"
#include "maintenance/strings.h"

namespace zore::maint {

namespace {

// Places of the mean: 7.5 hours over 3 repairs gives 2.50.
constexpr int kMeanPlaces = 2;

bool IsBlankText(std::string_view text) {
    // Only spaces and tabs count as blank; an empty text is blank too.
    return text.find_first_not_of(" \t") == std::string_view::npos;
}

bool IsEmptyRow(const RepairRow& row) {
    // Only a row with all four fields empty is skipped without a notice. A row holding just a
    // space in any field goes on to date reading.
    return row.date.empty() && row.problem.empty() && row.action_taken.empty() &&
           row.down_hours.empty();
}

// Adds the repairs of one card set that fall in the range.
DowntimeLine ItemFigures(const RepairCard& card, std::uint32_t position,
                         RememberingDateReader& dates, const DayRange& range,
                         std::vector<DowntimeNotice>& notices) {
    using Kind = DowntimeNotice::Kind;
    DowntimeLine line;
    for (std::size_t k = 0; k < card.rows.size(); ++k) {
        const RepairRow& row = card.rows[k];
        if (IsEmptyRow(row)) continue;
        const DayNumber day = dates.DayOf(row.date);
        // A row whose date does not read is left out entirely: it neither counts as a repair nor
        // adds hours.
        if (day == kNoDate) {
            notices.push_back({position, k, Kind::kDateUnread, std::string(row.date)});
            continue;
        }
        // Rows outside the range are dropped without a notice. DayRange{}, with both ends open,
        // holds every day.
        if (!range.Holds(day)) continue;
        // The repair counts even when its hours are blank or do not read, so the mean divides by
        // every repair in range: 4 hours plus a blank row gives 2 repairs and a mean of 2.00.
        ++line.repairs;
        if (IsBlankText(row.down_hours)) continue;
        // Hours that AddText rejects add nothing, so they count as 0, and the row gets a notice.
        if (!line.hours.AddText(row.down_hours))
            notices.push_back({position, k, Kind::kHoursNotANumber, std::string(row.down_hours)});
    }
    return line;
}

}  // namespace

std::optional<Decimal> DowntimeLine::mean_hours() const {
    // Without repairs there is no mean, rather than a division by zero. The CSV then leaves its
    // column empty and the listing omits it.
    if (repairs == 0) return std::nullopt;
    return hours.DivideRoundHalfUp(static_cast<long>(repairs), kMeanPlaces);
}

DowntimeFigures Downtime(ListingModel& model, std::string_view area, const DayRange& range) {
    const DataSet& data = model.data();
    const RowList& rows = model.Rows(area);
    // Each card's place in the listing; the cards are read in list order,
    // where their texts lie one after the other in memory.
    constexpr std::uint32_t kNotListed = UINT32_MAX;
    // place is indexed by card and holds the card's row in the listing, or kNotListed for cards
    // outside the area.
    std::vector<std::uint32_t> place(data.inventory().size(), kNotListed);
    for (std::uint32_t r = 0; r < rows.size(); ++r) place[rows[r]] = r;

    DowntimeFigures figures;
    // items is sized to the listing first, so each card's result can be written straight to its
    // place while the cards are walked in index order.
    figures.items.resize(rows.size());
    RememberingDateReader dates(data.date_mask());
    for (std::size_t i = 0; i < place.size(); ++i) {
        if (place[i] == kNotListed) continue;
        const auto card = static_cast<std::uint32_t>(i);
        DowntimeLine line = ItemFigures(RepairsOf(data, i), card, dates, range, figures.notices);
        figures.total.repairs += line.repairs;
        figures.total.hours.Add(line.hours);
        // The line is moved into place only after its hours have been added to the total.
        figures.items[place[i]] = {card, std::move(line)};
    }
    // The notices follow the listing too: by item, then by row.
    std::stable_sort(figures.notices.begin(), figures.notices.end(),
                     [&place](const DowntimeNotice& a, const DowntimeNotice& b) {
                         // All notices of one card share a place, and a stable sort keeps them in
                         // the row order in which ItemFigures pushed them.
                         return place[a.card] < place[b.card];
                     });
    return figures;
}

std::string NoticeText(const DowntimeNotice& notice, std::string_view date_mask) {
    // Any kind other than kDateUnread reads as the hours message.
    const std::string quoted = "\"" + notice.text + "\"";
    if (notice.kind == DowntimeNotice::Kind::kDateUnread)
        return "date " + quoted + " is not a date (" + std::string(date_mask) + ")";
    return "down hours " + quoted + " are not a number";
}

// --- CSV ---------------------------------------------------------------------

namespace {

constexpr std::string_view kCsvLineEnd = "\r\n";
// The columns after the code follow the order AppendCsvFigures writes them in.
constexpr std::string_view kCsvHeader = "item,inventory_code,repairs,down_hours,mean_hours";
constexpr std::string_view kCsvTotal = "TOTAL,";

// The figures of a line after its item and code: ",repairs,hours,mean".
void AppendCsvFigures(std::string& out, const DowntimeLine& line) {
    out += ',';
    out += std::to_string(line.repairs);
    out += ',';
    out += ToText(line.down_hours());
    out += ',';
    // With no repairs the mean column stays empty, but the line still ends.
    if (const std::optional<Decimal> mean = line.mean_hours()) out += ToText(*mean);
    out += kCsvLineEnd;
}

}  // namespace

std::string DowntimeCsv(const DataSet& data, const DowntimeFigures& figures) {
    std::string out(kCsvHeader);
    out += kCsvLineEnd;
    constexpr std::size_t kLineGuess = 80;
    // The reserve is only a rough guess per line; the text still grows as needed.
    out.reserve(figures.items.size() * kLineGuess);
    for (const ItemDowntime& item : figures.items) {
        const InventoryCard& card = data.inventory()[item.card];
        // Item and code go through AppendCp1252CsvField, because the set's texts are Windows-1252.
        AppendCp1252CsvField(out, card.item);
        out += ',';
        AppendCp1252CsvField(out, card.inventory_code);
        AppendCsvFigures(out, item.figures);
    }
    // "TOTAL," supplies the item and an empty code, so the figures that follow land in the repairs
    // column: TOTAL,,3,7.5,2.50.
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

// Without repairs the mean is omitted, so the line ends after the hours.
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
    // A blank line sets the total apart from the items.
    EndLine(out);
    // The empty code lets TOTAL take the whole item-and-code width.
    AppendSpread(out, kTotalName, "", kItemAndCodeWidth);
    AppendFigures(out, figures.total);
    return out;
}

ReportOutcome PrintOrFileDowntime(Port& port, ListingModel& model, std::string_view area,
                                  ReportTarget target, const std::string& temp_path) {
    // DayRange{} has both ends open, so every repair on record counts.
    const DowntimeFigures figures = Downtime(model, area, DayRange{});
    const std::string text = DowntimeText(model.data(), figures, area, Today());
    return zore::PrintOrFileListing(
        port, text,
        {target, kDowntimePattern, StringMessage(kFileExists), temp_path,
         StartPathFor(model.data(), ""), model.data().data_set_path()});
}

}  // namespace zore::maint
