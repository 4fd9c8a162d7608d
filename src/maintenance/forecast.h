// The forecast of the maintenance work: every job of one area or of all
// areas projected forward from its next date by its interval, up to a
// horizon some weeks ahead. A job already overdue falls on today, then on
// every interval from today. The planner reads it per week as text or one
// occurrence a line as CSV; the calendar export sends the same jobs to a
// calendar program as repeating events.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/files/byte_sink.h"
#include "common/text/dates.h"
#include "maintenance/data_set.h"
#include "maintenance/listings.h"

namespace zore::maint {

// How many weeks ahead a forecast looks: thirteen unless asked otherwise,
// from one week to ten years.
inline constexpr int kDefaultForecastWeeks = 13;
inline constexpr int kMinForecastWeeks = 1;
inline constexpr int kMaxForecastWeeks = 520;

// Weeks written as a whole number within those limits; nothing otherwise.
std::optional<int> ReadForecastWeeks(std::string_view text);

// An interval typed into a maintenance card: a whole number of days, 1 or
// more, blanks around it allowed; nothing for any other text (empty, 0,
// "2w", "-7").
std::optional<int> ReadIntervalDays(std::string_view text);

// The days a forecast covers: from today to today + 7 weeks - 1.
struct ForecastPeriod {
    DayNumber today = kNoDate;
    DayNumber horizon = kNoDate;
};
ForecastPeriod PeriodOf(DayNumber today, int weeks);

// One job of the forecast: a row of a card set's maintenance card that names
// an action and has a next date the set's date format reads, falling within
// the period.
struct ForecastJob {
    std::uint32_t card = 0;
    std::uint8_t row = 0;    // 0..4
    DayNumber first = 0;     // the next date, or today for an overdue job
    int interval = 0;        // days between occurrences; 0: it falls once
    bool overdue = false;    // the next date lies before today
    std::uint32_t area = 0;  // index into Forecast::areas
};

// One day a job falls on.
struct ForecastOccurrence {
    DayNumber day = 0;
    std::uint32_t job = 0;  // index into Forecast::jobs
    bool overdue = false;   // the overdue job's first occurrence
};

// A row left out because its next date does not read.
struct UnreadNextDate {
    std::uint32_t card = 0;
    std::uint8_t row = 0;
};

struct Forecast {
    ForecastPeriod period;
    std::vector<std::string> areas;  // in listing order (Windows-1252)
    // By area in the order of `areas`, card sets in listing order, rows top
    // to bottom.
    std::vector<ForecastJob> jobs;
    std::vector<UnreadNextDate> unread;  // in the same order
};

// The jobs of `area`, or of every area when there is none, within the
// period.
Forecast MakeForecast(const ListingModel& model, std::optional<std::string_view> area,
                      ForecastPeriod period);

// Every occurrence within the period, by day; on one day in the order of
// the jobs.
std::vector<ForecastOccurrence> Occurrences(const Forecast& forecast);

// One text per job, made in the order of the cards in memory (in listing
// order the cards lie scattered, and reading them so costs more than the
// text) and laid out in the order of the jobs, so that the lines of a day,
// which follow that order, read it from front to back.
class JobTexts {
  public:
    // `make(out, job)` appends the text of `job` to `out`.
    template <class Make>
    JobTexts(const Forecast& forecast, std::size_t bytes_per_job, Make make);
    std::string_view operator[](std::size_t job) const {
        return std::string_view(text_).substr(start_[job], start_[job + 1] - start_[job]);
    }

  private:
    void LayOut(const std::string& made, const std::vector<std::size_t>& made_start,
                const std::vector<std::size_t>& made_end);
    std::string text_;
    std::vector<std::size_t> start_;  // job j's text runs to start_[j + 1]
};

// The jobs in the order of their cards in memory, each card's rows top to
// bottom.
std::vector<std::uint32_t> JobsByCard(const Forecast& forecast);

template <class Make>
JobTexts::JobTexts(const Forecast& forecast, std::size_t bytes_per_job, Make make) {
    const std::size_t jobs = forecast.jobs.size();
    std::string made;
    made.reserve(jobs * bytes_per_job);
    std::vector<std::size_t> made_start(jobs), made_end(jobs);
    for (const std::uint32_t j : JobsByCard(forecast)) {
        made_start[j] = made.size();
        make(made, forecast.jobs[j]);
        made_end[j] = made.size();
    }
    LayOut(made, made_start, made_end);
}

// The ISO week of a day: its number (1..53) and its Monday.
struct IsoWeek {
    int number = 0;
    DayNumber monday = 0;
};
IsoWeek IsoWeekOf(DayNumber day);

// The forecast as report text (Windows-1252, CR LF): a heading, then per
// ISO week from today's to the horizon's its number and Monday, the number of
// jobs per area, and the jobs (date, area, item, action, "*" for overdue).
std::string ForecastText(const DataSet& data, const Forecast& forecast,
                         std::optional<std::string_view> area);
// The same, handed to `sink` in chunks.
void WriteForecastText(const DataSet& data, const Forecast& forecast,
                       std::optional<std::string_view> area, ByteSink& sink);

// The forecast as CSV (UTF-8, CR LF): one line per occurrence, with the
// columns of kForecastCsvHeader; dates as YYYY-MM-DD.
inline constexpr std::string_view kForecastCsvHeader =
    "date,area,item,inventory_code,row,action,interval_days,overdue";
void WriteForecastCsv(const DataSet& data, const Forecast& forecast, ByteSink& sink);

}  // namespace zore::maint
