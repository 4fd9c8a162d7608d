/*
 * Exercises the spare-part DataSet. It loads a set named by its .zo1 file, takes the inventory
 * from the .zo2 beside it, and keeps its own spare-part list in a .sps of the same stem. Tests
 * build files byte by byte, either through the maintenance DataSet or with SpareFile. They check
 * what Load reports for each file, which cards survive damage, and that writing replaces only the
 * .sps. ExpectColumnsMatchCards runs after changes because the per-field columns must stay in step
 * with the cards.
 */
#include "spare_parts/data_set.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "maintenance/data_set.h"
#include "support/test_support.h"

namespace zore::spare {
namespace {

using test::Bytes;
using test::ReadFileBytes;
using test::TempDir;
using test::Text;
using test::Word;
using test::WriteFileBytes;

// Every field is non-empty, so each field's text shows in the golden bytes.
const SparePartCard kBearing{.inventory_code = "B12",
                             .part_code = "6204-2Z",
                             .price = "12.50",
                             .item = "Bearing",
                             .use = "P01/P02",
                             .in_stock = "4",
                             .order_at = "2",
                             .quantity = "10"};

// For each spare-part field, the column must hold one entry per card, and entry i must equal card
// i's field, reached through the table's member pointer. Inventory columns are checked for size
// only.
void ExpectColumnsMatchCards(const DataSet& set) {
    for (std::size_t f = 0; f < kSparePartFieldCount; ++f) {
        const auto column = SpareColumns(set.spare_parts())[f];
        ASSERT_EQ(column.size(), set.spare_parts().size()) << kSparePartFields[f].name;
        for (std::size_t i = 0; i < column.size(); ++i)
            EXPECT_EQ(column[i], set.spare_parts()[i].*kSparePartFields[f].member);
    }
    for (std::size_t f = 0; f < kInventoryFieldCount; ++f)
        ASSERT_EQ(InventoryColumns(set.inventory())[f].size(), set.inventory().size());
}

// Builds a .sps by hand, apart from the encoder. It writes type 105, the card count, limit and
// delta, then for each card type 104 and one text per field in kSparePartFields order. The
// defaults 100 and 10 match what an empty set writes.
std::string SpareFile(const std::vector<SparePartCard>& cards, std::uint16_t limit = 100,
                      std::uint16_t delta = 10) {
    std::string bytes =
        Word(105) + Word(static_cast<std::uint16_t>(cards.size())) + Word(limit) + Word(delta);
    for (const auto& card : cards) {
        bytes += Word(104);
        for (const auto& f : kSparePartFields) bytes += Text((card.*f.member).str());
    }
    return bytes;
}

// An empty set writes just the eight header bytes, and one kBearing card makes 59 bytes. An empty
// card is its type word plus eight empty texts of two zero bytes each, 16 bytes in all.
TEST(SparePartRecordsTest, GoldenBytes) {
    DataSet set;
    EXPECT_EQ(set.EncodeSparePartFile(), Bytes({0x69, 0x00, 0x00, 0x00, 0x64, 0x00, 0x0A, 0x00}));

    set.AddSparePart(kBearing);
    const std::string expected =
        Bytes({0x69, 0x00, 0x01, 0x00, 0x64, 0x00, 0x0A, 0x00, 0x68, 0x00, 0x03, 0x00}) + "B12" +
        Bytes({0x07, 0x00}) + "6204-2Z" + Bytes({0x05, 0x00}) + "12.50" + Bytes({0x07, 0x00}) +
        "Bearing" + Bytes({0x07, 0x00}) + "P01/P02" + Bytes({0x01, 0x00}) + "4" +
        Bytes({0x01, 0x00}) + "2" + Bytes({0x02, 0x00}) + "10";
    EXPECT_EQ(expected.size(), 59u);
    EXPECT_EQ(set.EncodeSparePartFile(), expected);

    DataSet empty_card;
    empty_card.AddSparePart({});
    EXPECT_EQ(empty_card.EncodeSparePartFile(),
              Word(105) + Word(1) + Word(100) + Word(10) + Word(104) + std::string(16, '\0'));
}

// 104 and 105 mean spare-part records here but maintenance records in the other table. 101 to 103
// mean the same in both tables, and 106 and 107 are unknown here.
TEST(SparePartRecordsTest, TypeNumbersMeanOtherRecordsThanInTheMaintenanceProgram) {
    const TypeTable& spare = SparePartTypes();
    const TypeTable& maint = maint::MaintenanceTypes();
    EXPECT_EQ(spare.KindOf(104), RecordKind::kSparePartCard);
    EXPECT_EQ(spare.KindOf(105), RecordKind::kSparePartList);
    EXPECT_EQ(maint.KindOf(104), RecordKind::kMaintenanceCard);
    EXPECT_EQ(maint.KindOf(105), RecordKind::kMaintenanceCardList);
    for (std::uint16_t shared : {101, 102, 103})
        EXPECT_EQ(spare.KindOf(shared), maint.KindOf(shared));
    EXPECT_FALSE(spare.KindOf(106).has_value());
    EXPECT_FALSE(spare.KindOf(107).has_value());
    std::vector<std::uint16_t> order;
    for (const auto& e : spare.entries()) order.push_back(e.number);
    EXPECT_EQ(order, (std::vector<std::uint16_t>{101, 103, 102, 105, 104}));
}

// This .zo3 is a maintenance list holding one card of 22 empty texts, which is 44 zero bytes. Read
// as inventory, its top-level 105 is refused and nothing is kept. The same happens in reverse,
// with 105 again, when the maintenance set reads a .sps.
TEST(SparePartRecordsTest, MaintenanceFilesAreRefusedWhereTheyDoNotBelong) {
    const std::string zo3 =
        Word(105) + Word(1) + Word(50) + Word(10) + Word(104) + std::string(44, '\0');
    DataSet set;
    InStream as_inventory(zo3, SparePartTypes());
    StreamError error = set.ReadInventoryFile(as_inventory);
    EXPECT_EQ(error.status, StreamStatus::kUnregisteredRead);
    EXPECT_EQ(error.detail, 105);
    EXPECT_TRUE(set.inventory().empty());

    // A .zo4 names types this program does not know at all.
    InStream zo4(Word(107) + Word(0) + Word(50) + Word(10), SparePartTypes());
    error = set.ReadSparePartFile(zo4);
    EXPECT_EQ(error.status, StreamStatus::kUnregisteredRead);
    EXPECT_EQ(error.detail, 107);

    // And the maintenance program refuses a .sps where its .zo2 belongs.
    maint::DataSet maintenance;
    InStream sps(SpareFile({kBearing}), maint::MaintenanceTypes());
    EXPECT_EQ(maintenance.ReadInventoryFile(sps).detail, 105);
}

// The header promises three cards, so every shorter prefix must fail, even one ending exactly
// after a card. ends[k] is the size of a file holding the first k cards, and complete is the
// largest k whose end fits. With only the 8 header bytes nothing is kept. From the end of the
// first card to one byte short of the second's end, exactly one card is kept.
TEST(SparePartRecordsTest, EveryTruncationIsReportedAndKeepsCompleteCards) {
    const std::vector<SparePartCard> cards = {kBearing, {}, kBearing};
    const std::string sps = SpareFile(cards);
    std::vector<std::size_t> ends;
    for (std::size_t k = 0; k <= cards.size(); ++k)
        ends.push_back(
            SpareFile({cards.begin(), cards.begin() + static_cast<std::ptrdiff_t>(k)}).size());
    for (std::size_t size = 0; size < sps.size(); ++size) {
        SCOPED_TRACE(size);
        DataSet set;
        InStream in(sps.substr(0, size), SparePartTypes());
        EXPECT_FALSE(set.ReadSparePartFile(in).ok());
        std::size_t complete = 0;
        while (complete + 1 < ends.size() && ends[complete + 1] <= size) ++complete;
        EXPECT_EQ(set.spare_parts().size(), complete);
        ExpectColumnsMatchCards(set);
    }
}

class SpareFilesTest : public ::testing::Test {
  protected:
    // Writes a .zo1 and a .zo2 from a maintenance set with area Office and two inventory cards,
    // P01 Pump and P02 Press. The other encoded files are not written. No .sps exists until a test
    // adds one, and zo1_ and zo2_ keep the bytes for later comparison.
    void SetUp() override {
        maint::DataSet maintenance;
        maintenance.AddArea("Office");
        for (const char* code : {"P01", "P02"}) {
            InventoryCard card;
            card.area = "Office";
            card.item = code[2] == '1' ? "Pump" : "Press";
            card.inventory_code = code;
            maintenance.AddCardSet(card, {}, {});
        }
        auto files = maintenance.Encode(Path("plant.zo1"));
        zo1_ = files[0].bytes;
        zo2_ = files[1].bytes;
        WriteFileBytes(Path("plant.zo1"), zo1_);
        WriteFileBytes(Path("plant.zo2"), zo2_);
    }
    std::string Path(const std::string& name) const { return dir_.File(name); }

