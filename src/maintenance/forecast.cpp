/*
 * Builds a maintenance forecast for one area or for all areas and writes it as a weekly report
 * text or as CSV. MakeForecast numbers the listed cards by their place across the areas' listings.
 * FindJobs collects each card's maintenance rows whose next date falls by the horizon, and
 * InListingOrder counting-sorts them back into listing order. Occurrences expands each job into
 * its days within the period, using a second counting sort by day that keeps the job order within
 * a day. Both writers build each job's fixed text once through JobTexts, then stream a date and
 * that text for each occurrence into a ChunkBuffer over the sink.
 */
#include "maintenance/forecast.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <numeric>

#include "common/exchange/csv_format.h"
#include "common/listings/listing_text.h"
#include "common/text/cp1252.h"

namespace zore::maint {

namespace {

constexpr int kDaysPerWeek = 7;
// The outputs go to their sink in large chunks: each write(2) saved costs
// more than the memory.
constexpr std::size_t kChunk = 1024 * 1024;

// The result is a view into text; an empty or all-blank text gives an empty view.
std::string_view TrimBlanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// A whole number of plain digits within [low, high]; nothing otherwise.
std::optional<int> ReadWholeNumber(std::string_view text, int low, int high) {
    const std::string_view digits = TrimBlanks(text);
    // After trimming, only digits are allowed: " 12 " reads as 12, but "1 2", "+3" and "-1" give
    // nothing.
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    int value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc{} || end != digits.data() + digits.size()) {
        // More digits than an int holds: beyond any limit.
        return std::nullopt;
    }
    // Both bounds are inclusive.
    if (value < low || value > high) return std::nullopt;
    return value;
}

bool IsBlank(std::string_view text) {
    return TrimBlanks(text).empty();
}

// A job found on a card, with the card's place in the listing of the areas.
struct FoundJob {
    // The card's index across all listed places, used as the sort key.
    std::uint32_t place = 0;
    ForecastJob job;
};

// The jobs of the listed cards, read in list order: in listing order the
// cards lie scattered. `place` holds each card's place, kNotListed for the
// cards of no area listed; `area_of` each place's area.
constexpr std::uint32_t kNotListed = std::numeric_limits<std::uint32_t>::max();

void FindJobs(const DataSet& data, ForecastPeriod period, const std::vector<std::uint32_t>& place,
              const std::vector<std::uint32_t>& area_of, std::vector<FoundJob>& found,
              std::vector<FoundJob>& unread) {
    RememberingDateReader dates(data.date_mask());
    // Cards are visited in index order; place[card] maps each one to its listing place.
    for (std::uint32_t card = 0; card < place.size(); ++card) {
        if (place[card] == kNotListed) continue;
        const MaintenanceCard& jobs = MaintenanceOf(data, card);
        for (std::uint8_t k = 0; k < kCardRows; ++k) {
            const MaintenanceAction& row = jobs.rows[k];
            // A row without an action or without a next date is not a job and gets no notice.
            if (IsBlank(row.action) || IsBlank(row.next_date)) continue;
            const DayNumber next = dates.DayOf(row.next_date);
            // first starts at the next date. The interval and the overdue flag are filled in
            // below, but only for dates that read.
            ForecastJob job{card, k, next, 0, false, area_of[place[card]]};
            // Next dates that do not read are kept aside with the card's place, before any horizon
            // test.
            if (next == kNoDate) {
                unread.push_back({place[card], job});
                continue;
            }
            // Jobs beyond the horizon are dropped; jobs that fall due before today are kept.
            if (next > period.horizon) continue;
            job.overdue = next < period.today;
            // An overdue job starts today, so its first occurrence lies within the period: a job
            // due three days ago shows today, marked overdue.
            if (job.overdue) job.first = period.today;
            // A blank or unreadable interval gives 0, which Occurrences treats as a single
            // occurrence.
            job.interval = ReadIntervalDays(row.interval_days).value_or(0);
            found.push_back({place[card], job});
        }
    }
}

// The found jobs in the order of their places; a card's rows stay in order.
std::vector<ForecastJob> InListingOrder(const std::vector<FoundJob>& found, std::size_t places) {
    // start[p+1] counts the jobs at place p, and the prefix sum turns start[p] into the first slot
    // of place p. For places 0, 2, 0 the counts [0,2,0,1] become [0,2,2,3], so both place-0 jobs
    // take slots 0 and 1 and the place-2 job takes slot 2.
    std::vector<std::size_t> start(places + 1, 0);
    for (const FoundJob& f : found) ++start[f.place + 1];
    for (std::size_t p = 1; p <= places; ++p) start[p] += start[p - 1];
    std::vector<ForecastJob> jobs(found.size());
    // found holds each card's rows in row order, so a place's jobs keep that order.
    for (const FoundJob& f : found) jobs[start[f.place]++] = f.job;
    return jobs;
}

}  // namespace

