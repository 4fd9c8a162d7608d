// zore-cli's report outputs from a loaded data set of 16,380 card sets to a
// file on a memory file system, beside writing the same bytes alone.
//
//   BM_DowntimeReport     the downtime figures of an area holding every card
//                         set (five repairs each, hours with points and
//                         commas), made into CSV and written to the file
//   BM_DowntimeFigures    the figures alone, the order of the area known
//   BM_DowntimeCsv        the CSV alone, from figures made beforehand
//   BM_DowntimePlainWrite the same CSV bytes, made beforehand, written
//   BM_TodoAllAreas       `report todo --all-areas` of a set whose every
//                         maintenance row is due, over seven areas, written
//   BM_TodoAllAreasMade   the same listing made and dropped: the part of
//                         BM_TodoAllAreas that is not the file system's
//   BM_TodoPlainWrite     the same listing bytes, made beforehand, written
//   BM_Reliability        `report reliability --all-areas` of the downtime
//                         report's set (81,900 repair rows), as text, written;
//                         measured against BM_DowntimeReport
//   BM_ForecastCsv, BM_ForecastText, BM_Calendar
//                         `report forecast --all-areas` (13 weeks) as CSV and
//                         as text, and `export calendar --all-areas`, of the
//                         set whose every row is due, written; each beside
//                         its ...PlainWrite: the same bytes, made beforehand,
//                         written
//
// Run with --benchmark_repetitions=9 --benchmark_report_aggregates_only and
// compare the "min" rows. The data set and the output lie in a scratch
// directory under $ZORE_BENCH_DIR, or /dev/shm.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench_scratch.h"
#include "bench_sets.h"
#include "bench_texts.h"
#include "common/files/files.h"
#include "common/files/output_file.h"
#include "common/text/dates.h"
#include "maintenance/calendar.h"
#include "maintenance/downtime.h"
#include "maintenance/forecast.h"
#include "maintenance/listings.h"
#include "maintenance/reliability.h"

