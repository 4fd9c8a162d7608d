#include "maintenance/downtime.h"

#include "common/cp1252.h"
#include "common/csv.h"
#include "common/listing_text.h"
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
DowntimeLine ItemFigures(const RepairCard& card, std::uint32_t position, std::string_view mask,
                         const DayRange& range, std::vector<DowntimeNotice>& notices) {
    using Kind = DowntimeNotice::Kind;
    DowntimeLine line;
    for (std::size_t k = 0; k < card.rows.size(); ++k) {
        const RepairRow& row = card.rows[k];
        if (IsEmptyRow(row)) continue;
        const DayNumber day = TextToDayNumber(mask, row.date);
        if (day == kNoDate) {
            notices.push_back({position, k, Kind::kDateUnread, std::string(row.date)});
            continue;
        }
        if (!range.Holds(day)) continue;
        ++line.repairs;
        if (IsBlankText(row.down_hours)) continue;
        if (const std::optional<Decimal> hours = ReadDecimal(row.down_hours))
            line.down_hours = line.down_hours + *hours;
        else
            notices.push_back({position, k, Kind::kHoursNotANumber, std::string(row.down_hours)});
    }
    return line;
}

}  // namespace

std::optional<Decimal> DowntimeLine::mean_hours() const {
    if (repairs == 0) return std::nullopt;
    return DivideRoundHalfUp(down_hours, static_cast<long>(repairs), kMeanPlaces);
}

DowntimeFigures Downtime(ListingModel& model, std::string_view area, const DayRange& range) {
    const DataSet& data = model.data();
    DowntimeFigures figures;
    for (const std::uint32_t i : model.Rows(area)) {
        DowntimeLine line =
            ItemFigures(RepairsOf(data, i), i, data.date_mask(), range, figures.notices);
        figures.total.repairs += line.repairs;
        figures.total.down_hours = figures.total.down_hours + line.down_hours;
        figures.items.push_back({i, std::move(line)});
    }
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
const std::vector<std::string> kCsvHeader{"item", "inventory_code", "repairs", "down_hours",
                                          "mean_hours"};

std::vector<std::string> CsvFields(std::string item, std::string code, const DowntimeLine& line) {
    const std::optional<Decimal> mean = line.mean_hours();
    return {std::move(item), std::move(code), std::to_string(line.repairs), ToText(line.down_hours),
            mean ? ToText(*mean) : std::string()};
}

}  // namespace

std::string DowntimeCsv(const DataSet& data, const DowntimeFigures& figures) {
    std::string out = CsvLine(kCsvHeader, kCsvLineEnd);
    for (const ItemDowntime& item : figures.items) {
        const InventoryCard& card = data.inventory()[item.card];
        out += CsvLine(
            CsvFields(Cp1252ToUtf8(card.item), Cp1252ToUtf8(card.inventory_code), item.figures),
            kCsvLineEnd);
    }
    return out + CsvLine(CsvFields("TOTAL", "", figures.total), kCsvLineEnd);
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
    AppendRightAligned(out, ToText(line.down_hours), kDownHoursWidth);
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
    return zore::PrintOrFileListing(
        port, text, {target, kDowntimePattern, StringMessage(kFileExists), temp_path});
}

}  // namespace zore::maint