std::optional<int> ReadForecastWeeks(std::string_view text) {
    return ReadWholeNumber(text, kMinForecastWeeks, kMaxForecastWeeks);
}

std::optional<int> ReadIntervalDays(std::string_view text) {
    // An interval is at least one day; 0 is rejected just like text.
    return ReadWholeNumber(text, 1, std::numeric_limits<int>::max());
}

ForecastPeriod PeriodOf(DayNumber today, int weeks) {
    // The horizon is the last day included: two weeks from day d end at d + 13.
    return {today, today + kDaysPerWeek * weeks - 1};
}

Forecast MakeForecast(const ListingModel& model, std::optional<std::string_view> area,
                      ForecastPeriod period) {
    Forecast forecast;
    forecast.period = period;
    const DataSet& data = model.data();
    if (area)
        forecast.areas.emplace_back(*area);
    else
        forecast.areas = AllAreas(data);
    std::vector<std::uint32_t> place(data.inventory().size(), kNotListed);
    std::vector<std::uint32_t> area_of;
    // Places run through the areas in turn, so area a's cards follow those of area a-1, and
    // area_of records each place's area.
    for (std::uint32_t a = 0; a < forecast.areas.size(); ++a) {
        for (const std::uint32_t card : model.Rows(forecast.areas[a])) {
            place[card] = static_cast<std::uint32_t>(area_of.size());
            area_of.push_back(a);
        }
    }
    std::vector<FoundJob> found, unread;
    FindJobs(data, period, place, area_of, found, unread);
    forecast.jobs = InListingOrder(found, area_of.size());
    // Only card and row of the unread jobs are kept, in listing order.
    for (const ForecastJob& job : InListingOrder(unread, area_of.size()))
        forecast.unread.push_back({job.card, job.row});
    return forecast;
}

std::vector<ForecastOccurrence> Occurrences(const Forecast& forecast) {
    const ForecastPeriod period = forecast.period;
    // A period that ends before it starts, for example zero weeks, gives no occurrences.
    if (period.horizon < period.today) return {};
    // A counting sort by day: count each day's occurrences, then place them
    // job by job, so that one day keeps the order of the jobs.
    const auto days = static_cast<std::size_t>(period.horizon - period.today + 1);
    std::vector<std::size_t> start(days + 1, 0);
    // Visits first, then every interval after it up to the horizon; a zero interval visits first
    // only. Taking first as today with an interval of 7 over 14 days visits offsets 0 and 7. The
    // 64-bit day keeps day + step from overflowing with intervals up to the int maximum. Every
    // first lies within the period, so day - period.today is a valid index.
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
            // Only an overdue job's first occurrence carries the mark; its repeats do not.
            occurrences[at++] = {day, j, job.overdue && day == job.first};
        });
    }
    return occurrences;
}

std::vector<std::uint32_t> JobsByCard(const Forecast& forecast) {
    // A counting sort by card: a card's jobs keep their order.
    std::uint32_t cards = 0;
    // cards is the largest card index plus one; with no jobs the result is empty.
    for (const ForecastJob& job : forecast.jobs) cards = std::max(cards, job.card + 1);
    std::vector<std::uint32_t> start(static_cast<std::size_t>(cards) + 1, 0);
    for (const ForecastJob& job : forecast.jobs) ++start[job.card + 1];
    for (std::size_t c = 1; c <= cards; ++c) start[c] += start[c - 1];
    std::vector<std::uint32_t> by_card(forecast.jobs.size());
    for (std::uint32_t j = 0; j < forecast.jobs.size(); ++j)
        by_card[start[forecast.jobs[j].card]++] = j;
    return by_card;
}

