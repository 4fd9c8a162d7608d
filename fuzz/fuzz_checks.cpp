#include "fuzz_checks.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "common/files/stream.h"
#include "common/records/shared_records.h"
#include "maintenance/card_csv.h"
#include "maintenance/data_set.h"
#include "maintenance/jobs_done.h"
#include "spare_parts/data_set.h"
#include "spare_parts/part_csv.h"

namespace zore::fuzz {
namespace fs = std::filesystem;

namespace {

// A path in a directory that does not exist, for encoding single files
// without touching the disk.
constexpr const char* kNowhere = "/nonexistent-zore-fuzz/plant.zo1";

constexpr const char* kMaintenanceNames[] = {"plant.zo1", "plant.zo2", "plant.zo3", "plant.zo4"};
constexpr const char* kSpareNames[] = {"plant.zo1", "plant.zo2", "plant.sps"};

using MaintenanceReader = maint::FileReader;
constexpr const auto& kMaintenanceReaders = maint::kFileReaders;

using SpareReader = spare::FileReader;
constexpr const auto& kSpareReaders = spare::kFileReaders;

// Where the scratch directories go: a file system in memory where there is
// one to write (every load writes and removes files, and a disk's syncs
// would slow each run many times), else the temporary directory.
fs::path ScratchBase() {
    constexpr const char* kMemory = "/dev/shm";
    if (fs::is_directory(kMemory) && ::access(kMemory, W_OK | X_OK) == 0) return kMemory;
    return fs::temp_directory_path();
}

// Two scratch directories of this process (the fuzzed set and its
// re-encoding), removed when the process ends normally.
class ScratchDirs {
  public:
    ScratchDirs() {
        const fs::path base = ScratchBase();
        for (auto& dir : dirs_) {
            std::string pattern = (base / "zore-fuzz-XXXXXX").string();
            if (!::mkdtemp(pattern.data())) {
                std::perror("mkdtemp");
                std::abort();
            }
            dir = pattern;
        }
    }
    ~ScratchDirs() {
        std::error_code ec;
        for (const auto& dir : dirs_) fs::remove_all(dir, ec);
    }
    const fs::path& operator[](std::size_t i) const { return dirs_[i]; }

