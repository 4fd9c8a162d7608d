// The listings of both programs on the largest data sets: 16,380 card sets
// with distinct 35-character item names over five areas, and 16,380 spare
// cards, every field as long as its dialog accepts. Measured beside
// writing the same report bytes to the temporary report file with no row
// selection at all, and at 4,096 cards to show how the time grows.
//
//   BM_*Listings      a changed data set: membership and order worked out
//                     anew, then the text of each listing written to the
//                     temporary file, as a print or file command does
//   BM_*ListingsAgain the same with the order already known
//   BM_*Unselected    the same text made from the cards in an order given
//                     beforehand, with no row selection, and written
//   BM_*PlainWrite    the same bytes, made beforehand, written to the
//                     temporary file
//   BM_*Order         membership and order alone
//   BM_*Scroll        the report window painting one screen of the body
//
// Run with --benchmark_repetitions=9 --benchmark_report_aggregates_only: the
// "min" row of each is the least disturbed by other work on the machine.
//
// The data sets are written to files and opened, as the programs hold them;
// the files and the temporary report file lie in a scratch directory under
// $ZORE_BENCH_DIR, or the system's temporary directory.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench_texts.h"
#include "common/files/files.h"
#include "common/listings/canvas.h"
#include "common/program/report_output.h"
#include "common/text/dates.h"
#include "maintenance/listings.h"
#include "maintenance/report_view.h"
#include "spare_parts/listings.h"
#include "spare_parts/report_view.h"