// made_start[j] and made_end[j] bound job j's text within made. The texts are copied into text_ in
// job order, so start_[j] to start_[j+1] spans job j, and start_[jobs] closes the last span.
void JobTexts::LayOut(const std::string& made, const std::vector<std::size_t>& made_start,
                      const std::vector<std::size_t>& made_end) {
    const std::size_t jobs = made_start.size();
    text_.reserve(made.size());
    start_.resize(jobs + 1);
    for (std::size_t j = 0; j < jobs; ++j) {
        start_[j] = text_.size();
        text_.append(made, made_start[j], made_end[j] - made_start[j]);
    }
    start_[jobs] = text_.size();
}

IsoWeek IsoWeekOf(DayNumber day) {
    // Day 0, 1 January 1600, was a Saturday: Monday is weekday 0.
    constexpr int kSaturday = 5;
    // Day 0 gives (0 + 5) % 7 = 5, a Saturday; day 2 gives 0, a Monday.
    const int weekday = (day % kDaysPerWeek + kSaturday) % kDaysPerWeek;
    const DayNumber monday = day - weekday;
    // The week belongs to the year of its Thursday.
    const DayNumber thursday = monday + 3;
    // A week whose Thursday falls in the next year is week 1 of that year.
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

// Gives "1 job", but "0 jobs" or "2 jobs".
std::string JobCount(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " job" : " jobs");
}

// "Week 11, Monday 11/03/24: 3 jobs", then "  AREA: N" for each area with
// jobs in the week, in the order of the areas.
void AppendWeekHeading(std::string& out, const DataSet& data, const Forecast& forecast,
                       IsoWeek week, const std::vector<std::size_t>& per_area) {
    std::size_t total = 0;
    for (const std::size_t count : per_area) total += count;
    // A blank line comes before each week.
    EndLine(out);
    out += "Week " + std::to_string(week.number) + ", Monday " +
           DayNumberToText(data.date_mask(), week.monday) + ": " +
           (total == 0 ? std::string("no jobs") : JobCount(total));
    EndLine(out);
    for (std::size_t a = 0; a < per_area.size(); ++a) {
        // Areas without jobs in the week get no line.
        if (per_area[a] == 0) continue;
        out += "  ";
        out += forecast.areas[a];
        out += ": " + std::to_string(per_area[a]);
        EndLine(out);
    }
}

// A job's line after its date and mark: area, item, action.
void AppendJobText(std::string& out, const DataSet& data, const Forecast& forecast,
                   const ForecastJob& job) {
    AppendLeftAligned(out, forecast.areas[job.area], kAreaColumnWidth);
    AppendLeftAligned(out, data.inventory()[job.card].item, kItemWidth);
    // The action is the last column, so it is written unpadded.
    out += MaintenanceOf(data, job.card).rows[job.row].action.view();
    EndLine(out);
}

}  // namespace

std::string ForecastText(const DataSet& data, const Forecast& forecast,
                         std::optional<std::string_view> area) {
    StringSink sink;
    WriteForecastText(data, forecast, area, sink);
    return sink.Take();
}

void WriteForecastText(const DataSet& data, const Forecast& forecast,
                       std::optional<std::string_view> area, ByteSink& sink) {
    const ForecastPeriod period = forecast.period;
    const std::string today = DayNumberToText(data.date_mask(), period.today);
    std::string heading;
    // Without an area, the heading shows "all areas".
    AppendHeading(heading, {kTitle, area ? *area : kAllAreas, kAreaWidth, today,
                            TextLegend{kLegendIndent, kLegend}, kHeads});
    constexpr std::size_t kJobBytes = 80;
    // Each job's text is built once here; every repeat of the job reuses it.
    const JobTexts texts(forecast, kJobBytes, [&](std::string& text, const ForecastJob& job) {
        AppendJobText(text, data, forecast, job);
    });
    ChunkBuffer out(sink, kChunk);
    out.Append(heading);
    const std::vector<ForecastOccurrence> occurrences = Occurrences(forecast);
    // next walks the occurrences once across all weeks, since they are sorted by day.
    auto next = occurrences.begin();
    std::string date;  // the date column of the day being written
    // Weeks start at the Monday of today's week, so the first week may begin before today; nothing
    // falls on those earlier days.
    for (DayNumber monday = IsoWeekOf(period.today).monday; monday <= period.horizon;
         monday += kDaysPerWeek) {
        const DayNumber sunday = monday + kDaysPerWeek - 1;
        // The occurrences are sorted by day and none fall before today, so next up to end are
        // exactly this week's.
        const auto end =
            std::find_if(next, occurrences.end(),
                         [sunday](const ForecastOccurrence& o) { return o.day > sunday; });
        std::vector<std::size_t> per_area(forecast.areas.size(), 0);
        for (auto o = next; o != end; ++o) ++per_area[forecast.jobs[o->job].area];
        std::string week;
        AppendWeekHeading(week, data, forecast, IsoWeekOf(monday), per_area);
        out.Append(week);
        // Every occurrence has a date that reads, so it never equals kNoDate, and each week's
        // first occurrence formats its date.
        for (DayNumber day = kNoDate; next != end; ++next) {
            if (next->day != day) {
                day = next->day;
                date.clear();
                AppendLeftAligned(date, DayNumberToText(data.date_mask(), day), kDateWidth);
                // The trailing space is the slot for the overdue mark.
                date += ' ';
            }
            // Jobs on the same day reuse the formatted date, but each one sets its own mark.
            date.back() = next->overdue ? '*' : ' ';
            const std::string_view job = texts[next->job];
            // The date and the job text are copied straight into the room reserved for both;
            // Advance then takes the end that was reached.
            char* at = out.Room(date.size() + job.size());
            at = std::copy(date.begin(), date.end(), at);
            at = std::copy(job.begin(), job.end(), at);
            out.Advance(at);
            out.RecordDone();
        }
    }
    out.Flush();
}

