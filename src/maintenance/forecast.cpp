#include "maintenance/forecast.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>

#include "common/exchange/csv_format.h"
#include "common/listings/listing_text.h"
#include "common/text/cp1252.h"

namespace zore::maint {

namespace {

constexpr int kDaysPerWeek = 7;

std::string_view TrimBlanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// A whole number of plain digits within [low, high]; nothing otherwise.
std::optional<int> ReadWholeNumber(std::string_view text, int low, int high) {
    const std::string_view digits = TrimBlanks(text);
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    int value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc{} || end != digits.data() + digits.size()) {
        // More digits than an int holds: beyond any limit.
        return std::nullopt;
    }
    if (value < low || value > high) return std::nullopt;
    return value;
}

bool IsBlank(std::string_view text) {
    return TrimBlanks(text).empty();
}

// The jobs of one area's card sets, in listing order.
void AddAreaJobs(Forecast& forecast, const ListingModel& model, std::uint32_t area_index,
                 RememberingDateReader& dates) {
    const DataSet& data = model.data();
    const ForecastPeriod period = forecast.period;
    for (const std::uint32_t card : model.Rows(forecast.areas[area_index])) {
        const MaintenanceCard& jobs = MaintenanceOf(data, card);
        for (std::uint8_t k = 0; k < kCardRows; ++k) {
            const MaintenanceAction& row = jobs.rows[k];
            if (IsBlank(row.action) || IsBlank(row.next_date)) continue;
            const DayNumber next = dates.DayOf(row.next_date);
            if (next == kNoDate) {
                forecast.unread.push_back({card, k});
                continue;
            }
            if (next > period.horizon) continue;
            const bool overdue = next < period.today;
            forecast.jobs.push_back({card, k, overdue ? period.today : next,
                                     ReadIntervalDays(row.interval_days).value_or(0), overdue,
                                     area_index});
        }
    }
}

}  // namespace

std::optional<int> ReadForecastWeeks(std::string_view text) {
    return ReadWholeNumber(text, kMinForecastWeeks, kMaxForecastWeeks);
}

std::optional<int> ReadIntervalDays(std::string_view text) {
    return ReadWholeNumber(text, 1, std::numeric_limits<int>::max());
}

ForecastPeriod PeriodOf(DayNumber today, int weeks) {
    return {today, today + kDaysPerWeek * weeks - 1};
}

Forecast MakeForecast(const ListingModel& model, std::optional<std::string_view> area,
                      ForecastPeriod period) {
    Forecast forecast;
    forecast.period = period;
    if (area)
        forecast.areas.emplace_back(*area);
    else
        forecast.areas = AllAreas(model.data());
    RememberingDateReader dates(model.data().date_mask());
    for (std::uint32_t a = 0; a < forecast.areas.size(); ++a)
        AddAreaJobs(forecast, model, a, dates);
    return forecast;
}

std::vector<ForecastOccurrence> Occurrences(const Forecast& forecast) {
    const ForecastPeriod period = forecast.period;
    if (period.horizon < period.today) return {};
    // A counting sort by day: count each day's occurrences, then place them
    // job by job, so that one day keeps the order of the jobs.
    const auto days = static_cast<std::size_t>(period.horizon - period.today + 1);
    std::vector<std::size_t> start(days + 1, 0);
    const auto each_day = [&](const ForecastJob& job, auto visit) {
        const std::int64_t step = job.interval;
        for (std::int64_t day = job.first; day <= period.horizon; day += step) {
            visit(static_cast<DayNumber>(day));
            if (step == 0) break;
        }
    };
    for (const ForecastJob& job : forecast.jobs)
        each_day(job,
                 [&](DayNumber day) { ++start[static_cast<std::size_t>(day - period.today) + 1]; });
    for (std::size_t d = 1; d <= days; ++d) start[d] += start[d - 1];
    std::vector<ForecastOccurrence> occurrences(start[days]);
    for (std::uint32_t j = 0; j < forecast.jobs.size(); ++j) {
        const ForecastJob& job = forecast.jobs[j];
        each_day(job, [&](DayNumber day) {
            std::size_t& at = start[static_cast<std::size_t>(day - period.today)];
            occurrences[at++] = {day, j, job.overdue && day == job.first};
        });
    }
    return occurrences;
}

IsoWeek IsoWeekOf(DayNumber day) {
    // Day 0, 1 January 1600, was a Saturday: Monday is weekday 0.
    constexpr int kSaturday = 5;
    const int weekday = (day % kDaysPerWeek + kSaturday) % kDaysPerWeek;
    const DayNumber monday = day - weekday;
    // The week belongs to the year of its Thursday.
    const DayNumber thursday = monday + 3;
    const int year = FromDayNumber(thursday).year;
    const DayNumber new_year = ToDayNumber(1, 1, year);
    return {(thursday - new_year) / kDaysPerWeek + 1, monday};
}

// --- Report text ---------------------------------------------------------------

