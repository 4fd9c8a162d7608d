// zore-cli's long outputs, dump and the four CSV exports, from a loaded data
// set of 16,380 card sets (every maintenance and repair row filled) and
// 16,380 spare parts to a file on a memory file system, beside writing the
// same bytes alone.
//
//   BM_Output/KIND        made from the loaded set while written to the file,
//                         as zore-cli does (temporary file, then renamed)
//   BM_BytesAlone/KIND    the same bytes, made beforehand, written the same
//                         way
//
//   BM_ImportUpdate/KIND  the plan and apply steps of `zore-cli import KIND
//                         --update` on a copy of the loaded set, with a file
//                         of as many records as the set has cards, every key
//                         an existing card's and every record changing one
//                         field (a serial number, a stock figure): runs take
//                         the edited file and the set's own export in turn,
//                         so that each changes every card back, and each
//                         checks its counts and one changed card
//
// Each BM_Output also reports `extra_peak_KiB`: the most memory in use
// beyond the loaded set during one run, from the allocation functions this
// binary replaces. It stays the size of the output buffer whatever the
// output's length.
//
// Run with --benchmark_repetitions=9 --benchmark_report_aggregates_only and
// compare the "min" rows. The data set and the output lie in a scratch
// directory under $ZORE_BENCH_DIR, or /dev/shm.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench_scratch.h"
#include "bench_texts.h"
#include "cli/json_dump.h"
#include "cli/load_set.h"
#include "common/files/files.h"
#include "common/files/output_file.h"
#include "maintenance/card_csv.h"
#include "spare_parts/part_csv.h"
#include "support/allocation_counter.h"

