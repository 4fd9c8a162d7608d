// zore-cli sheets as the shop floor runs it: a separate process per run,
// measured by GNU time (time -v), on the report benchmark's due set (every
// maintenance row due) with one spare card per item.
//
//   BM_Sheets/100     100 card sets: 100 sheets
//   BM_Sheets/16380   16,380 card sets: 16,380 sheets
//
// Each run starts with no sheet register. The counters give the pages and
// the peak resident memory of the process; at the end the program prints
// the milliseconds per page (the difference of the least times over the
// difference of the pages) and the growth of the peak memory. Run with
// --benchmark_repetitions=5 --benchmark_report_aggregates_only.
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>

#include <benchmark/benchmark.h>

#include "bench_scratch.h"
#include "bench_sets.h"
#include "common/files/files.h"
#include "spare_parts/data_set.h"

namespace zore {
namespace {

constexpr std::size_t kAreas = 7;
const DayNumber kToday = ToDayNumber(17, 12, 2026);

bench::ScratchDir& Scratch() {
    static bench::ScratchDir dir("zore-sheets-bench");
    return dir;
}

// The due set of `card_sets` written once, with a spare card for each item.
std::string DueSetPath(std::size_t card_sets) {
    static std::map<std::size_t, std::string> written;
    if (auto found = written.find(card_sets); found != written.end()) return found->second;
    const std::string path = Scratch().File("due" + std::to_string(card_sets) + ".zo1");
    maint::DataSet set = bench::DueMaintenanceSet(card_sets, kAreas, kToday);
    for (const auto& file : set.Encode(path))
        if (WriteWholeFile(file.path, file.bytes)) throw std::runtime_error("cannot write " + path);
    spare::DataSet spares;
    if (!spares.Load(path).ok()) throw std::runtime_error("cannot read " + path);
    for (std::size_t i = 0; i < card_sets; ++i)
        spares.AddSparePart({.inventory_code = bench::Filled(10, i + 1),
                             .part_code = bench::Filled(10, i),
                             .item = bench::Filled(45, i),
                             .use = set.inventory()[i].inventory_code.str(),
                             .in_stock = "5",
                             .order_at = "2"});
    if (!spares.WriteSparePartFile().ok()) throw std::runtime_error("cannot write the .sps");
    return written[card_sets] = path;
}

struct Run {
    double seconds = 0;
    long peak_kib = 0;
};

// One run of zore-cli sheets under GNU time.
Run RunSheets(const std::string& path) {
    std::filesystem::remove(std::filesystem::path(path).replace_extension(".zos"));
    const std::string command = "/usr/bin/time -v " + std::string(ZORE_CLI_PATH) + " sheets '" +
                                path + "' --all-areas --today 2026-12-17 --output '" +
                                Scratch().File("sheets.pdf") + "' 2>&1 >/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) throw std::runtime_error("cannot start zore-cli");
    std::string report;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        report.append(buffer, n);
    if (::pclose(pipe) != 0) throw std::runtime_error("zore-cli sheets failed:\n" + report);
    Run run;
    const auto value_after = [&report](const std::string& label) {
        const std::size_t at = report.find(label);
        if (at == std::string::npos) throw std::runtime_error("no " + label + " in\n" + report);
        return report.substr(at + label.size(), report.find('\n', at) - at - label.size());
    };
    // "Elapsed (wall clock) time (h:mm:ss or m:ss): 0:01.23"
    const std::string elapsed = value_after("Elapsed (wall clock) time (h:mm:ss or m:ss): ");
    double seconds = 0;
    std::size_t start = 0;
    for (std::size_t colon; (colon = elapsed.find(':', start)) != std::string::npos;
         start = colon + 1)
        seconds = seconds * 60 + std::stod(elapsed.substr(start, colon - start));
    run.seconds = seconds * 60 + std::stod(elapsed.substr(start));
    run.peak_kib = std::stol(value_after("Maximum resident set size (kbytes): "));
    return run;
}

// The least time and the highest peak of each size.
std::map<std::size_t, Run> least;

void BM_Sheets(benchmark::State& state) {
    const auto card_sets = static_cast<std::size_t>(state.range(0));
    const std::string path = DueSetPath(card_sets);
    for (auto _ : state) {
        const Run run = RunSheets(path);
        state.SetIterationTime(run.seconds);
        Run& best = least[card_sets];
        if (best.seconds == 0 || run.seconds < best.seconds) best.seconds = run.seconds;
        best.peak_kib = std::max(best.peak_kib, run.peak_kib);
        state.counters["peak_MiB"] = static_cast<double>(run.peak_kib) / 1024;
    }
    state.counters["pages"] = static_cast<double>(card_sets);
}
BENCHMARK(BM_Sheets)
    ->Arg(100)
    ->Arg(kMaxListItems)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zore

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const auto& small = zore::least[100];
    const auto& large = zore::least[zore::kMaxListItems];
    if (small.seconds > 0 && large.seconds > 0)
        std::printf(
            "ms per page: %.3f; peak memory: %.1f MiB (100 sheets), %.1f MiB (%zu sheets)\n",
            (large.seconds - small.seconds) * 1000 / static_cast<double>(zore::kMaxListItems - 100),
            static_cast<double>(small.peak_kib) / 1024, static_cast<double>(large.peak_kib) / 1024,
            zore::kMaxListItems);
    return 0;
}
