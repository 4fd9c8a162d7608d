// Loading and saving the largest data sets the format allows (16,380 card
// sets, 16,380 spare cards, every field as long as its dialog accepts),
// measured beside plain whole-file I/O of the same bytes: reading each file
// into a string, and writing it with write() and fsync(), the same flush to
// disk that a save does.
//
// BM_MaintenanceLoad also reports `extra_peak_MiB`: the most memory in use
// beyond what was in use before while one load runs, the loaded set
// included, from the allocation functions this binary replaces; and
// `files_MiB`, the size of the set's files.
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

#include "bench_sets.h"
#include "support/allocation_counter.h"

namespace zore {
namespace {

using bench::LargestMaintenanceSet;
using bench::LargestSpareFile;

namespace fs = std::filesystem;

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
    // The most memory in use beyond what was in use before, while a set is
    // read and held, beside the size of its files.
    const std::size_t extra = test::ExtraPeakBytes([&] {
        maint::DataSet set;
        set.Load(files.maintenance_path);
    });
    constexpr double kMiB = 1024.0 * 1024.0;
    state.counters["extra_peak_MiB"] = static_cast<double>(extra) / kMiB;
    state.counters["files_MiB"] = static_cast<double>(TotalBytes(files.maintenance)) / kMiB;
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
