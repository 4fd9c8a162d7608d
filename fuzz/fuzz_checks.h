// The promises every reader of the data files keeps, checked on arbitrary
// input: no crash, lists within their limits, columns in step with their
// cards, and a stable encoding (what was read, written and read again gives
// the same bytes). The fuzz targets and the regression tests share them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zore::fuzz {

enum class Target {
    kMaintenanceAreas,      // .zo1 read by the maintenance program
    kMaintenanceInventory,  // .zo2
    kMaintenanceCards,      // .zo3
    kRepairCards,           // .zo4
    kSpareAreas,            // .zo1 read by the spare-parts program
    kSpareInventory,        // .zo2 read by the spare-parts program
    kSpareParts,            // .sps
    kMaintenanceSet,        // the whole maintenance data set: four files
    kSpareSet,              // the whole spare-parts data set: three files
    kCardImport,            // a CSV import, its kind chosen by the first byte
};

struct TargetInfo {
    Target target;
    std::string_view name;  // the fuzz executable and its corpus directory
    std::size_t file_count;
};

inline constexpr TargetInfo kTargets[] = {
    {Target::kMaintenanceAreas, "fuzz_maintenance_zo1", 1},
    {Target::kMaintenanceInventory, "fuzz_maintenance_zo2", 1},
    {Target::kMaintenanceCards, "fuzz_maintenance_zo3", 1},
    {Target::kRepairCards, "fuzz_maintenance_zo4", 1},
    {Target::kSpareAreas, "fuzz_spare_zo1", 1},
    {Target::kSpareInventory, "fuzz_spare_zo2", 1},
    {Target::kSpareParts, "fuzz_spare_sps", 1},
    {Target::kMaintenanceSet, "fuzz_maintenance_load", 4},
    {Target::kSpareSet, "fuzz_spare_load", 3},
    {Target::kCardImport, "fuzz_card_import", 1},
};

// An input for a whole data set holds its files one after the other, split
// by this separator; a part equal to kMissingFile stands for a file that is
// not there, and so do the parts an input leaves out at its end.
inline constexpr std::string_view kFileSeparator = "|ZORE-NEXT-FILE|";
inline constexpr std::string_view kMissingFile = "|ZORE-NO-FILE|";

using FileParts = std::vector<std::optional<std::string>>;
FileParts SplitFiles(std::string_view data, std::size_t count);
std::string JoinFiles(const FileParts& files);

// Runs one input through the target; returns what went wrong, or nothing.
std::string CheckInput(Target target, std::string_view data);

// For LLVMFuzzerTestOneInput: aborts with the finding, so the fuzzer keeps
// the input.
void CheckOrAbort(Target target, const std::uint8_t* data, std::size_t size);

}  // namespace zore::fuzz