namespace zore {
namespace {

using bench::Filled;

namespace fs = std::filesystem;

constexpr std::size_t kCount = kMaxListItems;

// Texts as people type them: mostly plain ASCII, some with commas and
// quotes, some with Windows-1252 letters and signs beyond ASCII (é, ü, °, µ,
// €) and figures with decimal commas.
constexpr const char* kItems[] = {
    "Air compressor",  "Steam boiler",       "Conveyor belt, line 2", "Feed pump 3\" DN50",
    "Hydraulic press", "K\xFChlwasserpumpe", "Forklift truck 2.5 t",  "Extraction fan",
};
constexpr const char* kProblems[] = {
    "Overheating, trips at 95 \xB0"
    "C",
    "Bearing noise",
    "Leaks at the \"B\" flange",
    "Belt running off to one side",
    "Motor does not start",
    "Filter clogged",
};
constexpr const char* kActions[] = {
    "Change oil filter", "Grease bearings",    "Check \"V\" belts",
    "Drain condensate",  "Replace air filter", "Inspect safety valve",
};
constexpr const char* kComments[] = {
    "Screw type, 10 bar",
    "Annual inspection by insurer",
    "",
    "Checked at 20 \xB0"
    "C",
};

std::string Pick(const char* const* texts, std::size_t count, std::size_t seed) {
    return texts[seed % count];
}

std::string Day(std::size_t seed) {
    const std::string day = std::to_string(1 + seed % 28), month = std::to_string(1 + seed % 12);
    return (day.size() == 1 ? "0" : "") + day + "/" + (month.size() == 1 ? "0" : "") + month +
           "/2" + std::to_string(seed % 7);
}

void AddCardSet(maint::DataSet& set, std::size_t i) {
    const std::string area = i % 3 == 0 ? "Pr\xE9ss hall" : "Process";
    const std::string item = Pick(kItems, std::size(kItems), i) + " " + std::to_string(i);
    maint::MaintenanceCard jobs{.area = area, .item = item};
    maint::RepairCard repairs{.area = area, .item = item};
    for (std::size_t k = 0; k < maint::kCardRows; ++k) {
        jobs.rows[k] = {.action = Pick(kActions, std::size(kActions), i + k),
                        .interval_days = std::to_string(7 + (i + k) % 360),
                        .last_date = Day(i + k),
                        .next_date = Day(i + k + 30)};
        repairs.rows[k] = {
            .date = Day(i * 3 + k),
            .problem = Pick(kProblems, std::size(kProblems), i + k),
            .action_taken = Pick(kActions, std::size(kActions), i + 2 * k),
            .down_hours = std::to_string(k) + (i % 3 == 0 ? "," : ".") + std::to_string(i % 10)};
    }
    if (set.AddCardSet(
            {.area = area,
             .item = item,
             .inventory_code = Filled(10, i),
             .serial_no = "SN " + Filled(12, i * 7),
             .year_purchased = std::to_string(1990 + i % 36),
             .price = (i % 10 == 0 ? "\x80 " : "") + std::to_string(100 + i % 9000) + ".00",
             .annual_depreciation = std::to_string(i % 500),
             .present_value = std::to_string(i % 4000),
             .comments = Pick(kComments, std::size(kComments), i)},
            jobs, repairs) != AddResult::kAdded)
        throw std::runtime_error("card lists full too early");
}

void AddSparePart(spare::DataSet& set, std::size_t i) {
    if (set.AddSparePart({.inventory_code = "S" + std::to_string(i),
                          .part_code = Filled(10, i * 13),
                          .price = std::to_string(i % 300) + (i % 4 == 0 ? ",50" : ".50"),
                          .item = "Ball bearing 62" + std::to_string(i % 100) + "-2Z" +
                                  (i % 5 == 0 ? ", \xB5-fit" : ""),
                          .use = Filled(10, i) + "/" + Filled(10, i + 1),
                          .in_stock = std::to_string(i % 40),
                          .order_at = std::to_string(i % 10),
                          .quantity = std::to_string(10 + i % 20)}) != AddResult::kAdded)
        throw std::runtime_error("spare-part list full too early");
}

const bench::ScratchDir& Scratch() {
    static const bench::ScratchDir scratch("zore-exchange-bench");
    return scratch;
}

std::string OutputPath() {
    return Scratch().File("output");
}

// The set as zore-cli holds it after reading its files.
const cli::LoadedSet& LoadedSet() {
    static const auto set = [] {
        const std::string path = Scratch().File("plant.zo1");
        maint::DataSet cards;
        cards.FillDefaults();
        spare::DataSet parts;
        for (std::size_t i = 0; i < kCount; ++i) {
            AddCardSet(cards, i);
            AddSparePart(parts, i);
        }
        for (const auto& file : cards.Encode(path))
            if (WriteWholeFile(file.path, file.bytes))
                throw std::runtime_error("cannot write " + file.path);
        parts.set_data_set_path(path);
        if (!parts.WriteSparePartFile().ok()) throw std::runtime_error("cannot write the .sps");
        auto loaded = std::make_unique<cli::LoadedSet>();
        cli::LoadSet(path, *loaded);
        if (!loaded->ok()) throw std::runtime_error("cannot load " + path);
        return loaded;
    }();
    return *set;
}

// The outputs, each written from the loaded set to a sink.
struct NamedOutput {
    const char* name;
    void (*write)(const cli::LoadedSet& set, ByteSink& sink);
};
constexpr NamedOutput kOutputs[] = {
    {"dump", [](const cli::LoadedSet& set, ByteSink& sink) { cli::DumpJson(set, sink); }},
    {"inventory",
     [](const cli::LoadedSet& set, ByteSink& sink) {
         maint::ExportCsv(set.maintenance, ExportKind::kInventory, false, sink);
     }},
    {"maintenance",
     [](const cli::LoadedSet& set, ByteSink& sink) {
         maint::ExportCsv(set.maintenance, ExportKind::kMaintenance, false, sink);
     }},
    {"repairs",
     [](const cli::LoadedSet& set, ByteSink& sink) {
         maint::ExportCsv(set.maintenance, ExportKind::kRepairs, false, sink);
     }},
    {"spares", [](const cli::LoadedSet& set,
                  ByteSink& sink) { spare::ExportSparesCsv(set.spare_parts, false, sink); }},
};

void Write(benchmark::State& state, const ByteWriter& writer) {
    if (!WriteOutputStream(OutputPath(), writer).ok()) state.SkipWithError("cannot write");
}

void BM_Output(benchmark::State& state, const NamedOutput* output) {
    const cli::LoadedSet& set = LoadedSet();
    const ByteWriter writer = [&set, output](ByteSink& sink) { output->write(set, sink); };
    const std::size_t extra = test::ExtraPeakBytes([&] { Write(state, writer); });
    state.counters["extra_peak_KiB"] = static_cast<double>(extra) / 1024;
    for (auto _ : state) Write(state, writer);
    state.SetBytesProcessed(
        static_cast<std::int64_t>(state.iterations() * fs::file_size(OutputPath())));
}

void BM_BytesAlone(benchmark::State& state, const NamedOutput* output) {
    StringSink made;
    output->write(LoadedSet(), made);
    const std::string bytes = made.Take();
    const ByteWriter writer = [&bytes](ByteSink& sink) { sink.Append(bytes); };
    for (auto _ : state) Write(state, writer);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

// The export of `kind`, of the set as loaded or after every card got a new
// serial number or stock figure: the file a stock count or a register check
// brings back.
std::string ExportedCsv(ImportKind kind, bool edited) {
    const cli::LoadedSet& set = LoadedSet();
    StringSink csv;
    if (kind == ImportKind::kSpares) {
        spare::DataSet parts = set.spare_parts;
        for (std::size_t i = 0; edited && i < parts.spare_parts().size(); ++i)
            parts.SetSparePartField(static_cast<std::ptrdiff_t>(i), &spare::SparePartCard::in_stock,
                                    std::to_string(100 + i % 900));
        spare::ExportSparesCsv(parts, false, csv);
    } else {
        maint::DataSet cards = set.maintenance;
        for (std::size_t i = 0; edited && i < cards.inventory().size(); ++i)
            cards.SetInventoryField(static_cast<std::ptrdiff_t>(i), &InventoryCard::serial_no,
                                    "SN2 " + Filled(11, i * 3));
        maint::ExportCsv(cards, ExportKind::kInventory, false, csv);
    }
    return csv.Take();
}

// The summary of one plan and apply of `csv` on `set`.
ImportSummary ImportUpdate(cli::LoadedSet& set, ImportKind kind, std::string_view csv) {
    const ImportReading update{.mode = ImportMode::kAddAndUpdate};
    if (kind == ImportKind::kSpares) {
        const spare::ImportPlan plan = spare::PlanImport(set.spare_parts, csv, update);
        spare::ApplyImport(set.spare_parts, plan);
        return plan.summary;
    }
    const maint::ImportPlan plan =
        maint::PlanImport(set.maintenance, kind, csv, {.reading = update});
    maint::ApplyImport(set.maintenance, plan);
    return plan.summary;
}

// The field every record of the edited file changes, of the set's last card.
std::string_view LastChangedField(const cli::LoadedSet& set, ImportKind kind) {
    if (kind == ImportKind::kSpares) return set.spare_parts.spare_parts()[kCount - 1].in_stock;
    return set.maintenance.inventory()[kCount - 1].serial_no;
}

// The same as the edited file has it.
std::string EditedLastField(ImportKind kind) {
    constexpr std::size_t i = kCount - 1;
    return kind == ImportKind::kSpares ? std::to_string(100 + i % 900) : "SN2 " + Filled(11, i * 3);
}

void BM_ImportUpdate(benchmark::State& state, ImportKind kind) {
    auto set = std::make_unique<cli::LoadedSet>();
    set->maintenance = LoadedSet().maintenance;
    set->spare_parts = LoadedSet().spare_parts;
    const std::string files[] = {ExportedCsv(kind, true), ExportedCsv(kind, false)};
    const std::string wanted[] = {EditedLastField(kind), std::string(LastChangedField(*set, kind))};
    std::size_t run = 0;
    for (auto _ : state) {
        const ImportSummary summary = ImportUpdate(*set, kind, files[run % 2]);
        const bool counted = summary.ok() && summary.records == kCount &&
                             summary.updated == kCount && summary.added == 0 &&
                             summary.unchanged == 0;
        if (!counted || LastChangedField(*set, kind) != wanted[run % 2]) {
            state.SkipWithError("the import did not change every card");
            break;
        }
        ++run;
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * files[0].size()));
}

}  // namespace
}  // namespace zore

int main(int argc, char** argv) {
    // The least disturbed of the repetitions, as a "min" row.
    auto least = [](const std::vector<double>& values) {
        return *std::min_element(values.begin(), values.end());
    };
    for (const zore::NamedOutput& output : zore::kOutputs) {
        const std::string name = output.name;
        benchmark::RegisterBenchmark(("BM_Output/" + name).c_str(), zore::BM_Output, &output)
            ->ComputeStatistics("min", least)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_BytesAlone/" + name).c_str(), zore::BM_BytesAlone,
                                     &output)
            ->ComputeStatistics("min", least)
            ->Unit(benchmark::kMillisecond);
    }
    for (const auto& [name, kind] : {std::pair{"inventory", zore::ImportKind::kInventory},
                                     std::pair{"spares", zore::ImportKind::kSpares}})
        benchmark::RegisterBenchmark((std::string("BM_ImportUpdate/") + name).c_str(),
                                     zore::BM_ImportUpdate, kind)
            ->ComputeStatistics("min", least)
            ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