namespace zore {
namespace {

using bench::Filled;

namespace fs = std::filesystem;

constexpr std::string_view kArea = "Plant";
constexpr std::size_t kCardSets = kMaxListItems;
const DayNumber kFirstRepair = ToDayNumber(1, 1, 2020);

// Down hours as people type them: whole, with a point, with a comma.
std::string Hours(std::size_t seed) {
    const std::string whole = std::to_string(seed % 24);
    switch (seed % 3) {
        case 0:
            return whole;
        case 1:
            return whole + "." + std::to_string(seed % 100);
        default:
            return whole + "," + std::to_string(seed % 10);
    }
}

maint::DataSet RepairSet() {
    maint::DataSet set;
    set.FillDefaults();
    for (std::size_t i = 0; i < kCardSets; ++i) {
        const std::string item = Filled(35, i * 7919 % kCardSets);
        maint::RepairCard repairs{.area = std::string(kArea), .item = item};
        for (std::size_t k = 0; k < maint::kCardRows; ++k)
            repairs.rows[k] = {
                .date = DayNumberToText("dd/mm/yy",
                                        kFirstRepair + static_cast<DayNumber>((i + k * 97) % 1500)),
                .problem = Filled(34, i + k),
                .action_taken = Filled(34, i + k + 1),
                .down_hours = Hours(i + k)};
        if (set.AddCardSet(
                {.area = std::string(kArea), .item = item, .inventory_code = Filled(10, i)},
                {.area = std::string(kArea), .item = item}, repairs) != AddResult::kAdded)
            throw std::runtime_error("card lists full too early");
    }
    return set;
}

const bench::ScratchDir& Scratch() {
    static const bench::ScratchDir scratch("zore-report-bench");
    return scratch;
}

std::string OutputPath() {
    return Scratch().File("downtime.csv");
}

// `made` written to files named `name` and read back, as the programs hold
// it after opening its files.
std::unique_ptr<maint::DataSet> WrittenAndLoaded(const maint::DataSet& made,
                                                 const std::string& name) {
    const std::string path = Scratch().File(name + ".zo1");
    for (const auto& file : made.Encode(path))
        if (WriteWholeFile(file.path, file.bytes))
            throw std::runtime_error("cannot write " + file.path);
    auto loaded = std::make_unique<maint::DataSet>();
    if (!loaded->Load(path).ok()) throw std::runtime_error("cannot load " + path);
    return loaded;
}

const maint::DataSet& LoadedSet() {
    static const auto set = WrittenAndLoaded(RepairSet(), "plant");
    return *set;
}

// Writes an output made beforehand the way zore-cli writes its --output:
// the plain write the outputs are measured against.
void WriteOutput(benchmark::State& state, const std::string& path, const std::string& bytes) {
    if (!WriteOutputStream(path, [&bytes](ByteSink& sink) { sink.Append(bytes); }).ok())
        state.SkipWithError("cannot write");
}

double Least(const std::vector<double>& values) {
    return *std::min_element(values.begin(), values.end());
}

std::string DowntimeOutput(maint::ListingModel& model) {
    const maint::DowntimeFigures figures = maint::Downtime(model, kArea, {});
    return maint::DowntimeCsv(model.data(), figures);
}

void BM_DowntimeReport(benchmark::State& state) {
    const maint::DataSet& data = LoadedSet();
    for (auto _ : state) {
        // A fresh model works out the area's order, as zore-cli does once.
        maint::ListingModel model(data);
        WriteOutput(state, OutputPath(), DowntimeOutput(model));
    }
}
BENCHMARK(BM_DowntimeReport)->ComputeStatistics("min", Least)->Unit(benchmark::kMillisecond);

// The parts of BM_DowntimeReport: the figures alone, the CSV alone.
void BM_DowntimeFigures(benchmark::State& state) {
    maint::ListingModel model(LoadedSet());
    for (auto _ : state) benchmark::DoNotOptimize(maint::Downtime(model, kArea, {}));
}
BENCHMARK(BM_DowntimeFigures)->ComputeStatistics("min", Least)->Unit(benchmark::kMillisecond);

void BM_DowntimeCsv(benchmark::State& state) {
    maint::ListingModel model(LoadedSet());
    const maint::DowntimeFigures figures = maint::Downtime(model, kArea, {});
    for (auto _ : state) benchmark::DoNotOptimize(maint::DowntimeCsv(model.data(), figures));
}
BENCHMARK(BM_DowntimeCsv)->ComputeStatistics("min", Least)->Unit(benchmark::kMillisecond);

void BM_DowntimePlainWrite(benchmark::State& state) {
    maint::ListingModel model(LoadedSet());
    const std::string bytes = DowntimeOutput(model);
    for (auto _ : state) WriteOutput(state, OutputPath(), bytes);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_DowntimePlainWrite)->ComputeStatistics("min", Least)->Unit(benchmark::kMillisecond);

// --- The jobs to do of all areas ------------------------------------------------

constexpr std::size_t kAreas = 7;
const DayNumber kToday = ToDayNumber(17, 12, 2026);

const maint::DataSet& LoadedDueSet() {
    static const auto set =
        WrittenAndLoaded(bench::DueMaintenanceSet(kCardSets, kAreas, kToday), "due");
    return *set;
}

std::string TodoPath() {
    return Scratch().File("todo.now");
}

void BM_TodoAllAreas(benchmark::State& state) {
    const maint::DataSet& data = LoadedDueSet();
    // As zore-cli writes it, through the atomic output writer.
    const ByteWriter write = [&data](ByteSink& sink) {
        maint::WriteAllAreasToDo(data, kToday, maint::kDefaultDaysAhead, sink);
    };
    for (auto _ : state)
        if (!WriteOutputStream(TodoPath(), write).ok()) state.SkipWithError("cannot write");
}
BENCHMARK(BM_TodoAllAreas)->ComputeStatistics("min", Least)->Unit(benchmark::kMillisecond);

void BM_TodoAllAreasMade(benchmark::State& state) {
    struct Dropped final : ByteSink {
        void Append(std::string_view bytes) override { benchmark::DoNotOptimize(bytes.data()); }
    } sink;
    for (auto _ : state)
        maint::WriteAllAreasToDo(LoadedDueSet(), kToday, maint::kDefaultDaysAhead, sink);
}
BENCHMARK(BM_TodoAllAreasMade)->ComputeStatistics("min", Least)->Unit(benchmark::kMillisecond);

void BM_TodoPlainWrite(benchmark::State& state) {
    const std::string bytes =
        maint::AllAreasToDoText(LoadedDueSet(), kToday, maint::kDefaultDaysAhead);
    for (auto _ : state) WriteOutput(state, TodoPath(), bytes);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_TodoPlainWrite)->ComputeStatistics("min", Least)->Unit(benchmark::kMillisecond);

// --- Reliability -------------------------------------------------------------------

void BM_Reliability(benchmark::State& state) {
    const maint::DataSet& data = LoadedSet();
    const maint::ReliabilityPeriod period{kFirstRepair, kFirstRepair + 1499};
    for (auto _ : state) {
        maint::ListingModel model(data);
        const maint::ReliabilityFigures figures = maint::Reliability(model, std::nullopt, period);
        WriteOutput(state, Scratch().File("reliability.txt"),
                    maint::ReliabilityText(data, figures, std::nullopt, kToday));
    }
}
BENCHMARK(BM_Reliability)->ComputeStatistics("min", Least)->Unit(benchmark::kMillisecond);

// --- Forecast and calendar ---------------------------------------------------------

// The forecast of every area of the due set, 13 weeks from kToday, with a
// fresh model as zore-cli makes it.
maint::Forecast DueForecast() {
    maint::ListingModel model(LoadedDueSet());
    return maint::MakeForecast(model, std::nullopt,
                               maint::PeriodOf(kToday, maint::kDefaultForecastWeeks));
}

using MakeOutput = void (*)(const maint::DataSet& data, const maint::Forecast& forecast,
                            ByteSink& sink);

void ForecastCsv(const maint::DataSet& data, const maint::Forecast& forecast, ByteSink& sink) {
    maint::WriteForecastCsv(data, forecast, sink);
}
void ForecastText(const maint::DataSet& data, const maint::Forecast& forecast, ByteSink& sink) {
    maint::WriteForecastText(data, forecast, std::nullopt, sink);
}
void Calendar(const maint::DataSet& data, const maint::Forecast& forecast, ByteSink& sink) {
    maint::WriteCalendar(data, forecast, "all areas", {kToday, 3600}, sink);
}

// The output made from the loaded set and written, as zore-cli does.
void Made(benchmark::State& state, MakeOutput make, const std::string& name) {
    const maint::DataSet& data = LoadedDueSet();
    for (auto _ : state) {
        const maint::Forecast forecast = DueForecast();
        const ByteWriter write = [&](ByteSink& sink) { make(data, forecast, sink); };
        if (!WriteOutputStream(Scratch().File(name), write).ok())
            state.SkipWithError("cannot write");
    }
}

// The same bytes, made beforehand, written.
void Plain(benchmark::State& state, MakeOutput make, const std::string& name) {
    StringSink made;
    make(LoadedDueSet(), DueForecast(), made);
    const std::string bytes = made.Take();
    for (auto _ : state) WriteOutput(state, Scratch().File(name), bytes);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

void BM_ForecastCsv(benchmark::State& state) {
    Made(state, ForecastCsv, "forecast.csv");
}
void BM_ForecastCsvPlainWrite(benchmark::State& state) {
    Plain(state, ForecastCsv, "forecast.csv");
}
void BM_ForecastText(benchmark::State& state) {
    Made(state, ForecastText, "forecast.txt");
}
void BM_ForecastTextPlainWrite(benchmark::State& state) {
    Plain(state, ForecastText, "forecast.txt");
}
void BM_Calendar(benchmark::State& state) {
    Made(state, Calendar, "jobs.ics");
}
void BM_CalendarPlainWrite(benchmark::State& state) {
    Plain(state, Calendar, "jobs.ics");
}
BENCHMARK(BM_ForecastCsv)->ComputeStatistics("min", Least)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ForecastCsvPlainWrite)->ComputeStatistics("min", Least)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ForecastText)->ComputeStatistics("min", Least)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ForecastTextPlainWrite)
    ->ComputeStatistics("min", Least)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Calendar)->ComputeStatistics("min", Least)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CalendarPlainWrite)->ComputeStatistics("min", Least)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zore

BENCHMARK_MAIN();