  private:
    std::array<fs::path, 2> dirs_;
};

const ScratchDirs& Scratch() {
    static const ScratchDirs dirs;
    return dirs;
}

void PutFile(const fs::path& path, const std::optional<std::string>& bytes) {
    std::error_code ec;
    if (!bytes) {
        fs::remove(path, ec);
        return;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes->data(), static_cast<std::streamsize>(bytes->size()));
}

std::string Describe(std::string_view what, const StreamError& error) {
    return std::string(what) + ": status " + std::to_string(static_cast<int>(error.status)) +
           ", detail " + std::to_string(error.detail);
}

template <class T>
std::string CheckLimit(const StreamList<T>& list, std::string_view what) {
    if (list.size() > list.limit() || list.limit() > kMaxListItems)
        return std::string(what) + " holds more items than its limit allows";
    return {};
}

// The list within its limit, and every text of every column readable: the
// texts of cards read from a file refer to the file's bytes, so reading
// them all lets the address sanitizer catch a text that outlived them.
template <class Card, std::size_t N>
std::string CheckColumns(const StreamList<Card>& cards, const ColumnGroup<Card, N>& columns,
                         std::string_view what) {
    if (auto finding = CheckLimit(cards, what); !finding.empty()) return finding;
    unsigned sum = 0;
    for (std::size_t c = 0; c < N; ++c) {
        if (columns[c].size() != cards.size())
            return std::string(what) + ": a column is not as long as the card list";
        for (std::size_t i = 0; i < cards.size(); ++i)
            for (char byte : columns[c][i]) sum += static_cast<unsigned char>(byte);
    }
    volatile unsigned keep = sum;
    (void)keep;
    return {};
}

std::string CheckAreas(const AreaList& areas, std::size_t max_mask) {
    if (auto finding = CheckLimit(areas.names.texts, "area list"); !finding.empty()) return finding;
    if (areas.date_mask.empty() || areas.date_mask.size() > max_mask)
        return "date format empty or longer than the program keeps";
    return {};
}

// Every row's next date as the maintenance card and Mark done derive it,
// whatever its interval holds: a derived date reads back as a day of the
// date format, and one that cannot be derived stays the last date.
std::string CheckNextDates(const maint::DataSet& set) {
    const std::string& mask = set.date_mask();
    for (const maint::MaintenanceCard& card : set.maintenance())
        for (const maint::MaintenanceAction& row : card.rows) {
            const DayNumber last = TextToDayNumber(mask, row.last_date);
            if (last == kNoDate) continue;
            const maint::NextDate next =
                maint::DeriveNextDate(mask, row.last_date, row.interval_days);
            if (next.status == maint::NextDateStatus::kOutOfRange &&
                next.text != DayNumberToText(mask, last))
                return "a next date out of range does not stay the last date";
            if (next.status == maint::NextDateStatus::kDerived &&
                TextToDayNumber(mask, next.text) == kNoDate)
                return "a derived next date does not read in the date format";
            (void)maint::DueState(row, mask, last, maint::kMaxDaysAhead);
        }
    return {};
}

std::string CheckMaintenanceData(const maint::DataSet& set, bool equal_lengths) {
    std::string finding = CheckAreas(set.areas(), maint::kMaskWidth);
    if (finding.empty())
        finding = CheckColumns(set.inventory(), InventoryColumns(set.inventory()), "inventory");
    if (finding.empty())
        finding = CheckColumns(set.maintenance(), set.maintenance_columns(), "maintenance cards");
    if (finding.empty())
        finding = CheckColumns(set.repairs(), set.repair_columns(), "repair cards");
    if (finding.empty()) finding = CheckNextDates(set);
    if (finding.empty() && equal_lengths &&
        (set.inventory().size() != set.maintenance().size() ||
         set.inventory().size() != set.repairs().size()))
        finding = "card lists of unequal length after a load";
    return finding;
}

std::string CheckSpareData(const spare::DataSet& set) {
    std::string finding = CheckAreas(set.areas(), spare::kSpareMaskWidth);
    if (finding.empty())
        finding = CheckColumns(set.inventory(), InventoryColumns(set.inventory()), "inventory");
    if (finding.empty())
        finding =
            CheckColumns(set.spare_parts(), spare::SpareColumns(set.spare_parts()), "spare parts");
    return finding;
}

// The spare-parts program never writes its .zo1 and .zo2; these encode what
// it holds of them, to compare two readings.
std::string EncodeAreas(const AreaList& areas, const TypeTable& types) {
    OutStream out(types);
    if (out.WriteRecordHeader(RecordKind::kAreaList)) WriteAreaListBody(out, areas);
    return out.TakeBytes();
}

std::string EncodeInventory(const StreamList<InventoryCard>& cards, const TypeTable& types) {
    OutStream out(types);
    if (out.WriteRecordHeader(RecordKind::kInventoryCardList))
        WriteRecordList(
            out, cards, RecordKind::kInventoryCard,
            [](OutStream& s, const InventoryCard& c) { WriteFields(s, c, kInventoryFields); });
    return out.TakeBytes();
}

std::string EncodeSpareFile(const spare::DataSet& set, std::size_t file) {
    switch (file) {
        case 0:
            return EncodeAreas(set.areas(), spare::SparePartTypes());
        case 1:
            return EncodeInventory(set.inventory(), spare::SparePartTypes());
        default:
            return set.EncodeSparePartFile();
    }
}

// Reads the encoding of what was read: it must read cleanly to its last
// byte and encode to the same bytes again.
template <class Set, class Reader, class Encode>
std::string CheckReencoding(const std::string& encoded, const TypeTable& types, Reader reader,
                            Encode encode) {
    Set second;
    InStream in(encoded, types);
    StreamError error = (second.*reader)(in);
    if (!error.ok()) return Describe("the encoding of what was read does not read back", error);
    if (in.bytes_left() != 0) return "the encoding of what was read has bytes left over";
    if (encode(second) != encoded) return "encoding what was read is not stable";
    return {};
}

std::string CheckMaintenanceFile(std::size_t file, std::string_view data) {
    maint::DataSet set;
    InStream in{std::string(data), maint::MaintenanceTypes()};
    (set.*kMaintenanceReaders[file])(in);
    if (auto finding = CheckMaintenanceData(set, false); !finding.empty()) return finding;
    auto encode = [file](const maint::DataSet& s) { return s.Encode(kNowhere)[file].bytes; };
    return CheckReencoding<maint::DataSet>(encode(set), maint::MaintenanceTypes(),
                                           kMaintenanceReaders[file], encode);
}

std::string CheckSpareFile(std::size_t file, std::string_view data) {
    spare::DataSet set;
    InStream in{std::string(data), spare::SparePartTypes()};
    (set.*kSpareReaders[file])(in);
    if (auto finding = CheckSpareData(set); !finding.empty()) return finding;
    auto encode = [file](const spare::DataSet& s) { return EncodeSpareFile(s, file); };
    return CheckReencoding<spare::DataSet>(encode(set), spare::SparePartTypes(),
                                           kSpareReaders[file], encode);
}

template <std::size_t N>
fs::path PutSet(const fs::path& dir, const char* const (&names)[N], const FileParts& parts) {
    for (std::size_t i = 0; i < N; ++i) PutFile(dir / names[i], parts[i]);
    return dir / names[0];
}

std::string CheckLoadedFlags(const std::string& path, const std::string& data_set_path,
                             bool changed, bool untitled) {
    if (data_set_path != path) return "the data set path is not the file opened";
    if (changed || untitled) return "a loaded data set is marked changed or untitled";
    return {};
}

std::string CheckMaintenanceSet(std::string_view data) {
    std::string path = PutSet(Scratch()[0], kMaintenanceNames, SplitFiles(data, 4)).string();
    maint::DataSet set;
    LoadReport report = set.Load(path);
    if (report.files.size() != 4) return "a load did not report on all four files";
    std::string finding =
        CheckLoadedFlags(path, set.data_set_path(), set.changed_flag(), set.untitled_flag());
    if (finding.empty()) finding = CheckMaintenanceData(set, true);
    if (!finding.empty()) return finding;

    std::string copy = (Scratch()[1] / kMaintenanceNames[0]).string();
    std::vector<FileToWrite> encoded = set.Encode(copy);
    for (const auto& file : encoded) PutFile(file.path, file.bytes);
    maint::DataSet second;
    LoadReport again = second.Load(copy);
    if (!again.ok() || again.padded) return "the encoding of a loaded set does not load cleanly";
    std::vector<FileToWrite> reencoded = second.Encode(copy);
    for (std::size_t i = 0; i < encoded.size(); ++i)
        if (reencoded[i].bytes != encoded[i].bytes)
            return "encoding a loaded set is not stable (file " + std::to_string(i + 1) + ")";
    return {};
}

// The files a spare-parts load reads. Without a .zo1 the program reads no
// maintenance file once a .sps is there: the set is its spare parts alone,
// with the default areas; else the .zo1 and .zo2, and the .sps when there.
std::vector<std::size_t> FilesRead(const FileParts& parts) {
    if (!parts[0] && parts[2]) return {2};
    if (parts[2]) return {0, 1, 2};
    return {0, 1};
}

std::string CheckSpareSet(std::string_view data) {
    FileParts parts = SplitFiles(data, 3);
    std::string path = PutSet(Scratch()[0], kSpareNames, parts).string();
    spare::DataSet set;
    LoadReport report = set.Load(path);
    if (report.files.size() != FilesRead(parts).size())
        return "a load did not report on each file it reads";
    if (FilesRead(parts).front() == 2 && !set.inventory().empty())
        return "a set without .zo1 read a maintenance file";
    std::string finding =
        CheckLoadedFlags(path, set.data_set_path(), set.changed_flag(), set.untitled_flag());
    if (finding.empty()) finding = CheckSpareData(set);
    if (!finding.empty()) return finding;

    // Only the .sps is ever written; its encoding replaces it and the set is
    // loaded again, now with a .sps.
    std::array<std::string, 3> encoded;
    for (std::size_t i = 0; i < encoded.size(); ++i) encoded[i] = EncodeSpareFile(set, i);
    PutFile(spare::DataSet::SparePartPath(path), encoded[2]);
    parts[2] = encoded[2];
    spare::DataSet second;
    LoadReport again = second.Load(path);
    const std::vector<std::size_t> read = FilesRead(parts);
    if (again.files.size() != read.size() || !again.files.back().ok())
        return "the encoding of a loaded spare-part list does not load cleanly";
    // What was read from the maintenance files the first time is read again
    // only where the second load reads them too.
    for (const std::size_t i : read)
        if (EncodeSpareFile(second, i) != encoded[i])
            return "encoding a loaded set is not stable (file " + std::to_string(i + 1) + ")";
    return {};
}

// Every error of an import names a line of the file, a column and a reason.
// Lines end in LF or in a CR alone (CR LF counts once).
std::string CheckImportErrors(const ImportSummary& summary, std::string_view csv) {
    std::size_t lines = 1;
    for (std::size_t i = 0; i < csv.size(); ++i)
        if (csv[i] == '\n' || (csv[i] == '\r' && (i + 1 == csv.size() || csv[i + 1] != '\n')))
            ++lines;
    for (const ImportError& e : summary.errors)
        if (e.line < 1 || e.line > lines || e.column.empty() || e.reason.empty())
            return "an import error names no line of the file";
    return {};
}

// Two pumps of one name in the default areas.
maint::DataSet ImportTarget() {
    maint::DataSet data;
    data.StartNew();
    for (const char* code : {"P-1", "P-2"})
        data.AddCardSet({.area = "Office", .item = "Pump", .inventory_code = code},
                        {.area = "Office", .item = "Pump"}, {.area = "Office", .item = "Pump"});
    return data;
}

// The first byte chooses the import: 'm' maintenance rows, 's' spare parts,
// 'a' inventory cards adding areas, anything else inventory cards; the
// upper-case letters 'M', 'S', 'A' and 'U' (inventory) the same as updates.
// A plan without errors applies to the set it was made for, which stays
// sound.
std::string CheckCardImport(std::string_view data) {
    if (data.empty()) return {};
    const bool update = std::string_view("MSAU").find(data.front()) != std::string_view::npos;
    const char kind = update ? static_cast<char>(data.front() - 'A' + 'a') : data.front();
    const ImportReading reading{.mode = update ? ImportMode::kAddAndUpdate : ImportMode::kAddOnly};
    const std::string_view csv = data.substr(1);
    if (kind == 's') {
        spare::DataSet set;
        set.ClearData();
        const spare::ImportPlan plan = spare::PlanImport(set, csv, reading);
        if (auto finding = CheckImportErrors(plan.summary, csv); !finding.empty()) return finding;
        if (!plan.ok()) return {};
        spare::ApplyImport(set, plan);
        if (set.spare_parts().size() != plan.cards.size()) return "spare cards not all added";
        return CheckSpareData(set);
    }
    maint::DataSet set = ImportTarget();
    const ImportKind import_kind = kind == 'm' ? ImportKind::kMaintenance : ImportKind::kInventory;
    const maint::ImportPlan plan =
        maint::PlanImport(set, import_kind, csv, {.add_areas = kind == 'a', .reading = reading});
    if (auto finding = CheckImportErrors(plan.summary, csv); !finding.empty()) return finding;
    if (!plan.ok()) return {};
    maint::ApplyImport(set, plan);
    if (set.card_set_count() != 2 + plan.card_sets.size()) return "card sets not all added";
    return CheckMaintenanceData(set, true);
}

}  // namespace

FileParts SplitFiles(std::string_view data, std::size_t count) {
    FileParts parts(count);
    for (std::size_t i = 0; i < count; ++i) {
        std::size_t end = i + 1 < count ? data.find(kFileSeparator) : std::string_view::npos;
        std::string_view part = data.substr(0, end);
        if (part != kMissingFile) parts[i] = std::string(part);
        if (end == std::string_view::npos) break;
        data.remove_prefix(end + kFileSeparator.size());
    }
    return parts;
}

std::string JoinFiles(const FileParts& files) {
    std::string joined;
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (i > 0) joined += kFileSeparator;
        joined += files[i] ? *files[i] : std::string(kMissingFile);
    }
    return joined;
}

std::string CheckInput(Target target, std::string_view data) {
    switch (target) {
        case Target::kMaintenanceAreas:
            return CheckMaintenanceFile(0, data);
        case Target::kMaintenanceInventory:
            return CheckMaintenanceFile(1, data);
        case Target::kMaintenanceCards:
            return CheckMaintenanceFile(2, data);
        case Target::kRepairCards:
            return CheckMaintenanceFile(3, data);
        case Target::kSpareAreas:
            return CheckSpareFile(0, data);
        case Target::kSpareInventory:
            return CheckSpareFile(1, data);
        case Target::kSpareParts:
            return CheckSpareFile(2, data);
        case Target::kMaintenanceSet:
            return CheckMaintenanceSet(data);
        case Target::kSpareSet:
            return CheckSpareSet(data);
        case Target::kCardImport:
            return CheckCardImport(data);
    }
    return "unknown target";
}

void CheckOrAbort(Target target, const std::uint8_t* data, std::size_t size) {
    std::string finding = CheckInput(target, {reinterpret_cast<const char*>(data), size});
    if (finding.empty()) return;
    std::fprintf(stderr, "FINDING: %s\n", finding.c_str());
    std::abort();
}

}  // namespace zore::fuzz