namespace zore {
namespace {

using bench::Filled;

namespace fs = std::filesystem;

const DayNumber kToday = ToDayNumber(15, 3, 2024);
constexpr std::string_view kArea = "Area 0";

// A text of `width` letters in no particular order, made distinct by `seed`.
std::string Scrambled(std::size_t width, std::size_t seed, std::mt19937& random) {
    std::string text(width, ' ');
    for (auto& c : text) c = static_cast<char>('A' + random() % 26);
    const std::string digits = std::to_string(seed);
    text.replace(width - digits.size(), digits.size(), digits);
    return text;
}

// A date near today: some jobs overdue, some due, most later.
std::string DateNear(std::size_t seed) {
    return DayNumberToText("dd/mm/yy", kToday - 10 + static_cast<DayNumber>(seed % 60));
}

maint::DataSet MaintenanceSet(std::size_t count) {
    maint::DataSet set;
    set.FillDefaults();
    std::mt19937 random(7);
    for (std::size_t i = 0; i < count; ++i) {
        const std::string area = "Area " + std::to_string(i % 5);
        const std::string item = Scrambled(35, i, random);
        InventoryCard inventory{.area = area,
                                .item = item,
                                .inventory_code = Filled(10, i),
                                .serial_no = Filled(15, i),
                                .year_purchased = Filled(4, i),
                                .price = Filled(10, i),
                                .annual_depreciation = Filled(10, i),
                                .present_value = Filled(10, i),
                                .comments = Filled(30, i)};
        maint::MaintenanceCard jobs{.area = area, .item = item};
        maint::RepairCard repairs{.area = area, .item = item};
        for (std::size_t k = 0; k < maint::kCardRows; ++k) {
            jobs.rows[k] = {.action = Filled(22, i + k),
                            .interval_days = "30",
                            .last_date = DateNear(i + k + 40),
                            .next_date = DateNear(i * 7 + k)};
            repairs.rows[k] = {.date = DateNear(i + k),
                               .problem = Filled(34, i + k),
                               .action_taken = Filled(34, i + k + 1),
                               .down_hours = Filled(9, i)};
        }
        if (set.AddCardSet(inventory, jobs, repairs) != AddResult::kAdded)
            throw std::runtime_error("card lists full too early");
    }
    return set;
}

spare::DataSet SpareSet(std::size_t count) {
    spare::DataSet set;
    std::mt19937 random(11);
    for (std::size_t i = 0; i < count; ++i) {
        // Every part is used by a few of fifty machines.
        std::string use = "E-" + std::to_string(i % 50) + ", E-" + std::to_string(i % 7);
        spare::SparePartCard card{.inventory_code = Filled(10, i),
                                  .part_code = Filled(10, i + 1),
                                  .price = Filled(10, i + 2),
                                  .item = Scrambled(45, i, random),
                                  .use = use,
                                  .in_stock = std::to_string(i % 9),
                                  .order_at = std::to_string(i % 5),
                                  .quantity = "6"};
        if (set.AddSparePart(card) != AddResult::kAdded)
            throw std::runtime_error("spare list full too early");
    }
    return set;
}

struct ScratchDir {
    fs::path dir;
    ScratchDir() {
        const char* base = std::getenv("ZORE_BENCH_DIR");
        std::string pattern =
            ((base ? fs::path(base) : fs::temp_directory_path()) / "zore-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make " + pattern);
        dir = pattern;
    }
    ~ScratchDir() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

std::string ScratchPath(const std::string& name) {
    static const ScratchDir scratch;
    return (scratch.dir / name).string();
}

const std::string& TempPath() {
    static const std::string path = ScratchPath(std::string(kTempReportName));
    return path;
}

void WriteOrThrow(const std::string& path, const std::string& bytes) {
    if (WriteWholeFile(path, bytes)) throw std::runtime_error("cannot write " + path);
}

// The data sets as the programs hold them after opening their files, which
// lays the cards out in memory in list order.
std::unique_ptr<maint::DataSet> LoadedMaintenanceSet(std::size_t count) {
    const std::string path = ScratchPath("plant" + std::to_string(count) + ".zo1");
    for (const auto& file : MaintenanceSet(count).Encode(path)) WriteOrThrow(file.path, file.bytes);
    auto set = std::make_unique<maint::DataSet>();
    if (!set->Load(path).ok()) throw std::runtime_error("cannot load " + path);
    return set;
}

std::unique_ptr<spare::DataSet> LoadedSpareSet(std::size_t count) {
    const std::string path = ScratchPath("parts" + std::to_string(count) + ".zo1");
    const auto empty = maint::DataSet().Encode(path);
    WriteOrThrow(empty[0].path, empty[0].bytes);
    WriteOrThrow(empty[1].path, empty[1].bytes);
    WriteOrThrow(spare::DataSet::SparePartPath(path), SpareSet(count).EncodeSparePartFile());
    auto set = std::make_unique<spare::DataSet>();
    if (!set->Load(path).ok()) throw std::runtime_error("cannot load " + path);
    return set;
}

void WriteTemp(benchmark::State& state, const std::string& text) {
    if (WriteWholeFile(TempPath(), text)) state.SkipWithError("cannot write the temporary file");
}

// A canvas that only counts, so that painting is measured, not recording.
class CountingCanvas : public TextCanvas {
  public:
    std::size_t texts = 0;
    void DrawText(int, int, std::string_view, TextAlign, int) override { ++texts; }
};

// --- Maintenance program -----------------------------------------------------

const maint::DataSet& MaintenanceData(std::size_t count) {
    static const auto small = LoadedMaintenanceSet(4096);
    static const auto largest = LoadedMaintenanceSet(kMaxListItems);
    return count == kMaxListItems ? *largest : *small;
}

std::vector<std::string> MaintenanceTexts(maint::ListingModel& model) {
    std::vector<std::string> texts;
    for (const auto& info : maint::kListingKinds)
        texts.push_back(maint::ReportText(model, maint::FlagsOf(info.kind), kArea, kToday));
    return texts;
}

void CountBytes(benchmark::State& state, const std::vector<std::string>& texts) {
    std::int64_t bytes = 0;
    for (const auto& t : texts) bytes += static_cast<std::int64_t>(t.size());
    state.SetBytesProcessed(state.iterations() * bytes);
}

void BM_MaintenanceUnselected(benchmark::State& state) {
    const maint::DataSet& data = MaintenanceData(static_cast<std::size_t>(state.range(0)));
    maint::ListingModel model(data);
    const RowList rows = model.Rows(kArea);
    std::vector<std::string> texts;
    for (auto _ : state) {
        texts.clear();
        for (const auto& info : maint::kListingKinds)
            texts.push_back(
                maint::ReportTextOfRows(data, maint::FlagsOf(info.kind), kArea, rows, kToday));
        for (const auto& t : texts) WriteTemp(state, t);
    }
    CountBytes(state, texts);
}

// Membership and order alone, as after a change of the data set.
void BM_MaintenanceOrder(benchmark::State& state) {
    const maint::DataSet& data = MaintenanceData(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        maint::ListingModel model(data);
        benchmark::DoNotOptimize(model.Rows(kArea).data());
    }
}

// --- Spare-parts program -------------------------------------------------------

const spare::DataSet& SpareData(std::size_t count) {
    static const auto small = LoadedSpareSet(4096);
    static const auto largest = LoadedSpareSet(kMaxListItems);
    return count == kMaxListItems ? *largest : *small;
}

spare::ListingParameters OneItem() {
    spare::ListingParameters one_item;
    one_item.equipment_code = "E-3";
    one_item.heading_name = "Machine E-3";
    return one_item;
}

std::vector<std::string> SpareTexts(spare::ListingModel& model) {
    std::vector<std::string> texts;
    texts.push_back(
        spare::ReportText(model, spare::FlagsOf(spare::ListingKind::kAllSpareParts), {}, kToday));
    texts.push_back(spare::ReportText(model, spare::FlagsOf(spare::ListingKind::kSparesOfEquipment),
                                      OneItem(), kToday));
    return texts;
}

void BM_SpareUnselected(benchmark::State& state) {
    const spare::DataSet& data = SpareData(static_cast<std::size_t>(state.range(0)));
    spare::ListingModel model(data);
    const spare::ListingParameters one_item = OneItem();
    const RowList all = model.AllSpareParts();
    const RowList of_item = model.SparesOfEquipment(one_item.equipment_code);
    std::vector<std::string> texts;
    for (auto _ : state) {
        texts.clear();
        texts.push_back(
            spare::ReportTextOfRows(data, spare::ListingKind::kAllSpareParts, {}, all, kToday));
        texts.push_back(spare::ReportTextOfRows(data, spare::ListingKind::kSparesOfEquipment,
                                                one_item, of_item, kToday));
        for (const auto& t : texts) WriteTemp(state, t);
    }
    CountBytes(state, texts);
}

void BM_SpareOrder(benchmark::State& state) {
    const spare::DataSet& data = SpareData(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        spare::ListingModel model(data);
        benchmark::DoNotOptimize(model.AllSpareParts().data());
        benchmark::DoNotOptimize(model.SparesOfEquipment(OneItem().equipment_code).data());
    }
}

// --- Benchmarks shared by both programs --------------------------------------

// What the shared benchmarks need of a program: its data sets, listing
// model and view, its texts, and the listing a scroll shows.
struct Maintenance {
    using Model = maint::ListingModel;
    using State = maint::ListingState;
    using View = maint::ListingView;
    static const maint::DataSet& Data(std::size_t count) { return MaintenanceData(count); }
    static std::vector<std::string> Texts(Model& model) { return MaintenanceTexts(model); }
    static State Scrolled() {
        State listing;
        listing.listing_area = std::string(kArea);
        listing.kinds = maint::FlagsOf(maint::ListingKind::kMaintenance);
        return listing;
    }
};

struct SpareParts {
    using Model = spare::ListingModel;
    using State = spare::ListingState;
    using View = spare::ListingView;
    static const spare::DataSet& Data(std::size_t count) { return SpareData(count); }
    static std::vector<std::string> Texts(Model& model) { return SpareTexts(model); }
    static State Scrolled() {
        State listing;
        listing.kinds = spare::FlagsOf(spare::ListingKind::kAllSpareParts);
        return listing;
    }
};

// The texts with a new model every iteration, as after a change of the data
// set, so that membership and order are computed each time.
template <class Program>
void BM_Listings(benchmark::State& state) {
    const auto& data = Program::Data(static_cast<std::size_t>(state.range(0)));
    std::vector<std::string> texts;
    for (auto _ : state) {
        typename Program::Model model(data);
        texts = Program::Texts(model);
        for (const auto& t : texts) WriteTemp(state, t);
    }
    CountBytes(state, texts);
}

// The texts again from one model, whose membership and order are kept.
template <class Program>
void BM_ListingsAgain(benchmark::State& state) {
    const auto& data = Program::Data(static_cast<std::size_t>(state.range(0)));
    typename Program::Model model(data);
    std::vector<std::string> texts = Program::Texts(model);
    for (auto _ : state) {
        texts = Program::Texts(model);
        for (const auto& t : texts) WriteTemp(state, t);
    }
    CountBytes(state, texts);
}

// The baseline: writing the same bytes, with no listing work.
template <class Program>
void BM_PlainWrite(benchmark::State& state) {
    const auto& data = Program::Data(static_cast<std::size_t>(state.range(0)));
    typename Program::Model model(data);
    const std::vector<std::string> texts = Program::Texts(model);
    for (auto _ : state)
        for (const auto& t : texts) WriteTemp(state, t);
    CountBytes(state, texts);
}

// Painting one screen of the body of the largest listing, scrolled on.
template <class Program>
void BM_Scroll(benchmark::State& state) {
    typename Program::Model model(Program::Data(kMaxListItems));
    typename Program::State listing = Program::Scrolled();
    typename Program::View view(model, listing);
    const int height = view.BodyHeight();
    int top = 0;
    for (auto _ : state) {
        CountingCanvas canvas;
        view.PaintBody(canvas, top, top + 350);
        benchmark::DoNotOptimize(canvas.texts);
        top = (top + 15 * 97) % height;
    }
}

// The least of the repetitions is the figure least disturbed by other work
// on the machine.
double Least(const std::vector<double>& values) {
    return *std::min_element(values.begin(), values.end());
}

constexpr std::int64_t kSmall = 4096;
constexpr std::int64_t kLargest = static_cast<std::int64_t>(kMaxListItems);

// Each text benchmark at 4,096 cards and at the most a list can hold.
void BothSizes(benchmark::internal::Benchmark* b) {
    b->Arg(kSmall)->Arg(kLargest)->ComputeStatistics("min", Least)->Unit(benchmark::kMillisecond);
}
void OneScreen(benchmark::internal::Benchmark* b) {
    b->ComputeStatistics("min", Least)->Unit(benchmark::kMicrosecond);
}

BENCHMARK_TEMPLATE(BM_Listings, Maintenance)->Name("BM_MaintenanceListings")->Apply(BothSizes);
BENCHMARK_TEMPLATE(BM_ListingsAgain, Maintenance)
    ->Name("BM_MaintenanceListingsAgain")
    ->Apply(BothSizes);
BENCHMARK(BM_MaintenanceUnselected)->Apply(BothSizes);
BENCHMARK_TEMPLATE(BM_PlainWrite, Maintenance)->Name("BM_MaintenancePlainWrite")->Apply(BothSizes);
BENCHMARK(BM_MaintenanceOrder)->Apply(BothSizes);
BENCHMARK_TEMPLATE(BM_Scroll, Maintenance)->Name("BM_MaintenanceScroll")->Apply(OneScreen);
BENCHMARK_TEMPLATE(BM_Listings, SpareParts)->Name("BM_SpareListings")->Apply(BothSizes);
BENCHMARK_TEMPLATE(BM_ListingsAgain, SpareParts)->Name("BM_SpareListingsAgain")->Apply(BothSizes);
BENCHMARK(BM_SpareUnselected)->Apply(BothSizes);
BENCHMARK_TEMPLATE(BM_PlainWrite, SpareParts)->Name("BM_SparePlainWrite")->Apply(BothSizes);
BENCHMARK(BM_SpareOrder)->Apply(BothSizes);
BENCHMARK_TEMPLATE(BM_Scroll, SpareParts)->Name("BM_SpareScroll")->Apply(OneScreen);

}  // namespace
}  // namespace zore

BENCHMARK_MAIN();
