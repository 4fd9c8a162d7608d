// zore-cli's calendar read by two real parsers: every occurrence that
// python3-icalendar with python3-recurring-ical-events, and ical.js, expand
// from the .ics (over a window wider than the horizon, so that a wrong UNTIL
// shows) is a line of zore-cli's forecast CSV for the same days, and every
// line of the CSV is one of theirs. For a set worked out by hand, the sample
// set and random sets.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/cli.h"
#include "common/exchange/csv_format.h"
#include "common/text/dates.h"
#include "maintenance/data_set.h"
#include "support/plan_fixture.h"
#include "support/test_support.h"

namespace zore {
namespace {

using test::TempDir;

int RunCli(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int status = cli::Run(args, out, err);
    EXPECT_EQ(status, 0) << err.str();
    return status;
}

std::string Iso(DayNumber day) {
    return FormatIsoDate(FromDayNumber(day));
}

// A text as the parsers' lines show it: line breaks as \n, tabs as \t.
std::string Shown(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        if (text[i] == '\r' || text[i] == '\n')
            out += "\\n";
        else if (text[i] == '\t')
            out += "\\t";
        else
            out += text[i];
    }
    return out;
}

// The CSV's occurrences as "date<TAB>ACTION - ITEM<TAB>AREA", sorted.
std::vector<std::string> CsvOccurrences(const std::string& csv) {
    const auto records = ReadCsvRecords(csv);
    EXPECT_TRUE(records.has_value());
    std::vector<std::string> lines;
    for (std::size_t r = 1; records && r < records->size(); ++r) {
        const auto& f = (*records)[r];
        if (f.size() != 8) {
            ADD_FAILURE() << "a CSV line of " << f.size() << " fields";
            continue;
        }
        lines.push_back(f[0] + "\t" + Shown(f[5] + " - " + f[2]) + "\t" + Shown(f[1]));
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

// What a parser printed, without the UID column, sorted.
std::vector<std::string> ParserOccurrences(const std::string& command, const TempDir& dir) {
    const std::string out = dir.File("parser.out"), err = dir.File("parser.err");
    const int status = std::system((command + " > " + out + " 2> " + err).c_str());
    EXPECT_EQ(status, 0) << command << "\n" << test::ReadFileBytes(err);
    std::vector<std::string> lines;
    const std::string text = test::ReadFileBytes(out);
    for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos;
         start = end + 1) {
        const std::string line = text.substr(start, end - start);
        lines.push_back(line.substr(0, line.rfind('\t')));
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

// Forecast and calendar of all areas of the set at `path`, from `today`, for
// `weeks`; each parser's expansion must equal the CSV.
void ExpectParsersAgreeWithForecast(const TempDir& dir, const std::string& path, DayNumber today,
                                    int weeks) {
    const std::string csv = dir.File("forecast.csv"), ics = dir.File("jobs.ics");
    const std::vector<std::string> common = {"--all-areas", "--today", Iso(today), "--weeks",
                                             std::to_string(weeks)};
    std::vector<std::string> report = {"report", "forecast", path, "--format",
                                       "csv",    "--output", csv};
    std::vector<std::string> calendar = {
        "export", "calendar", path, "--now", "2024-03-15T08:30:05Z", "--output", ics};
    report.insert(report.end(), common.begin(), common.end());
    calendar.insert(calendar.end(), common.begin(), common.end());
    ASSERT_EQ(RunCli(report), 0);
    ASSERT_EQ(RunCli(calendar), 0);
    const std::vector<std::string> expected = CsvOccurrences(test::ReadFileBytes(csv));
    // From two months before today to two years after the horizon.
    const std::string window = " " + Iso(today - 60) + " " + Iso(today + 7 * weeks - 1 + 730);
    const std::string scripts = ZORE_CALENDAR_SCRIPTS;
    {
        SCOPED_TRACE("python3-icalendar");
        EXPECT_EQ(ParserOccurrences(
                      "/usr/bin/python3 " + scripts + "/expand_ics.py " + ics + window, dir),
                  expected);
    }
    {
        SCOPED_TRACE("ical.js");
        EXPECT_EQ(ParserOccurrences("node " + scripts +
                                        "/expand_ics.mjs " ZORE_CALENDAR_JS_DIR " " + ics + window,
                                    dir),
                  expected);
    }
}

std::string WriteSet(const TempDir& dir, maint::DataSet& data) {
    const std::string path = dir.File("plan.zo1");
    data.set_data_set_path(path);
    EXPECT_TRUE(data.Write().ok());
    return path;
}

TEST(CalendarParsers, ReadTheSetWorkedOutByHandAsTheForecastHasIt) {
    TempDir dir;
    maint::DataSet data;
    test::FillPlanFixture(data);
    const std::string path = WriteSet(dir, data);
    for (const int weeks : {1, 2, 13}) {
        SCOPED_TRACE(weeks);
        ExpectParsersAgreeWithForecast(dir, path, test::PlanDay(), weeks);
    }
}

TEST(CalendarParsers, ReadTheSampleSet) {
    TempDir dir;
    ExpectParsersAgreeWithForecast(dir, test::CopySampleSet(dir), ToDayNumber(18, 12, 2026), 13);
}

TEST(CalendarParsers, ReadRandomSets) {
    for (const unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        TempDir dir;
        maint::DataSet data;
        const DayNumber today = ToDayNumber(1, 1 + static_cast<int>(seed) * 3, 2025);
        test::FillRandomPlanSet(data, seed, 150, today);
        ExpectParsersAgreeWithForecast(dir, WriteSet(dir, data), today,
                                       4 + static_cast<int>(seed) * 9);
    }
}

}  // namespace
}  // namespace zore
