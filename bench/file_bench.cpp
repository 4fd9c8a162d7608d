// Loading and saving the largest data sets the format allows (16,380 card
// sets, 16,380 spare cards, every field as long as its dialog accepts),
// measured beside plain whole-file I/O of the same bytes: reading each file
// into a string, and writing it with write() and fsync(), the same flush to
// disk that a save does.
//
// The files are made in a scratch directory under $ZORE_BENCH_DIR, or the
// system's temporary directory, and removed at the end.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench_texts.h"
#include "maintenance/data_set.h"
#include "spare_parts/data_set.h"

namespace zore {
namespace {

using bench::Filled;

namespace fs = std::filesystem;

template <class Record, std::size_t N>
void FillFields(Record& record, const TextField<Record> (&fields)[N], std::size_t seed) {
    for (const auto& f : fields) record.*f.member = Filled(f.width, seed++);
}

// Area and item of the maintenance and repair cards take the inventory
// card's widths.
template <class Card, class Row, std::size_t N>
Card FilledRowCard(const TextField<Row> (&fields)[N], std::size_t seed) {
    Card card;
    card.area = Filled(kInventoryFields[kInvArea].width, seed);
    card.item = Filled(kInventoryFields[kInvItem].width, seed);
    for (auto& row : card.rows) FillFields(row, fields, seed += N);
    return card;
}

maint::DataSet LargestMaintenanceSet() {
    maint::DataSet set;
    set.FillDefaults();
    for (std::size_t i = 0; i < kMaxListItems; ++i) {
        InventoryCard inventory;
        FillFields(inventory, kInventoryFields, i);
        auto result = set.AddCardSet(
            inventory, FilledRowCard<maint::MaintenanceCard>(maint::kMaintenanceActionFields, i),
            FilledRowCard<maint::RepairCard>(maint::kRepairRowFields, i));
        if (result != AddResult::kAdded) throw std::runtime_error("card list full too early");
    }
    return set;
}

std::string LargestSpareFile() {
    spare::DataSet set;
    for (std::size_t i = 0; i < kMaxListItems; ++i) {
        spare::SparePartCard card;
        FillFields(card, spare::kSparePartFields, i);
        if (set.AddSparePart(card) != AddResult::kAdded)
            throw std::runtime_error("spare list full too early");
    }
    return set.EncodeSparePartFile();
}

void WriteOrThrow(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

// The files of both data sets, made once and shared by every benchmark.
// The spare file lies beside an empty .zo1 and .zo2, so that its load
// measures the .sps.
struct Files {
    fs::path dir;
    std::string maintenance_path;
    std::vector<FileToWrite> maintenance;
    std::string spare_path;
    std::vector<FileToWrite> spare;

    Files() {
        const char* base = std::getenv("ZORE_BENCH_DIR");
        std::string pattern =
            ((base ? fs::path(base) : fs::temp_directory_path()) / "zore-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make " + pattern);
        dir = pattern;

        maintenance_path = (dir / "largest.zo1").string();
        maintenance = LargestMaintenanceSet().Encode(maintenance_path);
        for (const auto& f : maintenance) WriteOrThrow(f.path, f.bytes);

        fs::create_directory(dir / "spare");
        spare_path = (dir / "spare" / "largest.zo1").string();
        auto empty = maint::DataSet().Encode(spare_path);
        spare = {
            empty[0], empty[1], {spare::DataSet::SparePartPath(spare_path), LargestSpareFile()}};
        for (const auto& f : spare) WriteOrThrow(f.path, f.bytes);
    }
    ~Files() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

const Files& TheFiles() {
    static const Files files;
    return files;
}

std::int64_t TotalBytes(const std::vector<FileToWrite>& files) {
    std::int64_t total = 0;
    for (const auto& f : files) total += static_cast<std::int64_t>(f.bytes.size());
    return total;
}

void PlainRead(benchmark::State& state, const std::vector<FileToWrite>& files) {
    for (auto _ : state) {
        for (const auto& f : files) {
            std::ifstream in(f.path, std::ios::binary);
            in.seekg(0, std::ios::end);
            std::string bytes(static_cast<std::size_t>(in.tellg()), '\0');
            in.seekg(0);
            in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            benchmark::DoNotOptimize(bytes.data());
        }
    }
    state.SetBytesProcessed(state.iterations() * TotalBytes(files));
}

void PlainWrite(benchmark::State& state, const std::vector<FileToWrite>& files) {
    for (auto _ : state) {
        for (const auto& f : files) {
            int fd = ::open(f.path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0 ||
                ::write(fd, f.bytes.data(), f.bytes.size()) !=
                    static_cast<ssize_t>(f.bytes.size()) ||
                ::fsync(fd) != 0) {
                state.SkipWithError("plain write failed");
            }
            if (fd >= 0) ::close(fd);
        }
    }
    state.SetBytesProcessed(state.iterations() * TotalBytes(files));
}

void BM_MaintenanceLoad(benchmark::State& state) {
    const Files& files = TheFiles();
    for (auto _ : state) {
        maint::DataSet set;
        LoadReport report = set.Load(files.maintenance_path);
        if (!report.ok() || set.card_set_count() != kMaxListItems)
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(set.version());
    }
    state.SetBytesProcessed(state.iterations() * TotalBytes(files.maintenance));
}

void BM_MaintenanceWrite(benchmark::State& state) {
    const Files& files = TheFiles();
    maint::DataSet set;
    set.Load(files.maintenance_path);
    for (auto _ : state) {
        if (!set.Write().ok()) state.SkipWithError("save failed");
    }
    state.SetBytesProcessed(state.iterations() * TotalBytes(files.maintenance));
}

void BM_MaintenancePlainRead(benchmark::State& state) {
    PlainRead(state, TheFiles().maintenance);
}
void BM_MaintenancePlainWrite(benchmark::State& state) {
    PlainWrite(state, TheFiles().maintenance);
}

void BM_SpareLoad(benchmark::State& state) {
    const Files& files = TheFiles();
    for (auto _ : state) {
        spare::DataSet set;
        LoadReport report = set.Load(files.spare_path);
        if (!report.ok() || set.spare_parts().size() != kMaxListItems)
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(set.version());
    }
    state.SetBytesProcessed(state.iterations() * TotalBytes(files.spare));
}

void BM_SpareWrite(benchmark::State& state) {
    const Files& files = TheFiles();
    spare::DataSet set;
    set.Load(files.spare_path);
    for (auto _ : state) {
        if (!set.WriteSparePartFile().ok()) state.SkipWithError("save failed");
    }
    state.SetBytesProcessed(state.iterations() *
                            static_cast<std::int64_t>(files.spare.back().bytes.size()));
}

void BM_SparePlainRead(benchmark::State& state) {
    PlainRead(state, TheFiles().spare);
}
void BM_SparePlainWrite(benchmark::State& state) {
    // A save of the spare-parts program writes the .sps only.
    PlainWrite(state, {TheFiles().spare.back()});
}

BENCHMARK(BM_MaintenanceLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MaintenancePlainRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MaintenanceWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MaintenancePlainWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpareLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SparePlainRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpareWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SparePlainWrite)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zore

BENCHMARK_MAIN();
