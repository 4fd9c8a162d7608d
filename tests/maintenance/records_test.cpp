/*
 * Checks how the maintenance DataSet turns areas and card sets into four list files and how it
 * reads those files back. Encode yields the area file first, then the inventory, maintenance and
 * repair lists. Each list is a type word, a count and two more header words, followed by one
 * record per card. A card record is its type word and then one text per field. Reading goes
 * through an InStream bound to MaintenanceTypes, whose numbers decide which record kinds a list
 * may hold.
 */
#include "maintenance/records.h"

#include <string>

#include <gtest/gtest.h>

#include "maintenance/data_set.h"
#include "support/test_support.h"

namespace zore::maint {
namespace {

using test::Bytes;
using test::Text;
using test::Word;

// Builds n empty texts, each stored as a lone Word(0). An empty inventory card, for instance, is
// Word(102) followed by EmptyTexts(9).
std::string EmptyTexts(int n) {
    std::string bytes;
    for (int i = 0; i < n; ++i) bytes += Word(0);
    return bytes;
}

// One area name and the date mask make up the area file. The expected string is checked at 27
// bytes, so a change to its layout also shows as a size mismatch. With no card sets added, each of
// the three card lists is eight bytes.
TEST(MaintenanceRecordsTest, AreaFileOfOneAreaIs27Bytes) {
    DataSet set;
    set.AddArea("Office");
    auto files = set.Encode("plant.zo1");
    const std::string expected =
        Bytes({0x65, 0x00, 0x01, 0x00, 0x0A, 0x00, 0x05, 0x00, 0x06, 0x00}) + "Office" +
        Bytes({0x00, 0x08, 0x00}) + "dd/mm/yy";
    EXPECT_EQ(expected.size(), 27u);
    EXPECT_EQ(files[0].bytes, expected);
    EXPECT_EQ(files[1].bytes, Bytes({0x67, 0x00, 0x00, 0x00, 0x32, 0x00, 0x0A, 0x00}));
    EXPECT_EQ(files[2].bytes, Bytes({0x69, 0x00, 0x00, 0x00, 0x32, 0x00, 0x0A, 0x00}));
    EXPECT_EQ(files[3].bytes, Bytes({0x6B, 0x00, 0x00, 0x00, 0x32, 0x00, 0x0A, 0x00}));
}

// AddCardSet with three default cards still writes one record per list, with a count of 1 in the
// header. The text counts follow from the fields. An inventory card has nine. A maintenance or
// repair card has area and item plus four texts in each row: 2 + 5 x 4 = 22.
TEST(MaintenanceRecordsTest, EmptyCardsAreTheirTypeAndEmptyTexts) {
    DataSet set;
    set.AddCardSet({}, {}, {});
    auto files = set.Encode("plant.zo1");
    const std::string header = Word(1) + Word(50) + Word(10);
    EXPECT_EQ(files[1].bytes, Word(103) + header + Word(102) + EmptyTexts(9));
    EXPECT_EQ(files[2].bytes, Word(105) + header + Word(104) + EmptyTexts(22));
    EXPECT_EQ(files[3].bytes, Word(107) + header + Word(106) + EmptyTexts(22));
}

// Every field gets a distinct value, so swapping any two fields in the encoder would change the
// bytes. Row k carries k in each of its texts, which also pins down the order of the rows.
TEST(MaintenanceRecordsTest, CardFieldsAreWrittenInFieldOrder) {
    InventoryCard inventory{.area = "A",
                            .item = "I",
                            .inventory_code = "C",
                            .serial_no = "S",
                            .year_purchased = "Y",
                            .price = "P",
                            .annual_depreciation = "D",
                            .present_value = "V",
                            .comments = "K"};
    MaintenanceCard maintenance{.area = "A", .item = "I"};
    RepairCard repair{.area = "A", .item = "I"};
    std::string maintenance_texts = Text("A") + Text("I");
    std::string repair_texts = Text("A") + Text("I");
    for (std::size_t k = 0; k < kCardRows; ++k) {
        const std::string n = std::to_string(k);
        maintenance.rows[k] = {.action = "act" + n,
                               .interval_days = n,
                               .last_date = "last" + n,
                               .next_date = "next" + n};
        repair.rows[k] = {.date = "date" + n,
                          .problem = "prob" + n,
                          .action_taken = "done" + n,
                          .down_hours = "h" + n};
        // Within a row the texts follow the order of the row's fields, and the rows run from first
        // to last.
        maintenance_texts += Text("act" + n) + Text(n) + Text("last" + n) + Text("next" + n);
        repair_texts += Text("date" + n) + Text("prob" + n) + Text("done" + n) + Text("h" + n);
    }
    DataSet set;
    set.AddCardSet(inventory, maintenance, repair);
    auto files = set.Encode("plant.zo1");
    const std::string header = Word(1) + Word(50) + Word(10);
    EXPECT_EQ(files[1].bytes, Word(103) + header + Word(102) + Text("A") + Text("I") + Text("C") +
                                  Text("S") + Text("Y") + Text("P") + Text("D") + Text("V") +
                                  Text("K"));
    EXPECT_EQ(files[2].bytes, Word(105) + header + Word(104) + maintenance_texts);
    EXPECT_EQ(files[3].bytes, Word(107) + header + Word(106) + repair_texts);
}

// ToCard copies each entry field into the card field of the same name, rows included. Row 4 is the
// last of the five rows.
TEST(MaintenanceRecordsTest, EntriesMapToCardFieldsByName) {
    MaintenanceEntry maintenance{.area = "Area", .inventory_code = "Code", .item = "Item"};
    maintenance.rows[4].action = "Oil";
    MaintenanceCard m = ToCard(maintenance);
    EXPECT_EQ(m.item, "Item");
    EXPECT_EQ(m.rows[4].action, "Oil");
}

// Numbers 101 to 107 map one to one onto the seven maintenance kinds, and each card list is
// numbered one above its card. The spare-part card kind has no number in this table.
TEST(MaintenanceRecordsTest, TypeTableOfTheMaintenanceProgram) {
    const TypeTable& types = MaintenanceTypes();
    const std::pair<std::uint16_t, RecordKind> expected[] = {
        {101, RecordKind::kAreaList},
        {102, RecordKind::kInventoryCard},
        {103, RecordKind::kInventoryCardList},
        {104, RecordKind::kMaintenanceCard},
        {105, RecordKind::kMaintenanceCardList},
        {106, RecordKind::kRepairCard},
        {107, RecordKind::kRepairCardList},
    };
    EXPECT_EQ(types.entries().size(), std::size(expected));
    for (const auto& [number, kind] : expected) EXPECT_EQ(types.KindOf(number), kind) << number;
    EXPECT_FALSE(types.NumberOf(RecordKind::kSparePartCard).has_value());
}

TEST(MaintenanceRecordsTest, ReadingACardFileFillsTheColumnsInFileOrder) {
    // A header with a count of 3, then three inventory cards. Each card has its first three texts
    // set and its other six empty.
    std::string zo2 = Word(103) + Word(3) + Word(50) + Word(10);
    for (const char* code : {"A1", "A2", "A3"})
        zo2 += Word(102) + Text("Area") + Text("Item") + Text(code) + EmptyTexts(6);
    DataSet set;
    InStream in(zo2, MaintenanceTypes());
    // Every inventory column ends with one entry per card, in the order the cards were read. Empty
    // texts read back as empty strings.
    EXPECT_TRUE(set.ReadInventoryFile(in).ok());
    for (std::size_t c = 0; c < kInventoryFieldCount; ++c)
        EXPECT_EQ(InventoryColumns(set.inventory())[c].size(), 3u);
    EXPECT_EQ(InventoryColumns(set.inventory())[kInvCode].Texts(),
              (std::vector<std::string>{"A1", "A2", "A3"}));
    EXPECT_EQ(InventoryColumns(set.inventory())[kInvComments].Texts(),
              (std::vector<std::string>{"", "", ""}));
}

// The second record's type 104 is not one this list takes. Reading stops there with 104 as detail,
// and the first card stays in the list. A wrong list type at the top leaves the inventory empty
// instead, even though the read before it had left one card.
TEST(MaintenanceRecordsTest, WrongKindOfRecordInAListIsDamage) {
    // A maintenance card where the inventory list expects inventory cards.
    std::string zo2 = Word(103) + Word(2) + Word(50) + Word(10) + Word(102) + EmptyTexts(9) +
                      Word(104) + EmptyTexts(22);
    DataSet set;
    InStream in(zo2, MaintenanceTypes());
    StreamError error = set.ReadInventoryFile(in);
    EXPECT_EQ(error.status, StreamStatus::kUnregisteredRead);
    EXPECT_EQ(error.detail, 104);
    EXPECT_EQ(set.inventory().size(), 1u);

    // A whole .zo3 where the .zo2 belongs.
    InStream zo3(Word(105) + Word(0) + Word(50) + Word(10), MaintenanceTypes());
    error = set.ReadInventoryFile(zo3);
    EXPECT_EQ(error.status, StreamStatus::kUnregisteredRead);
    EXPECT_EQ(error.detail, 105);
    EXPECT_TRUE(set.inventory().empty());
}

// The area file lists Zeta before Alpha, and reading keeps that order rather than sorting it. The
// stored mask is cut to its first eight characters, so dd/mm/yyyy becomes dd/mm/yy.
TEST(MaintenanceRecordsTest, AreaListStaysInStoredOrderAndKeepsEightMaskCharacters) {
    std::string zo1 = Word(101) + Word(2) + Word(10) + Word(5) + Text("Zeta") + Text("Alpha") +
                      Bytes({0}) + Text("dd/mm/yyyy");
    DataSet set;
    InStream in(zo1, MaintenanceTypes());
    EXPECT_TRUE(set.ReadAreaFile(in).ok());
    EXPECT_EQ(set.areas().names.texts.items(), (std::vector<std::string>{"Zeta", "Alpha"}));
    EXPECT_EQ(set.date_mask(), "dd/mm/yy");
    // A list stored out of order still refuses a name it holds.
    EXPECT_EQ(set.AddArea("Zeta"), AddResult::kDuplicate);
    EXPECT_EQ(set.AddArea("Alpha"), AddResult::kDuplicate);
    // A new name is appended, which takes the count to three.
    EXPECT_EQ(set.AddArea("Beta"), AddResult::kAdded);
    EXPECT_EQ(set.areas().names.texts.size(), 3u);
}

}  // namespace
}  // namespace zore::maint