    TempDir dir_;
    std::string zo1_, zo2_;
};

// With no .sps present, Load still succeeds and reports only two files. It leaves an empty list
// with limit 100, clears both flags set beforehand and keeps the .zo1 path as the set's path.
TEST_F(SpareFilesTest, MissingSpareFileIsNoError) {
    DataSet set;
    set.set_changed_flag(true);
    set.set_untitled_flag(true);
    LoadReport report = set.Load(Path("plant.zo1"));
    EXPECT_TRUE(report.ok());
    EXPECT_EQ(report.files.size(), 2u);
    EXPECT_EQ(set.inventory().size(), 2u);
    EXPECT_EQ(InventoryColumns(set.inventory())[kInvCode].Texts(),
              (std::vector<std::string>{"P01", "P02"}));
    EXPECT_TRUE(set.spare_parts().empty());
    EXPECT_EQ(set.spare_parts().limit(), 100);
    EXPECT_FALSE(set.changed_flag());
    EXPECT_FALSE(set.untitled_flag());
    EXPECT_EQ(set.data_set_path(), Path("plant.zo1"));
    EXPECT_EQ(set.areas().names.texts.items(), (std::vector<std::string>{"Office"}));
}

// The non-default header values 7 and 0, the bytes above ASCII and the empty field must all come
// back unchanged. That holds both from EncodeSparePartFile and in the file written to disk.
TEST_F(SpareFilesTest, SpareFileRoundTripsByteForByte) {
    SparePartCard odd = kBearing;
    odd.item = "Lager \xD8 20 \xB1 0,1";
    odd.quantity = "";
    const std::string sps = SpareFile({kBearing, odd, {}}, 7, 0);
    WriteFileBytes(Path("plant.sps"), sps);

    DataSet set;
    LoadReport report = set.Load(Path("plant.zo1"));
    ASSERT_TRUE(report.ok());
    ASSERT_EQ(report.files.size(), 3u);
    EXPECT_EQ(report.files[2].path, Path("plant.sps"));
    ASSERT_EQ(set.spare_parts().size(), 3u);
    EXPECT_EQ(set.spare_parts()[1].item, odd.item);
    ExpectColumnsMatchCards(set);
    EXPECT_EQ(set.EncodeSparePartFile(), sps);
    ASSERT_TRUE(set.WriteSparePartFile().ok());
    EXPECT_EQ(ReadFileBytes(Path("plant.sps")), sps);
}

// Writing clears the changed flag and rewrites only plant.sps. The directory ends with exactly
// three files, so nothing else is left beside them. A second write replaces the same file, as the
// two cards read back show.
TEST_F(SpareFilesTest, WritingTouchesOnlyTheSpareFile) {
    DataSet set;
    ASSERT_TRUE(set.Load(Path("plant.zo1")).ok());
    set.AddSparePart(kBearing);
    ASSERT_TRUE(set.changed_flag());
    ASSERT_TRUE(set.WriteSparePartFile().ok());
    EXPECT_FALSE(set.changed_flag());
    EXPECT_EQ(set.data_set_path(), Path("plant.zo1"));  // the set's name; the .sps is beside it
    EXPECT_EQ(ReadFileBytes(Path("plant.sps")), set.EncodeSparePartFile());
    EXPECT_EQ(ReadFileBytes(Path("plant.zo1")), zo1_);
    EXPECT_EQ(ReadFileBytes(Path("plant.zo2")), zo2_);
    EXPECT_EQ(dir_.FileNames(), (std::vector<std::string>{"plant.sps", "plant.zo1", "plant.zo2"}));

    // A second write goes to the same file.
    set.AddSparePart(kBearing);
    ASSERT_TRUE(set.WriteSparePartFile().ok());
    EXPECT_EQ(set.data_set_path(), Path("plant.zo1"));
    EXPECT_EQ(dir_.FileNames(), (std::vector<std::string>{"plant.sps", "plant.zo1", "plant.zo2"}));
    DataSet reloaded;
    ASSERT_TRUE(reloaded.Load(Path("plant.zo1")).ok());
    EXPECT_EQ(reloaded.spare_parts().size(), 2u);
}

// With the set's names in upper case, Load finds PLANT.SPS and the write goes back to that name,
// so no lower-case plant.sps appears.
TEST_F(SpareFilesTest, UpperCaseSpareFileIsWrittenBackUnderItsName) {
    std::filesystem::rename(Path("plant.zo1"), Path("PLANT.ZO1"));
    std::filesystem::rename(Path("plant.zo2"), Path("PLANT.ZO2"));
    WriteFileBytes(Path("PLANT.SPS"), SpareFile({kBearing}));
    DataSet set;
    ASSERT_TRUE(set.Load(Path("PLANT.ZO1")).ok());
    EXPECT_EQ(set.inventory().size(), 2u);
    EXPECT_EQ(set.spare_parts().size(), 1u);
    set.AddSparePart(kBearing);
    ASSERT_TRUE(set.WriteSparePartFile().ok());
    EXPECT_EQ(set.data_set_path(), Path("PLANT.ZO1"));
    EXPECT_EQ(dir_.FileNames(), (std::vector<std::string>{"PLANT.SPS", "PLANT.ZO1", "PLANT.ZO2"}));
}

// After ClearData the set has no path, so the write fails, keeps the changed flag and creates no
// .sps in the working directory. A read-only .sps also fails the write, keeping both its old bytes
// and the changed flag.
TEST_F(SpareFilesTest, FailedWritesKeepTheChanges) {
    DataSet untitled;
    untitled.ClearData();
    untitled.AddSparePart(kBearing);
    SaveOutcome outcome = untitled.WriteSparePartFile();
    EXPECT_FALSE(outcome.ok());
    EXPECT_TRUE(untitled.changed_flag());
    EXPECT_EQ(untitled.data_set_path(), "");
    EXPECT_FALSE(std::filesystem::exists(".sps"));

    const std::string old = SpareFile({kBearing});
    WriteFileBytes(Path("plant.sps"), old);
    ::chmod(Path("plant.sps").c_str(), 0444);
    DataSet set;
    ASSERT_TRUE(set.Load(Path("plant.zo1")).ok());
    ASSERT_TRUE(set.DeleteSparePart(0));
    EXPECT_FALSE(set.WriteSparePartFile().ok());
    EXPECT_TRUE(set.changed_flag());
    EXPECT_EQ(ReadFileBytes(Path("plant.sps")), old);
    EXPECT_EQ(dir_.FileNames().size(), 3u);
}

// Whatever breaks the .sps, Load reports it on the third entry. The two inventory cards stay
// loaded and the changed flag stays clear. A wrong list type, a zero record type or an empty file
// keeps no cards, while a second card one byte short keeps the first.
TEST_F(SpareFilesTest, DamagedSpareFileLeavesAnEmptyList) {
    struct Case {
        const char* name;
        std::string sps;
        StreamStatus status;
        int detail;
        std::size_t kept;
    };
    const std::string two = SpareFile({kBearing, kBearing});
    const Case cases[] = {
        {"inventory list instead", Word(103) + Word(0) + Word(50) + Word(10),
         StreamStatus::kUnregisteredRead, 103, 0},
        {"absent top-level record", Word(0), StreamStatus::kDamaged, 0, 0},
        {"empty file", "", StreamStatus::kReadPastEnd, 0, 0},
        {"second card cut short", two.substr(0, two.size() - 1), StreamStatus::kReadPastEnd, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFileBytes(Path("plant.sps"), c.sps);
        DataSet set;
        LoadReport report = set.Load(Path("plant.zo1"));
        EXPECT_FALSE(report.ok());
        ASSERT_EQ(report.files.size(), 3u);
        EXPECT_EQ(report.files[2].error.status, c.status);
        if (c.status == StreamStatus::kUnregisteredRead) {
            EXPECT_EQ(report.files[2].error.detail, c.detail);
        }
        EXPECT_EQ(set.spare_parts().size(), c.kept);
        EXPECT_EQ(set.inventory().size(), 2u);
        EXPECT_FALSE(set.changed_flag());
        ExpectColumnsMatchCards(set);
    }
}

// A .zo2 cut to 10 bytes fails with kReadPastEnd and leaves no inventory, yet the .sps is still
// read.
TEST_F(SpareFilesTest, FailedInventoryDoesNotStopTheSpareFile) {
    WriteFileBytes(Path("plant.zo2"), zo2_.substr(0, 10));
    WriteFileBytes(Path("plant.sps"), SpareFile({kBearing}));
    DataSet set;
    LoadReport report = set.Load(Path("plant.zo1"));
    EXPECT_FALSE(report.ok());
    EXPECT_EQ(report.files[1].error.status, StreamStatus::kReadPastEnd);
    EXPECT_TRUE(report.files[2].ok());
    EXPECT_TRUE(set.inventory().empty());
    EXPECT_EQ(set.spare_parts().size(), 1u);
}

// Load keeps the mask whole up to 255 characters, so a 300-character mask comes back as its first
// 255. A zero-length mask sets date_mask_missing and falls back to dd/mm/yy.
TEST_F(SpareFilesTest, DateFormatIsKeptWholeUpTo255Characters) {
    struct Case {
        std::string stored, kept;
    };
    const Case cases[] = {
        {"dd/mm/yyyy", "dd/mm/yyyy"},
        {std::string(300, 'd'), std::string(255, 'd')},
    };
    for (const Case& c : cases) {
        WriteFileBytes(Path("plant.zo1"),
                       Word(101) + Word(0) + Word(10) + Word(5) + Bytes({0}) + Text(c.stored));
        DataSet set;
        EXPECT_TRUE(set.Load(Path("plant.zo1")).ok());
        EXPECT_EQ(set.date_mask(), c.kept);
    }
    WriteFileBytes(Path("plant.zo1"),
                   Word(101) + Word(0) + Word(10) + Word(5) + Bytes({0}) + Word(0));
    DataSet set;
    LoadReport report = set.Load(Path("plant.zo1"));
    EXPECT_TRUE(report.date_mask_missing);
    EXPECT_EQ(set.date_mask(), "dd/mm/yy");
}

// ClearData marks the set changed and untitled but keeps its path. It restores the five default
// areas in that order and the default mask, empties both lists, and encodes like a fresh set.
TEST_F(SpareFilesTest, ClearDataStartsAnUntitledSetWithDefaults) {
    WriteFileBytes(Path("plant.sps"), SpareFile({kBearing}));
    DataSet set;
    ASSERT_TRUE(set.Load(Path("plant.zo1")).ok());
    set.ClearData();
    EXPECT_TRUE(set.changed_flag());
    EXPECT_TRUE(set.untitled_flag());
    EXPECT_EQ(set.data_set_path(), Path("plant.zo1"));
    EXPECT_EQ(set.areas().names.texts.items(),
              (std::vector<std::string>{"Field", "Mobile", "Office", "Process", "Warehouse"}));
    EXPECT_EQ(set.date_mask(), "dd/mm/yy");
    EXPECT_TRUE(set.inventory().empty());
    EXPECT_TRUE(set.spare_parts().empty());
    ExpectColumnsMatchCards(set);
    EXPECT_EQ(set.EncodeSparePartFile(), Bytes({0x69, 0x00, 0x00, 0x00, 0x64, 0x00, 0x0A, 0x00}));
}

// Each lookup gives the index of the first card whose field contains the key, case-sensitive, or
// -1 when none does. F1 finds card 1 although F10 also contains it. e finds Press and Oil filter.
// Filter finds nothing, and neither does the empty key.
TEST_F(SpareFilesTest, LookUpsFindTheFirstCardContainingTheKey) {
    SparePartCard filter{.inventory_code = "F1", .item = "Oil filter", .use = "P01 P02"};
    SparePartCard belt{.inventory_code = "F10", .item = "Belt", .use = "P02"};
    WriteFileBytes(Path("plant.sps"), SpareFile({{}, filter, belt}));
    DataSet set;
    ASSERT_TRUE(set.Load(Path("plant.zo1")).ok());
    struct Case {
        const char* key;
        std::ptrdiff_t inventory_by_item, spare_by_item, spare_by_code;
    };
    const Case cases[] = {
        {"P", 0, -1, -1},       {"Press", 1, -1, -1}, {"ress", 1, -1, -1},
        {"F1", -1, -1, 1},      {"10", -1, -1, 2},    {"filter", -1, 1, -1},
        {"Filter", -1, -1, -1}, {"e", 1, 1, -1},      {"", -1, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(set.FindInventoryByItem(c.key), c.inventory_by_item);
        EXPECT_EQ(FindContaining(set.spare_parts(), &SparePartCard::item, c.key), c.spare_by_item);
        EXPECT_EQ(FindContaining(set.spare_parts(), &SparePartCard::inventory_code, c.key),
                  c.spare_by_code);
    }
}

// After the replace and the delete, the codes read A, C. Rows -1 and 2, which lie outside the two
// cards left, are refused and leave the changed flag clear.
TEST(SpareDataSetTest, CardChangesKeepTheColumnsInStep) {
    DataSet set;
    for (const char* code : {"A", "B", "C"}) {
        SparePartCard card = kBearing;
        card.inventory_code = code;
        ASSERT_EQ(set.AddSparePart(card), AddResult::kAdded);
    }
    SparePartCard changed = kBearing;
    changed.use = "P09";
    ASSERT_TRUE(set.ReplaceSparePart(1, changed));
    ExpectColumnsMatchCards(set);
    ASSERT_TRUE(set.DeleteSparePart(1));
    ExpectColumnsMatchCards(set);
    EXPECT_EQ(SpareColumns(set.spare_parts())[kSpareCode].Texts(),
              (std::vector<std::string>{"A", "C"}));
    set.set_changed_flag(false);
    for (std::ptrdiff_t row : {std::ptrdiff_t{-1}, std::ptrdiff_t{2}}) {
        EXPECT_FALSE(set.ReplaceSparePart(row, changed));
        EXPECT_FALSE(set.DeleteSparePart(row));
    }
    EXPECT_FALSE(set.changed_flag());
    EXPECT_EQ(set.spare_parts().size(), 2u);
}

// plant.sps is a link into real/. Its three-byte target is too short for a list, so only the
// number of file entries Load reports is checked. A non-root write goes through the link: the link
// remains a link and the target gets the new bytes. As root, the write is refused with
// kLinkNotFollowed and the link's path, and the target is left untouched.
TEST_F(SpareFilesTest, ASpareFileThatIsALinkIsWrittenWhereItPoints) {
    std::filesystem::create_directory(Path("real"));
    WriteFileBytes(Path("real/parts.sps"), "old");
    std::filesystem::create_symlink("real/parts.sps", Path("plant.sps"));
    DataSet set;
    ASSERT_EQ(set.Load(Path("plant.zo1")).files.size(), 3u);
    (void)set.AddSparePart(SparePartCard{});
    if (::geteuid() == 0) {  // root follows no link at a file of a set
        const SaveOutcome refused = set.WriteSparePartFile();
        EXPECT_EQ(refused.error.status, StreamStatus::kLinkNotFollowed);
        EXPECT_EQ(refused.failed_path, Path("plant.sps"));
        EXPECT_EQ(ReadFileBytes(Path("real/parts.sps")), "old");
        return;
    }
    ASSERT_TRUE(set.WriteSparePartFile().ok());
    EXPECT_TRUE(std::filesystem::is_symlink(Path("plant.sps")));
    EXPECT_EQ(ReadFileBytes(Path("real/parts.sps")), set.EncodeSparePartFile());
}

}  // namespace
}  // namespace zore::spare
