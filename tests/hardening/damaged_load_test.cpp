// Damaged data sets open as far as they can: every card that can be read is
// kept, the card lists come out of equal length (missing cards take area and
// item from a card of the same set), and the load reports the damage.
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fuzz_checks.h"
#include "maintenance/data_set.h"
#include "sample_data.h"
#include "spare_parts/data_set.h"
#include "support/test_support.h"

namespace zore {
namespace {

// Only the bytes of the files encoded for this path are used.
constexpr const char* kNowhere = "/nonexistent-zore-test/plant.zo1";
// Indexed by SetFile; each case writes its files under these names.
constexpr const char* kSetNames[] = {"plant.zo1", "plant.zo2", "plant.zo3", "plant.zo4",
                                     "plant.sps"};
// Positions in SetFiles and kSetNames; the first four follow the order of Encode's result, as
// BaseFiles copies it index for index.
enum SetFile : std::size_t { kZo1, kZo2, kZo3, kZo4, kSps };
// Each of the three maintenance lists of the base set holds 3 cards, and the base spare set holds
// 2 spare parts.
constexpr std::size_t kBaseCardSets = 3;
constexpr std::size_t kBaseSpareParts = 2;

// The files of a data set of both programs; an absent entry is missing.
using SetFiles = std::array<std::optional<std::string>, 5>;

// Built once on first use and shared by every case, both for writing the files and for the
// expected cards.
const maint::DataSet& BaseSet() {
    static const maint::DataSet set = fuzz::SampleMaintenanceSet(kBaseCardSets, "base");
    return set;
}
const spare::DataSet& BaseSpare() {
    static const spare::DataSet set = fuzz::SampleSpareSet(kBaseSpareParts, "base");
    return set;
}

// Undamaged files of both programs; each case takes a fresh copy and then damages it.
SetFiles BaseFiles() {
    SetFiles files;
    auto encoded = BaseSet().Encode(kNowhere);
    for (std::size_t i = 0; i < encoded.size(); ++i) files[i] = encoded[i].bytes;
    files[kSps] = BaseSpare().EncodeSparePartFile();
    return files;
}

// Offset at which record `index` (0-based) of a base file's list starts.
std::size_t RecordOffset(SetFile file, std::size_t index) {
    // A sample set of `index` cards encodes to the base file's header and its first `index`
    // records, so the size is where record `index` starts; for index 1 that is the start of the
    // second record. This rests on sample sets built from "base" sharing their first cards.
    if (file == kSps) return fuzz::SampleSpareSet(index, "base").EncodeSparePartFile().size();
    return fuzz::SampleMaintenanceSet(index, "base").Encode(kNowhere)[file].bytes.size();
}

// Overwrites the 2 bytes at `offset` with the word as test::Word encodes it; the file keeps its
// length.
void PutWord(std::string& bytes, std::size_t offset, std::uint16_t value) {
    bytes.replace(offset, 2, test::Word(value));
}

enum class Program { kMaintenance, kSpareParts };

// One kind of damage, and what the load must make of it.
struct DamageCase {
    const char* name;
    Program program;
    std::function<void(SetFiles&)> damage;
    std::optional<std::size_t> failing_file;  // its position in the load report
    // Expected status and detail of the failing file's error; depending on the case, detail holds
    // an errno, the unreadable type word or the bad count.
    StreamStatus status;
    int detail;
    // True when the load must report the date format as missing.
    bool mask_missing;
    // Cards read from each list: inventory, maintenance, repairs; for the
    // spare-parts program inventory and spare parts.
    std::array<std::size_t, 3> kept;
};

// Lets gtest print a case by its name instead of its bytes.
void PrintTo(const DamageCase& c, std::ostream* out) {
    *out << c.name;
}

// A non-template overload, so inventory cards are compared by their inventory fields and not by
// the row columns the template below reads.
std::vector<std::string> Texts(const InventoryCard& card) {
    std::vector<std::string> texts;
    for (std::size_t c = 0; c < kInventoryFieldCount; ++c)
        texts.push_back(MirroredField(card, c).str());
    return texts;
}
template <class Card>
std::vector<std::string> Texts(const Card& card) {
    std::vector<std::string> texts = {card.area.str(), card.item.str()};
    for (std::size_t c = 0; c < maint::kRowColumnCount; ++c)
        texts.push_back(MirroredField(card, c).str());
    return texts;
}

// The first `kept` cards are the base set's; those after them are padding
// that carries only the area and item of the base set's card set.
template <class Card>
void ExpectKeptThenPadded(const StreamList<Card>& loaded, const StreamList<Card>& base,
                          std::size_t kept, const char* what) {
    SCOPED_TRACE(what);
    // ASSERT ends only this helper, so the other lists of the case are still checked.
    ASSERT_GE(loaded.size(), kept);
    for (std::size_t i = 0; i < kept; ++i)
        EXPECT_EQ(Texts(loaded[i]), Texts(base[i])) << "card " << i;
    // i stays below kBaseCardSets, because no case loads more than kAll cards into a list, so
    // BaseSet().inventory()[i] exists.
    for (std::size_t i = kept; i < loaded.size(); ++i) {
        Card padding{};
        padding.area = BaseSet().inventory()[i].area;
        padding.item = BaseSet().inventory()[i].item;
        EXPECT_EQ(Texts(loaded[i]), Texts(padding)) << "padded card " << i;
    }
}

// report.ok() is false even when only the date mask is missing, as in AbsentDateMask.
void ExpectReport(const DamageCase& c, const LoadReport& report) {
    EXPECT_FALSE(report.ok());
    EXPECT_EQ(report.date_mask_missing, c.mask_missing);
    for (std::size_t i = 0; i < report.files.size(); ++i) {
        SCOPED_TRACE(report.files[i].path);
        // With failing_file empty, no index equals it, and every file must have read without
        // error.
        if (c.failing_file == i) {
            EXPECT_EQ(report.files[i].error.status, c.status);
            EXPECT_EQ(report.files[i].error.detail, c.detail);
        } else {
            EXPECT_TRUE(report.files[i].ok());
        }
    }
}

void CheckMaintenanceLoad(const DamageCase& c, const std::string& path) {
    maint::DataSet set;
    LoadReport report = set.Load(path);
    ExpectReport(c, report);
    // Four files, .zo1 to .zo4, at report positions 0 to 3.
    ASSERT_EQ(report.files.size(), 4u);
    // Even with the mask absent, the set ends up with "dd/mm/yy".
    EXPECT_EQ(set.date_mask(), "dd/mm/yy");
    // Every list is padded up to the longest. For TruncatedZo2, kept {1, 3, 3} gives longest 3 and
    // shortest 1, so padded is true, inventory holds 3 cards and cards 1 and 2 are padding;
    // EmptyZo1, {3, 3, 3}, pads nothing.
    std::size_t longest = *std::max_element(c.kept.begin(), c.kept.end());
    EXPECT_EQ(report.padded, *std::min_element(c.kept.begin(), c.kept.end()) != longest);
    EXPECT_EQ(set.inventory().size(), longest);
    EXPECT_EQ(set.maintenance().size(), longest);
    EXPECT_EQ(set.repairs().size(), longest);
    ExpectKeptThenPadded(set.inventory(), BaseSet().inventory(), c.kept[0], "inventory");
    ExpectKeptThenPadded(set.maintenance(), BaseSet().maintenance(), c.kept[1], "maintenance");
    ExpectKeptThenPadded(set.repairs(), BaseSet().repairs(), c.kept[2], "repairs");
    // A damaged load still leaves the set unchanged and named, not untitled.
    EXPECT_FALSE(set.changed_flag());
    EXPECT_FALSE(set.untitled_flag());
}

// This load reads .zo1, .zo2 and .sps, at report positions 0, 1 and 2, and pads no list: each
// holds exactly the cards that were read.
void CheckSpareLoad(const DamageCase& c, const std::string& path) {
    spare::DataSet set;
    LoadReport report = set.Load(path);
    ExpectReport(c, report);
    ASSERT_EQ(report.files.size(), 3u);
    EXPECT_EQ(set.date_mask(), "dd/mm/yy");
    EXPECT_EQ(set.inventory().size(), c.kept[0]);
    EXPECT_EQ(set.spare_parts().size(), c.kept[1]);
    ExpectKeptThenPadded(set.inventory(), BaseSet().inventory(), c.kept[0], "inventory");
    // Spare parts are compared by item only.
    for (std::size_t i = 0; i < set.spare_parts().size(); ++i)
        EXPECT_EQ(set.spare_parts()[i].item, BaseSpare().spare_parts()[i].item);
    EXPECT_FALSE(set.changed_flag());
    EXPECT_FALSE(set.untitled_flag());
}

class DamagedSets : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedSets, OpenAsFarAsTheyCan) {
    const DamageCase& c = GetParam();
    // Each case damages its own copy; an absent entry is not written, so that file is missing on
    // disk.
    SetFiles files = BaseFiles();
    c.damage(files);
    test::TempDir dir;
    for (std::size_t i = 0; i < files.size(); ++i)
        if (files[i]) test::WriteFileBytes(dir.File(kSetNames[i]), *files[i]);
    // Both programs open the set by its .zo1 path.
    std::string path = dir.File(kSetNames[kZo1]);
    if (c.program == Program::kMaintenance) {
        CheckMaintenanceLoad(c, path);
        EXPECT_EQ(
            fuzz::CheckInput(fuzz::Target::kMaintenanceSet,
                             fuzz::JoinFiles({files[kZo1], files[kZo2], files[kZo3], files[kZo4]})),
            "");
    } else {
        CheckSpareLoad(c, path);
        // The spare-parts target gets .zo1, .zo2 and .sps, the files that load reads.
        EXPECT_EQ(fuzz::CheckInput(fuzz::Target::kSpareSet,
                                   fuzz::JoinFiles({files[kZo1], files[kZo2], files[kSps]})),
                  "");
    }
}

// The entry must hold a file.
void Truncate(std::optional<std::string>& file, std::size_t size) {
    file->resize(size);
}

// The last 10 bytes, a length word and the 8 characters of "dd/mm/yy", give way to a zero length
// word.
void DropDateMask(SetFiles& f) {
    // The date format is the last text of the file: "dd/mm/yy" becomes absent.
    f[kZo1]->replace(f[kZo1]->size() - 10, 10, test::Word(0));
}

// The type word is at offset 0 and Count at 2, so offset 8 is the first record's type word, and
// CountAboveLimitInZo2 writes its count at 2.
constexpr std::size_t kListStart = 8;  // type word, Count, Limit, Delta
// The count of a list that keeps all 3 cards.
const std::size_t kAll = kBaseCardSets;

// failing_file counts report positions: 0 to 3 are .zo1 to .zo4 for the maintenance program, and 2
// is .sps for the spare-parts program. RepairCardInZo3 writes 106 as the first record's type, so
// no maintenance card reads and all 3 are padding. TruncatedSps cuts 3 bytes into the second
// record, which keeps 1 spare part. The last lambda names each test after its case.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedSets,
    ::testing::Values(DamageCase{"MissingZo3",
                                 Program::kMaintenance,
                                 [](SetFiles& f) { f[kZo3].reset(); },
                                 2,
                                 StreamStatus::kOpenFailed,
                                 ENOENT,
                                 false,
                                 {kAll, 0, kAll}},
                      DamageCase{"TruncatedZo2",
                                 Program::kMaintenance,
                                 [](SetFiles& f) { Truncate(f[kZo2], RecordOffset(kZo2, 1) + 5); },
                                 1,
                                 StreamStatus::kReadPastEnd,
                                 0,
                                 false,
                                 {1, kAll, kAll}},
                      DamageCase{"UnregisteredTypeInZo4",
                                 Program::kMaintenance,
                                 [](SetFiles& f) { PutWord(*f[kZo4], RecordOffset(kZo4, 1), 999); },
                                 3,
                                 StreamStatus::kUnregisteredRead,
                                 999,
                                 false,
                                 {kAll, kAll, 1}},
                      DamageCase{"RepairCardInZo3",
                                 Program::kMaintenance,
                                 [](SetFiles& f) { PutWord(*f[kZo3], kListStart, 106); },
                                 2,
                                 StreamStatus::kUnregisteredRead,
                                 106,
                                 false,
                                 {kAll, 0, kAll}},
                      DamageCase{
                          "CountAboveLimitInZo2",
                          Program::kMaintenance,
                          [](SetFiles& f) { PutWord(*f[kZo2], 2, maint::kCardListLimit + 1); },
                          1,
                          StreamStatus::kDamaged,
                          maint::kCardListLimit + 1,
                          false,
                          {0, kAll, kAll}},
                      DamageCase{"EmptyZo1",
                                 Program::kMaintenance,
                                 [](SetFiles& f) { f[kZo1]->clear(); },
                                 0,
                                 StreamStatus::kReadPastEnd,
                                 0,
                                 false,
                                 {kAll, kAll, kAll}},
                      DamageCase{"AbsentDateMask",
                                 Program::kMaintenance,
                                 DropDateMask,
                                 std::nullopt,
                                 StreamStatus::kOk,
                                 0,
                                 true,
                                 {kAll, kAll, kAll}},
                      DamageCase{"SpsOfAnotherType",
                                 Program::kSpareParts,
                                 [](SetFiles& f) { f[kSps] = f[kZo2]; },
                                 2,
                                 StreamStatus::kUnregisteredRead,
                                 103,
                                 false,
                                 {kAll, 0}},
                      DamageCase{"TruncatedSps",
                                 Program::kSpareParts,
                                 [](SetFiles& f) { Truncate(f[kSps], RecordOffset(kSps, 1) + 3); },
                                 2,
                                 StreamStatus::kReadPastEnd,
                                 0,
                                 false,
                                 {kAll, 1}},
                      DamageCase{"SpareTruncatedZo2",
                                 Program::kSpareParts,
                                 [](SetFiles& f) { Truncate(f[kZo2], RecordOffset(kZo2, 1) + 5); },
                                 1,
                                 StreamStatus::kReadPastEnd,
                                 0,
                                 false,
                                 {1, kBaseSpareParts}},
                      DamageCase{"SpareMissingZo2",
                                 Program::kSpareParts,
                                 [](SetFiles& f) { f[kZo2].reset(); },
                                 1,
                                 StreamStatus::kOpenFailed,
                                 ENOENT,
                                 false,
                                 {0, kBaseSpareParts}},
                      DamageCase{"SpareAbsentDateMask",
                                 Program::kSpareParts,
                                 DropDateMask,
                                 std::nullopt,
                                 StreamStatus::kOk,
                                 0,
                                 true,
                                 {kAll, kBaseSpareParts}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zore