// --- CSV -------------------------------------------------------------------------

namespace {

// What every line of a job holds after its date, up to the overdue column:
// ",area,item,code,row,action,interval,". The jobs of a card come one after
// the other, and share its area, item and code, converted once.
class JobColumns {
  public:
    JobColumns(const DataSet& data, const Forecast& forecast) : data_(data), forecast_(forecast) {}
    void Append(std::string& out, const ForecastJob& job) {
        // card_ starts at the largest uint32_t, so the first job always builds the card columns.
        // Later jobs of the same card reuse them.
        if (job.card != card_) Start(job);
        out += card_columns_;
        // Rows 0 to 4 are written as the digits 1 to 5.
        out += static_cast<char>('1' + job.row);
        out += ',';
        AppendCp1252CsvField(out, MaintenanceOf(data_, job.card).rows[job.row].action);
        out += ',';
        // An interval of 0, meaning none was read, leaves the column empty.
        if (job.interval != 0) out += std::to_string(job.interval);
        out += ',';
    }

  private:
    void Start(const ForecastJob& job) {
        const InventoryCard& card = data_.inventory()[job.card];
        card_ = job.card;
        // The columns begin with the comma that follows the date.
        card_columns_ = ",";
        AppendCp1252CsvField(card_columns_, forecast_.areas[job.area]);
        card_columns_ += ',';
        AppendCp1252CsvField(card_columns_, card.item);
        card_columns_ += ',';
        AppendCp1252CsvField(card_columns_, card.inventory_code);
        card_columns_ += ',';
    }
    const DataSet& data_;
    const Forecast& forecast_;
    std::uint32_t card_ = std::numeric_limits<std::uint32_t>::max();
    std::string card_columns_;
};

}  // namespace

void WriteForecastCsv(const DataSet& data, const Forecast& forecast, ByteSink& sink) {
    constexpr std::size_t kJobBytes = 100;
    JobColumns job_columns(data, forecast);
    const JobTexts columns(forecast, kJobBytes, [&](std::string& out, const ForecastJob& job) {
        job_columns.Append(out, job);
    });
    ChunkBuffer buffer(sink, kChunk);
    buffer.Append(kForecastCsvHeader);
    buffer.Append("\r\n");
    DayNumber day = kNoDate;
    std::string iso;
    for (const ForecastOccurrence& occurrence : Occurrences(forecast)) {
        // The ISO date is formatted again only when the day changes.
        if (occurrence.day != day) {
            day = occurrence.day;
            iso = FormatIsoDate(FromDayNumber(day));
        }
        const std::string_view job = columns[occurrence.job];
        // The overdue column ends the line.
        const std::string_view overdue = occurrence.overdue ? "yes\r\n" : "no\r\n";
        char* at = buffer.Room(iso.size() + job.size() + overdue.size());
        at = std::copy(iso.begin(), iso.end(), at);
        at = std::copy(job.begin(), job.end(), at);
        at = std::copy(overdue.begin(), overdue.end(), at);
        buffer.Advance(at);
        buffer.RecordDone();
    }
    buffer.Flush();
}

}  // namespace zore::maint