namespace {

constexpr std::string_view kTitle = "Maintenance forecast - Area: ";
constexpr std::string_view kAllAreas = "all areas";
constexpr std::ptrdiff_t kAreaWidth = 35;
constexpr std::string_view kLegend = "* = Overdue";
constexpr std::ptrdiff_t kLegendIndent = 62;
constexpr std::ptrdiff_t kDateWidth = 9;
constexpr std::ptrdiff_t kAreaColumnWidth = 11;
constexpr std::ptrdiff_t kItemWidth = 36;
constexpr std::string_view kHeads =
    "Date      Area       Item                                Action";

std::string JobCount(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " job" : " jobs");
}

// "Week 11, Monday 11/03/24: 3 jobs", then "  AREA: N" for each area with
// jobs in the week, in the order of the areas.
void AppendWeekHeading(std::string& out, const DataSet& data, const Forecast& forecast,
                       IsoWeek week, const std::vector<std::size_t>& per_area) {
    std::size_t total = 0;
    for (const std::size_t count : per_area) total += count;
    EndLine(out);
    out += "Week " + std::to_string(week.number) + ", Monday " +
           DayNumberToText(data.date_mask(), week.monday) + ": " +
           (total == 0 ? std::string("no jobs") : JobCount(total));
    EndLine(out);
    for (std::size_t a = 0; a < per_area.size(); ++a) {
        if (per_area[a] == 0) continue;
        out += "  ";
        out += forecast.areas[a];
        out += ": " + std::to_string(per_area[a]);
        EndLine(out);
    }
}

void AppendJobLine(std::string& out, const DataSet& data, const Forecast& forecast,
                   const ForecastOccurrence& occurrence) {
    const ForecastJob& job = forecast.jobs[occurrence.job];
    AppendLeftAligned(out, DayNumberToText(data.date_mask(), occurrence.day), kDateWidth);
    out += occurrence.overdue ? '*' : ' ';
    AppendLeftAligned(out, forecast.areas[job.area], kAreaColumnWidth);
    AppendLeftAligned(out, data.inventory()[job.card].item, kItemWidth);
    out += MaintenanceOf(data, job.card).rows[job.row].action.view();
    EndLine(out);
}

}  // namespace

std::string ForecastText(const DataSet& data, const Forecast& forecast,
                         std::optional<std::string_view> area) {
    const ForecastPeriod period = forecast.period;
    const std::string today = DayNumberToText(data.date_mask(), period.today);
    std::string out;
    AppendHeading(out, {kTitle, area ? *area : kAllAreas, kAreaWidth, today,
                        TextLegend{kLegendIndent, kLegend}, kHeads});
    const std::vector<ForecastOccurrence> occurrences = Occurrences(forecast);
    auto next = occurrences.begin();
    for (DayNumber monday = IsoWeekOf(period.today).monday; monday <= period.horizon;
         monday += kDaysPerWeek) {
        const DayNumber sunday = monday + kDaysPerWeek - 1;
        const auto end =
            std::find_if(next, occurrences.end(),
                         [sunday](const ForecastOccurrence& o) { return o.day > sunday; });
        std::vector<std::size_t> per_area(forecast.areas.size(), 0);
        for (auto o = next; o != end; ++o) ++per_area[forecast.jobs[o->job].area];
        AppendWeekHeading(out, data, forecast, IsoWeekOf(monday), per_area);
        for (; next != end; ++next) AppendJobLine(out, data, forecast, *next);
    }
    return out;
}

// --- CSV -------------------------------------------------------------------------

namespace {

// What every line of a job holds after its date, up to the overdue column:
// ",area,item,code,row,action,interval,".
std::string JobColumns(const DataSet& data, const Forecast& forecast, const ForecastJob& job) {
    const InventoryCard& card = data.inventory()[job.card];
    std::string out(",");
    AppendCp1252CsvField(out, forecast.areas[job.area]);
    out += ',';
    AppendCp1252CsvField(out, card.item);
    out += ',';
    AppendCp1252CsvField(out, card.inventory_code);
    out += ',' + std::to_string(job.row + 1) + ',';
    AppendCp1252CsvField(out, MaintenanceOf(data, job.card).rows[job.row].action);
    out += ',';
    if (job.interval != 0) out += std::to_string(job.interval);
    out += ',';
    return out;
}

}  // namespace

void WriteForecastCsv(const DataSet& data, const Forecast& forecast, ByteSink& sink) {
    std::vector<std::string> columns;
    columns.reserve(forecast.jobs.size());
    for (const ForecastJob& job : forecast.jobs) columns.push_back(JobColumns(data, forecast, job));
    ChunkBuffer buffer(sink);
    buffer.Append(kForecastCsvHeader);
    buffer.Append("\r\n");
    DayNumber day = kNoDate;
    std::string iso;
    for (const ForecastOccurrence& occurrence : Occurrences(forecast)) {
        if (occurrence.day != day) {
            day = occurrence.day;
            iso = FormatIsoDate(FromDayNumber(day));
        }
        buffer.Append(iso);
        buffer.Append(columns[occurrence.job]);
        buffer.Append(occurrence.overdue ? "yes\r\n" : "no\r\n");
        buffer.RecordDone();
    }
    buffer.Flush();
}

}  // namespace zore::maint
