// Writes the seed corpus of the fuzz targets into tests/inputs/corpus/, from
// data sets built with the library's writers, the golden example of a
// spare-part file, and the sample data set of examples/ when it is there.
//
//   make_fuzz_seeds SOURCE_DIR
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "fuzz_checks.h"
#include "sample_data.h"

namespace {

namespace fs = std::filesystem;
using zore::fuzz::FileParts;

// The files of one data set: .zo1 to .zo4 and .sps; an absent one is missing.
struct SetFiles {
    std::string name;
    FileParts files;  // five entries
};

std::optional<std::string> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

SetFiles FromSets(std::string name, const zore::maint::DataSet& maintenance,
                  const zore::spare::DataSet& spare) {
    SetFiles set{std::move(name), {}};
    for (const auto& file : maintenance.Encode("/nonexistent/plant.zo1"))
        set.files.push_back(file.bytes);
    set.files.push_back(spare.EncodeSparePartFile());
    return set;
}

// One card of B12 / 6204-2Z / 12.50 / Bearing / P01/P02 / 4 / 2 / 10 in a list
// of Limit 100 and Delta 10: 59 bytes.
std::string GoldenSparePartFile() {
    std::string bytes("\x69\x00\x01\x00\x64\x00\x0A\x00\x68\x00", 10);
    for (std::string text : {"B12", "6204-2Z", "12.50", "Bearing", "P01/P02", "4", "2", "10"}) {
        bytes.push_back(static_cast<char>(text.size()));
        bytes.push_back('\0');
        bytes += text;
    }
    return bytes;
}

// Intervals far beyond any date a format holds, under a two-digit and a
// four-digit year: the next-date arithmetic must neither overflow nor write
// a date that reads back as another day.
zore::maint::DataSet LongIntervalSet(std::string_view mask, std::string_view last_date) {
    zore::maint::DataSet set = zore::fuzz::SampleMaintenanceSet(2, "long");
    set.ChangeDateFormat(mask);
    const std::string nines(30, '9');
    const std::string intervals[] = {
        nines,
        "-" + nines,
        "$" + std::string(24, 'F'),
        "2147483647",
        "-2147483648",
        "9223372036854775807",
        "-9223372036854775808",
        "36525",
        "-36525",
        " 9 9 9 9 9 9 9 9 9 9 ",
    };
    std::size_t next = 0;
    for (std::size_t i = 0; i < set.maintenance().size(); ++i) {
        zore::maint::MaintenanceCard card = set.maintenance()[i];
        for (auto& row : card.rows) {
            row.action = "Job";
            row.interval_days = intervals[next++ % std::size(intervals)];
            row.last_date = last_date;
            row.next_date = last_date;
        }
        set.ReplaceMaintenanceCard(static_cast<std::ptrdiff_t>(i), std::move(card));
    }
    return set;
}

std::vector<SetFiles> Sets(const fs::path& source) {
    zore::maint::DataSet fresh;
    fresh.StartNew();
    zore::spare::DataSet cleared;
    cleared.ClearData();
    std::vector<SetFiles> sets = {
        FromSets("new", fresh, cleared),
        FromSets("sample", zore::fuzz::SampleMaintenanceSet(3, "old"),
                 zore::fuzz::SampleSpareSet(2, "old")),
    };
    // A crash between two renames leaves old and new files side by side.
    SetFiles mixed = FromSets("mixed", zore::fuzz::SampleMaintenanceSet(2, "old"),
                              zore::fuzz::SampleSpareSet(1, "old"));
    SetFiles newer = FromSets("", zore::fuzz::SampleMaintenanceSet(4, "new"),
                              zore::fuzz::SampleSpareSet(3, "new"));
    mixed.files[2] = newer.files[2];
    mixed.files[3] = newer.files[3];
    sets.push_back(mixed);
    SetFiles partial = sets[1];
    partial.name = "missing-zo3-and-sps";
    partial.files[2].reset();
    partial.files[4].reset();
    sets.push_back(partial);
    SetFiles golden = sets[0];
    golden.name = "golden-spare-card";
    golden.files[4] = GoldenSparePartFile();
    sets.push_back(golden);
    sets.push_back(FromSets("long-intervals-yy", LongIntervalSet("dd/mm/yy", "31/12/68"), cleared));
    sets.push_back(
        FromSets("long-intervals-yyyy", LongIntervalSet("ddmmyyyy", "31123999"), cleared));
    SetFiles example{"example-plant", {}};
    for (const char* ext : {".zo1", ".zo2", ".zo3", ".zo4", ".sps"})
        example.files.push_back(ReadFile(source / "examples" / (std::string("plant") + ext)));
    if (example.files[0]) sets.push_back(example);
    return sets;
}

// Writes a seed unless the directory already holds one with these bytes.
void Put(const fs::path& dir, const std::string& name, const std::string& bytes) {
    static std::map<fs::path, std::set<std::string>> written;
    if (!written[dir].insert(bytes).second) return;
    fs::create_directories(dir);
    std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_fuzz_seeds SOURCE_DIR\n");
        return 2;
    }
    fs::path source = argv[1];
    fs::path corpus = source / "tests" / "inputs" / "corpus";
    // Which file of a set each single-file target reads.
    const std::map<std::string, std::size_t> single = {
        {"fuzz_maintenance_zo1", 0}, {"fuzz_maintenance_zo2", 1}, {"fuzz_maintenance_zo3", 2},
        {"fuzz_maintenance_zo4", 3}, {"fuzz_spare_zo1", 0},       {"fuzz_spare_zo2", 1},
        {"fuzz_spare_sps", 4},
    };
    for (const SetFiles& set : Sets(source)) {
        for (const auto& [target, file] : single)
            if (set.files[file]) Put(corpus / target, set.name, *set.files[file]);
        Put(corpus / "fuzz_maintenance_load", set.name,
            zore::fuzz::JoinFiles({set.files[0], set.files[1], set.files[2], set.files[3]}));
        Put(corpus / "fuzz_spare_load", set.name,
            zore::fuzz::JoinFiles({set.files[0], set.files[1], set.files[4]}));
    }
    return 0;
}
