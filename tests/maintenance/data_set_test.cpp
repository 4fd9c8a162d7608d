/*
 * Tests DataSet, which keeps card sets in three parallel lists of inventory, maintenance and
 * repair cards, plus per-field columns that must mirror those cards. It also holds a sorted area
 * list, a date mask, a changed flag with a version counter, and four files. Helpers build cards
 * whose texts name their item and kind, so a check can tell which card any field came from.
 * ExpectColumnsMatchCards is rerun after each change to prove the columns still equal the cards.
 * The file tests cover saving in a temporary directory, loading into the same cards, padding short
 * lists when files are damaged or cut, and failed saves.
 */
#include "maintenance/data_set.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace zore::maint {
namespace {

// Inventory card in area Office whose comments repeat the item, so no two cards of different items
// share a comments text.
InventoryCard Inventory(const std::string& item, const std::string& code = "") {
    InventoryCard card;
    card.area = "Office";
    card.item = item;
    card.inventory_code = code;
    card.comments = "about " + item;
    return card;
}

// Fills rows 0 and 4 only, leaving rows 1 to 3 empty. Column checks therefore meet both filled and
// empty rows, and row 4 has an action and interval but no dates.
MaintenanceCard Maintenance(const std::string& item) {
    MaintenanceCard card{.area = "Office", .item = item};
    card.rows[0] = {.action = "Oil " + item,
                    .interval_days = "30",
                    .last_date = "15/06/93",
                    .next_date = "15/07/93"};
    card.rows[4] = {.action = "Check " + item, .interval_days = "7"};
    return card;
}

// Fills rows 0 and 3; row 3 holds only a problem text, so its other fields stay empty.
RepairCard Repair(const std::string& item) {
    RepairCard card{.area = "Office", .item = item};
    card.rows[0] = {
        .date = "01/02/93", .problem = "Leak " + item, .action_taken = "Seal", .down_hours = "2"};
    card.rows[3] = {.problem = "Noise " + item};
    return card;
}

// Adds one card set with cards of all three kinds for the same item and requires kAdded. An ASSERT
// failure ends only this helper, so the calling test goes on.
void AddSet(DataSet& set, const std::string& item, const std::string& code = "") {
    ASSERT_EQ(set.AddCardSet(Inventory(item, code), Maintenance(item), Repair(item)),
              AddResult::kAdded);
}

// Every one of the 49 columns holds, row for row, the field of its card.
void ExpectColumnsMatchCards(const DataSet& set) {
    // Every list and every column must hold exactly this many entries before values are compared.
    const std::size_t n = set.card_set_count();
    ASSERT_EQ(set.maintenance().size(), n);
    ASSERT_EQ(set.repairs().size(), n);
    for (std::size_t f = 0; f < kInventoryFieldCount; ++f) {
        // InventoryColumns gives one column per entry of kInventoryFields. Entry i of column f
        // must equal field f of card i, read through that field's member pointer.
        ASSERT_EQ(InventoryColumns(set.inventory())[f].size(), n) << kInventoryFields[f].name;
        for (std::size_t i = 0; i < n; ++i)
            EXPECT_EQ(InventoryColumns(set.inventory())[f][i],
                      set.inventory()[i].*kInventoryFields[f].member);
    }
    for (std::size_t k = 0; k < kCardRows; ++k) {
        for (std::size_t f = 0; f < kRowFieldCount; ++f) {
            // RowColumn(k, f) gives one column index for row k and field f. The same index serves
            // both the maintenance and the repair columns, as both have kRowFieldCount fields per
            // row.
            const auto m = set.maintenance_columns()[RowColumn(k, f)];
            const auto r = set.repair_columns()[RowColumn(k, f)];
            ASSERT_EQ(m.size(), n);
            ASSERT_EQ(r.size(), n);
            for (std::size_t i = 0; i < n; ++i) {
                EXPECT_EQ(m[i], set.maintenance()[i].rows[k].*kMaintenanceActionFields[f].member);
                EXPECT_EQ(r[i], set.repairs()[i].rows[k].*kRepairRowFields[f].member);
            }
        }
    }
}

// Item texts of the inventory cards in list order, for comparing whole lists at once.
std::vector<std::string> Items(const DataSet& set) {
    std::vector<std::string> items;
    for (const auto& card : set.inventory()) items.push_back(card.item.str());
    return items;
}

// FindContaining returns the index of the first card whose field contains the key, or -1. Matching
// is case-sensitive, and an empty key matches nothing.
TEST(MaintenanceDataSetTest, FindByCodeAndItemFirstContainingMatch) {
    DataSet set;
    // Set 0 has an empty item and code, so a match at index 0 would show that an empty field
    // matched.
    AddSet(set, "", "");  // absent item and code match nothing
    AddSet(set, "Pump 2", "A10");
    AddSet(set, "Pump", "B100");
    AddSet(set, "Lathe", "C1");
    struct Case {
        std::string key;
        std::ptrdiff_t by_code, by_item;
    };
    // Key "1" is found in "A10" at index 1 before "B100" and "C1". "a10" and "pump" find nothing
    // because of case, and "the" finds "Lathe". By item, "Pump" finds "Pump 2" at index 1 before
    // the exact "Pump" at index 2.
    const Case cases[] = {
        {"10", 1, -1}, {"100", 2, -1},  {"1", 1, -1},     {"a10", -1, -1}, {"", -1, -1},
        {"C1", 3, -1}, {"Pump", -1, 1}, {"pump", -1, -1}, {"the", -1, 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FindContaining(set.inventory(), &InventoryCard::inventory_code, c.key), c.by_code)
            << c.key;
        EXPECT_EQ(FindContaining(set.inventory(), &InventoryCard::item, c.key), c.by_item) << c.key;
    }
}

TEST(MaintenanceDataSetTest, CardChangesKeepAllColumnsEqualToTheCards) {
    DataSet set;
    for (const char* item : {"Pump", "Lathe", "Drill", "Press"}) AddSet(set, item);
    ExpectColumnsMatchCards(set);

    // Each card of set 1 is replaced by its own call; the columns must follow every replacement.
    ASSERT_TRUE(set.ReplaceInventoryCard(1, Inventory("Lathe 2", "L2")));
    ASSERT_TRUE(set.ReplaceMaintenanceCard(1, Maintenance("Lathe 2")));
    ASSERT_TRUE(set.ReplaceRepairCard(1, Repair("Lathe 2")));
    EXPECT_EQ(set.maintenance()[1].rows[0].action, "Oil Lathe 2");
    ExpectColumnsMatchCards(set);

    // Four sets shrink one at a time. Deleting 0 leaves Lathe 2, Drill, Press; deleting 2 leaves
    // Lathe 2, Drill; deleting 1 leaves Lathe 2.
    for (std::ptrdiff_t row : {0, 2, 1}) {  // first, last, middle
        ASSERT_TRUE(set.DeleteCardSet(row));
        ExpectColumnsMatchCards(set);
    }
    EXPECT_EQ(Items(set), (std::vector<std::string>{"Lathe 2"}));
}

TEST(MaintenanceDataSetTest, ChangesOutsideTheCardSetsAreRefused) {
    DataSet set;
    AddSet(set, "Pump");
    AddSet(set, "Lathe");
    set.set_changed_flag(false);
    const std::uint64_t version = set.version();
    // -1 is below the list, 2 equals the count and 100 is far past it; all four calls must refuse
    // each index.
    for (std::ptrdiff_t row : {std::ptrdiff_t{-1}, std::ptrdiff_t{2}, std::ptrdiff_t{100}}) {
        SCOPED_TRACE(row);
        EXPECT_FALSE(set.ReplaceInventoryCard(row, Inventory("X")));
        EXPECT_FALSE(set.ReplaceMaintenanceCard(row, Maintenance("X")));
        EXPECT_FALSE(set.ReplaceRepairCard(row, Repair("X")));
        EXPECT_FALSE(set.DeleteCardSet(row));
    }
    // Refused calls move neither the changed flag nor the version, and the cards stay as they
    // were.
    EXPECT_FALSE(set.changed_flag());
    EXPECT_EQ(set.version(), version);
    EXPECT_EQ(Items(set), (std::vector<std::string>{"Pump", "Lathe"}));
    ExpectColumnsMatchCards(set);
}

TEST(MaintenanceDataSetTest, CardChangesMarkTheSetChanged) {
    DataSet set;
    AddSet(set, "Pump");
    using Change = bool (*)(DataSet&);
    // Captureless lambdas convert to plain function pointers, so the changes fit one array. They
    // run in order on one set, which ends with a single card set after the delete.
    const Change changes[] = {
        [](DataSet& s) { return s.AddCardSet({}, {}, {}) == AddResult::kAdded; },
        [](DataSet& s) { return s.ReplaceInventoryCard(0, Inventory("A")); },
        [](DataSet& s) { return s.ReplaceMaintenanceCard(0, Maintenance("A")); },
        [](DataSet& s) { return s.ReplaceRepairCard(0, Repair("A")); },
        [](DataSet& s) { return s.DeleteCardSet(0); },
    };
    for (Change change : changes) {
        // Each change starts from a cleared flag and a recorded version, so both checks belong to
        // that change alone.
        set.set_changed_flag(false);
        const std::uint64_t version = set.version();
        ASSERT_TRUE(change(set));
        EXPECT_TRUE(set.changed_flag());
        EXPECT_GT(set.version(), version);
    }
}

// StartNew resets the areas to the five defaults and the mask to dd/mm/yy. It removes every card
// set and sets the changed and untitled flags, but keeps the data set path.
TEST(MaintenanceDataSetTest, StartNewGivesDefaultAreasAndFormat) {
    DataSet set;
    AddSet(set, "Pump");
    // Area, date format and path are changed first, so the checks below show which of them
    // StartNew resets.
    set.AddArea("Zone");
    set.ChangeDateFormat("yy.mm.dd");
    set.set_data_set_path("old/plant.zo1");
    set.StartNew();
    EXPECT_EQ(set.areas().names.texts.items(),
              (std::vector<std::string>{"Field", "Mobile", "Office", "Process", "Warehouse"}));
    EXPECT_EQ(set.date_mask(), "dd/mm/yy");
    EXPECT_TRUE(set.changed_flag());
    EXPECT_TRUE(set.untitled_flag());
    EXPECT_EQ(set.card_set_count(), 0u);
    ExpectColumnsMatchCards(set);
    EXPECT_EQ(set.data_set_path(), "old/plant.zo1");
    // Encode's entry 1 is the inventory file. With no card sets it is 8 bytes, the same length the
    // truncation test treats as a file with no items.
    EXPECT_EQ(set.Encode("p.zo1")[1].bytes.size(), 8u);
}

TEST(MaintenanceDataSetTest, AreasStaySortedAndUnique) {
    DataSet set;
    // A default-constructed set already uses the dd/mm/yy mask.
    EXPECT_EQ(set.date_mask(), "dd/mm/yy");
    // "Field" and "field" are both added, since names compare case-sensitively; each addition sets
    // the flag.
    for (const char* name : {"Office", "Field", "field"}) {
        set.set_changed_flag(false);
        EXPECT_EQ(set.AddArea(name), AddResult::kAdded);
        EXPECT_TRUE(set.changed_flag());
    }
    set.set_changed_flag(false);
    // A name already in the list returns kDuplicate and leaves the flag clear.
    EXPECT_EQ(set.AddArea("Office"), AddResult::kDuplicate);
    EXPECT_FALSE(set.changed_flag());
    // The list stays sorted by byte value, so upper-case names come before lower-case ones.
    EXPECT_EQ(set.areas().names.texts.items(),
              (std::vector<std::string>{"Field", "Office", "field"}));

    // Only an exact name deletes: "office" and the prefix "Fiel" are refused, and each refused
    // call still sets the flag, as asserted.
    EXPECT_FALSE(set.DeleteArea("office"));
    EXPECT_TRUE(set.changed_flag());
    set.set_changed_flag(false);
    EXPECT_FALSE(set.DeleteArea("Fiel"));
    EXPECT_TRUE(set.changed_flag());
    EXPECT_TRUE(set.DeleteArea("Field"));
    EXPECT_EQ(set.areas().names.texts.items(), (std::vector<std::string>{"Office", "field"}));
}

TEST(MaintenanceDataSetTest, EntriesClearTheirRowsOrTheirHeaders) {
    CardEntries entries;
    entries.new_inventory = {.area = "Office",
                             .item = "C1",
                             .inventory_code = "Pump",
                             .serial_no = "S",
                             .year_purchased = "1993",
                             .price = "1",
                             .annual_depreciation = "2",
                             .present_value = "3",
                             .comments = "x"};
    // inventory_edit starts as a copy of new_inventory so that Clear's two treatments can be
    // compared.
    entries.inventory_edit = entries.new_inventory;
    entries.maintenance = {.area = "Office", .inventory_code = "C1", .item = "Pump"};
    entries.maintenance.rows[2].action = "Oil";
    entries.repair = {.area = "Office", .inventory_code = "C1", .item = "Pump"};
    entries.repair.rows[4].down_hours = "3";
    // Clear keeps new_inventory.area and the area, code and item headers of the maintenance and
    // repair entries. It empties every other field, including the whole of inventory_edit.
    entries.Clear();
    EXPECT_EQ(entries.new_inventory.area, "Office");
    for (const auto& f : kInventoryFields) {
        if (f.name != "area") {
            EXPECT_EQ(entries.new_inventory.*f.member, "") << f.name;
        }
        EXPECT_EQ(entries.inventory_edit.*f.member, "") << f.name;
    }
    EXPECT_EQ(entries.maintenance.item, "Pump");
    EXPECT_EQ(entries.maintenance.inventory_code, "C1");
    EXPECT_EQ(entries.maintenance.rows[2].action, "");
    EXPECT_EQ(entries.repair.area, "Office");
    EXPECT_EQ(entries.repair.rows[4].down_hours, "");

    entries.maintenance.rows[0].action = "Grease";
    // ClearHeaders empties only the six header fields; rows and new_inventory.area keep their
    // texts.
    entries.ClearHeaders();
    for (const auto* header :
         {&entries.maintenance.area, &entries.maintenance.inventory_code, &entries.maintenance.item,
          &entries.repair.area, &entries.repair.inventory_code, &entries.repair.item})
        EXPECT_EQ(*header, "");
    EXPECT_EQ(entries.maintenance.rows[0].action, "Grease");
    EXPECT_EQ(entries.new_inventory.area, "Office");
}

// One date rewrite: the mask before and after, the action and dates of row 2, and the dates
// expected afterwards.
struct DateCase {
    const char* name;
    const char* old_mask;
    const char* new_mask;
    const char* action;
    const char* last;
    const char* next;
    const char* expected_last;
    const char* expected_next;
};

// Only dates that read fully in the old mask are rewritten: "5/6/93" is too short and 31/02 is no
// day, so both stay. A row without an action keeps its dates even when they are readable. The
// two-digit years 68 and 69 pass through unchanged.
TEST(MaintenanceDataSetTest, ChangeDateFormatRewritesReadableDatesOnly) {
    const DateCase cases[] = {
        {"readable", "dd/mm/yy", "mm-dd-yy", "Oil", "15/06/93", "15/07/93", "06-15-93", "07-15-93"},
        {"same format changes nothing", "dd/mm/yy", "dd/mm/yy", "Oil", " 5/ 6/93", "15/ 7/93",
         " 5/ 6/93", "15/ 7/93"},
        {"too short stays", "dd/mm/yy", "mm-dd-yy", "Oil", "5/6/93", "15/07/93", "5/6/93",
         "07-15-93"},
        {"no such day stays", "dd/mm/yy", "yy.mm.dd", "Oil", "31/02/93", "01/02/03", "31/02/93",
         "03.02.01"},
        {"no dates stay absent", "dd/mm/yy", "mm-dd-yy", "Oil", "", "", "", ""},
        {"row without action untouched", "dd/mm/yy", "mm-dd-yy", "", "15/06/93", " 5/ 6/93",
         "15/06/93", " 5/ 6/93"},
        {"year window", "mm-dd-yy", "yy.mm.dd", "Oil", "12-31-68", "01-01-69", "68.12.31",
         "69.01.01"},
    };
    for (const DateCase& c : cases) {
        SCOPED_TRACE(c.name);
        DataSet set;
        // The old mask is set before the card is added, so the card's dates are read in it.
        set.ChangeDateFormat(c.old_mask);
        MaintenanceCard maintenance{.area = "Office", .item = "Pump"};
        maintenance.rows[2] = {
            .action = c.action, .interval_days = "30", .last_date = c.last, .next_date = c.next};
        set.AddCardSet({}, maintenance, {});
        set.set_changed_flag(false);
        set.ChangeDateFormat(c.new_mask);
        EXPECT_EQ(set.date_mask(), c.new_mask);
        // The flag is set only when the mask actually changes.
        EXPECT_EQ(set.changed_flag(), std::string_view(c.old_mask) != c.new_mask);
        EXPECT_EQ(set.maintenance()[0].rows[2].last_date, c.expected_last);
        EXPECT_EQ(set.maintenance()[0].rows[2].next_date, c.expected_next);
        ExpectColumnsMatchCards(set);
    }
}

// Repair dates are rewritten in every card set. A row with a problem but no date keeps its empty
// date, and an unreadable date stays as written.
TEST(MaintenanceDataSetTest, ChangeDateFormatRewritesRepairDates) {
    DataSet set;
    RepairCard repair{.area = "Office", .item = "Pump"};
    repair.rows[0].date = "15/06/93";
    repair.rows[1] = {.problem = "Leak"};
    repair.rows[4].date = "someday";
    set.AddCardSet({}, {}, repair);
    set.AddCardSet({}, {}, repair);
    set.ChangeDateFormat("mm-dd-yyyy");  // only eight characters are kept
    // The mask is cut to its first eight characters, and the rewritten dates follow the cut mask.
    EXPECT_EQ(set.date_mask(), "mm-dd-yy");
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(set.repairs()[i].rows[0].date, "06-15-93");
        EXPECT_EQ(set.repairs()[i].rows[1].date, "");
        EXPECT_EQ(set.repairs()[i].rows[4].date, "someday");
    }
    ExpectColumnsMatchCards(set);
}

TEST(MaintenanceDataSetTest, AFullListRefusesTheWholeCardSet) {
    // Built through the file reader: a maintenance list full with Delta 0.
    std::string zo3 =
        std::string("\x69\x00\x01\x00\x01\x00\x00\x00\x68\x00", 10) + std::string(44, '\0');
    DataSet set;
    AddSet(set, "Pump");
    // The length passed when building zo3 keeps its embedded zero bytes, which a constructor
    // taking a plain C string would stop at.
    InStream in(zo3, MaintenanceTypes());
    ASSERT_TRUE(set.ReadMaintenanceFile(in).ok());
    set.set_changed_flag(false);
    // With one list unable to take a card, AddCardSet refuses all three cards. The count, the flag
    // and the columns are unchanged.
    EXPECT_EQ(set.AddCardSet(Inventory("Lathe"), Maintenance("Lathe"), Repair("Lathe")),
              AddResult::kFull);
    EXPECT_EQ(set.card_set_count(), 1u);
    EXPECT_FALSE(set.changed_flag());
    ExpectColumnsMatchCards(set);
}

// --- Files ------------------------------------------------------------------

using test::Bytes;
using test::ReadFileBytes;
using test::TempDir;
using test::Text;
using test::Word;
using test::WriteFileBytes;

// Writes each encoded file to its own path.
void WriteFiles(const std::vector<FileToWrite>& files) {
    for (const auto& f : files) WriteFileBytes(f.path, f.bytes);
}

// Three card sets whose cards name their own kind, so that a test can tell
// which card a padded card was copied from.
DataSet ThreeCardSets() {
    // Items I0..I2, M0..M2 and R0..R2 with codes C0..C2, and a distinct area per card kind.
    DataSet set;
    for (int i = 0; i < 3; ++i) {
        const std::string n = std::to_string(i);
        InventoryCard inventory = Inventory("I" + n, "C" + n);
        inventory.area = "InvArea";
        MaintenanceCard maintenance = Maintenance("M" + n);
        maintenance.area = "MntArea";
        RepairCard repair = Repair("R" + n);
        repair.area = "RepArea";
        set.AddCardSet(inventory, maintenance, repair);
    }
    // Office is added after the cards; the truncation test relies on the area file then holding
    // Office alone.
    set.AddArea("Office");
    return set;
}

class MaintenanceFilesTest : public ::testing::Test {
  protected:
    std::string Path(const std::string& name = "plant.zo1") const { return dir_.File(name); }
    // Returns the encoded files in order .zo1 to .zo4, so a test can damage one by index and
    // compare against the rest.
    std::vector<FileToWrite> WriteThreeCardSets() {
        auto files = ThreeCardSets().Encode(Path());
        WriteFiles(files);
        return files;
    }
    // Compares each file on disk with the bytes it was written with.
    void ExpectFilesUnchanged(const std::vector<FileToWrite>& files) {
        for (const auto& f : files) EXPECT_EQ(ReadFileBytes(f.path), f.bytes) << f.path;
    }

    TempDir dir_;
};

TEST_F(MaintenanceFilesTest, StoredBytesComeBackByteForByte) {
    // Capacities other than the defaults, an area list out of order and
    // bytes above 0x7F must all survive a load and a save.
    const std::string zo1 = Word(101) + Word(3) + Word(7) + Word(0) + Text("Zeta") + Text("Alpha") +
                            Text("\xC9tage") + Bytes({0}) + Text("mm-dd-yy");
    // Each inventory card gives field 1 its item and every other field f a run of f bytes 0xA0, so
    // every field has a length of its own.
    std::string zo2 = Word(103) + Word(2) + Word(60) + Word(3);
    for (const char* item : {"Fr\xE4se", "\xFF\x80\x81"}) {
        zo2 += Word(102);
        for (std::size_t f = 0; f < kInventoryFieldCount; ++f)
            zo2 += f == 1 ? Text(item) : Text(std::string(f, '\xA0'));
    }
    // The maintenance and repair files each hold two cards of 22 texts, mixing empty and filled
    // texts.
    std::string zo3 = Word(105) + Word(2) + Word(2) + Word(1);
    std::string zo4 = Word(107) + Word(2) + Word(16380) + Word(0);
    for (int i = 0; i < 2; ++i) {
        zo3 += Word(104);
        zo4 += Word(106);
        for (int f = 0; f < 22; ++f) {
            zo3 += Text(f % 3 ? "12-31-99" : "");
            zo4 += Text(f % 2 ? "\x93quoted\x94" : "");
        }
    }
    const std::vector<FileToWrite> files = {{Path(), zo1},
                                            {Path("plant.zo2"), zo2},
                                            {Path("plant.zo3"), zo3},
                                            {Path("plant.zo4"), zo4}};
    WriteFiles(files);

    DataSet set;
    LoadReport report = set.Load(Path());
    ASSERT_TRUE(report.ok());
    // Every file was complete, so no list was padded.
    EXPECT_FALSE(report.padded);
    EXPECT_EQ(set.inventory()[0].item, "Fr\xE4se");
    ExpectColumnsMatchCards(set);
    auto encoded = set.Encode(Path());
    // Encoding the loaded set must reproduce each file exactly, and writing it must leave the
    // files unchanged.
    for (std::size_t i = 0; i < files.size(); ++i) EXPECT_EQ(encoded[i].bytes, files[i].bytes) << i;
    ASSERT_TRUE(set.Write().ok());
    ExpectFilesUnchanged(files);
}

TEST_F(MaintenanceFilesTest, SavedSetLoadsIntoTheSameCards) {
    DataSet original = ThreeCardSets();
    original.set_data_set_path(Path());
    // Both flags are set so the checks below show that a successful Write clears them.
    original.set_changed_flag(true);
    original.set_untitled_flag(true);
    ASSERT_TRUE(original.Write().ok());
    EXPECT_FALSE(original.changed_flag());
    EXPECT_FALSE(original.untitled_flag());

    DataSet loaded;
    ASSERT_TRUE(loaded.Load(Path()).ok());
    auto before = original.Encode(Path());
    auto after = loaded.Encode(Path());
    // The loaded set must encode to the same bytes as the one saved, file by file.
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(after[i].bytes, before[i].bytes) << i;
    EXPECT_EQ(loaded.maintenance()[2].rows[0].action, "Oil M2");
    ExpectColumnsMatchCards(loaded);
}

TEST_F(MaintenanceFilesTest, FilesAreNamedAfterTheFirstFile) {
    DataSet set = ThreeCardSets();
    set.set_data_set_path(Path("plant.dat"));
    ASSERT_TRUE(set.Write().ok());
    // The first file keeps its given name; the other three take its base name with .zo2 to .zo4,
    // and the save adds a .zoh file beside them.
    EXPECT_EQ(dir_.FileNames(), (std::vector<std::string>{"plant.dat", "plant.zo2", "plant.zo3",
                                                          "plant.zo4", "plant.zoh"}));

    DataSet loaded;
    LoadReport report = loaded.Load(Path("plant.dat"));
    ASSERT_TRUE(report.ok());
    EXPECT_EQ(loaded.data_set_path(), Path("plant.dat"));
    // The load report lists the four data files, not the .zoh file.
    ASSERT_EQ(report.files.size(), 4u);
    EXPECT_EQ(report.files[3].path, Path("plant.zo4"));
    EXPECT_EQ(loaded.card_set_count(), 3u);
}

TEST_F(MaintenanceFilesTest, UpperCaseSetIsWrittenBackUnderItsOwnNames) {
    auto files = ThreeCardSets().Encode(Path("PLANT.ZO1"));
    const char* names[] = {"PLANT.ZO1", "PLANT.ZO2", "PLANT.ZO3", "PLANT.ZO4"};
    // Written by hand under upper-case names, so the load starts from a set named that way.
    for (int i = 0; i < 4; ++i) WriteFileBytes(Path(names[i]), files[i].bytes);

    DataSet set;
    ASSERT_TRUE(set.Load(Path("PLANT.ZO1")).ok());
    EXPECT_EQ(set.card_set_count(), 3u);
    set.AddCardSet(Inventory("New"), Maintenance("New"), Repair("New"));
    ASSERT_TRUE(set.Write().ok());
    // The history the save began, beside the set, under the set's base name.
    std::vector<std::string> with_history(std::begin(names), std::end(names));
    with_history.push_back("PLANT.zoh");
    EXPECT_EQ(dir_.FileNames(), with_history);
    DataSet reloaded;
    ASSERT_TRUE(reloaded.Load(Path("PLANT.ZO1")).ok());
    EXPECT_EQ(reloaded.card_set_count(), 4u);

    // Files of the set that are not there yet take lower-case extensions.
    std::filesystem::remove(Path("PLANT.ZO3"));
    std::filesystem::remove(Path("PLANT.ZO4"));
    // The save keeps the upper-case names still on disk and gives the missing files lower-case
    // extensions.
    ASSERT_TRUE(set.Write().ok());
    EXPECT_EQ(dir_.FileNames(), (std::vector<std::string>{"PLANT.ZO1", "PLANT.ZO2", "PLANT.zo3",
                                                          "PLANT.zo4", "PLANT.zoh"}));
}

// One damaged save: how to damage it, the stream status expected for each of the four files, and
// the item names each list must hold after loading.
struct DamagedSet {
    const char* name;
    std::function<void(const std::vector<FileToWrite>&)> damage;
    std::vector<StreamStatus> statuses;  // of the four files
    int detail;                          // of the failing file, for unregistered types
    std::vector<std::string> inventory_items, maintenance_items, repair_items;
};

// Keeps the first size bytes, cutting the file inside its contents.
std::string Truncated(const std::string& bytes, std::size_t size) {
    return bytes.substr(0, size);
}

// Replaces the type word of the second card of a card file.
std::string SecondCardTyped(const std::string& bytes, std::uint16_t type) {
    // Treats the file as an 8-byte header followed by three equal cards. For a 308-byte file each
    // card is 100 bytes, so bytes 108 and 109 are replaced.
    const std::size_t card = (bytes.size() - 8) / 3;
    return bytes.substr(0, 8 + card) + Word(type) + bytes.substr(8 + card + 2);
}

// A failed load still yields three card sets: each short list is padded with copies of the card at
// the same index in another list. As the cases show, inventory takes maintenance, or repair when
// maintenance is short too. Maintenance takes inventory, else repair, and repair takes inventory.
TEST_F(MaintenanceFilesTest, DamagedSetLoadsWhatCanBeReadAndPadsTheLists) {
    using S = StreamStatus;
    const S ok = S::kOk;
    const std::vector<std::string> inv = {"I0", "I1", "I2"}, mnt = {"M0", "M1", "M2"},
                                   rep = {"R0", "R1", "R2"};
    const DamagedSet cases[] = {
        {"missing .zo3",
         [](auto& f) { std::filesystem::remove(f[2].path); },
         {ok, ok, S::kOpenFailed, ok},
         0,
         inv,
         inv,
         rep},
        {"truncated .zo2",
         [](auto& f) { WriteFileBytes(f[1].path, Truncated(f[1].bytes, 8 + 40)); },
         {ok, S::kReadPastEnd, ok, ok},
         0,
         {"I0", "M1", "M2"},
         mnt,
         rep},
        {"empty .zo2",
         [](auto& f) { WriteFileBytes(f[1].path, ""); },
         {ok, S::kReadPastEnd, ok, ok},
         0,
         mnt,
         mnt,
         rep},
        {"unregistered type in .zo4",
         [](auto& f) { WriteFileBytes(f[3].path, SecondCardTyped(f[3].bytes, 999)); },
         {ok, ok, ok, S::kUnregisteredRead},
         999,
         inv,
         mnt,
         {"R0", "I1", "I2"}},
        {"short .zo2 and no .zo3",
         [](auto& f) {
             WriteFileBytes(f[1].path, Truncated(f[1].bytes, 8 + 40));
             std::filesystem::remove(f[2].path);
         },
         {ok, S::kReadPastEnd, S::kOpenFailed, ok},
         0,
         {"I0", "R1", "R2"},
         {"I0", "R1", "R2"},
         rep},
        {"missing .zo1",
         [](auto& f) { std::filesystem::remove(f[0].path); },
         {S::kOpenFailed, ok, ok, ok},
         0,
         inv,
         mnt,
         rep},
    };
    for (const DamagedSet& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case writes all four files afresh, so damage from an earlier case does not carry
        // over.
        auto files = WriteThreeCardSets();
        c.damage(files);
        DataSet set;
        // Both flags are set so the checks below show that even a failed load clears them.
        set.set_changed_flag(true);
        set.set_untitled_flag(true);
        LoadReport report = set.Load(Path());
        EXPECT_FALSE(report.ok());
        ASSERT_EQ(report.files.size(), 4u);
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(report.files[i].path, files[i].path);
            EXPECT_EQ(report.files[i].error.status, c.statuses[i]) << i;
            if (c.statuses[i] == S::kUnregisteredRead) {
                EXPECT_EQ(report.files[i].error.detail, c.detail);
            }
        }
        EXPECT_FALSE(set.changed_flag());
        EXPECT_FALSE(set.untitled_flag());
        EXPECT_EQ(set.data_set_path(), Path());
        EXPECT_EQ(set.date_mask(), "dd/mm/yy");
        ExpectColumnsMatchCards(set);
        ASSERT_EQ(set.card_set_count(), 3u);
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(set.inventory()[i].item, c.inventory_items[i]) << i;
            EXPECT_EQ(set.maintenance()[i].item, c.maintenance_items[i]) << i;
            EXPECT_EQ(set.repairs()[i].item, c.repair_items[i]) << i;
        }
        // A padded card takes the area of the card it was named after.
        if (c.inventory_items[1][0] == 'M') {
            EXPECT_EQ(set.inventory()[1].area, "MntArea");
        }
        if (c.inventory_items[1][0] == 'R') {
            EXPECT_EQ(set.inventory()[1].area, "RepArea");
        }
        if (c.repair_items[1][0] == 'I') {
            EXPECT_EQ(set.repairs()[1].area, "InvArea");
        }
        // padded must be true exactly when some list differs from the three sets written.
        EXPECT_EQ(report.padded,
                  c.inventory_items != inv || c.maintenance_items != mnt || c.repair_items != rep);
    }
}

TEST_F(MaintenanceFilesTest, AreaFileWithoutDateFormatReadsAsDefault) {
    auto files = WriteThreeCardSets();
    // An area file holding Office but no date format text.
    const std::string no_mask =
        Word(101) + Word(1) + Word(10) + Word(5) + Text("Office") + Bytes({0}) + Word(0);
    WriteFileBytes(files[0].path, no_mask);
    DataSet set;
    // A mask other than the default is set first, to show that Load resets it.
    set.ChangeDateFormat("yy.mm.dd");
    LoadReport report = set.Load(Path());
    // Every file reads cleanly, yet the load as a whole is not ok because the mask was missing.
    EXPECT_TRUE(report.date_mask_missing);
    EXPECT_FALSE(report.ok());
    for (const auto& f : report.files) EXPECT_TRUE(f.ok()) << f.path;
    EXPECT_EQ(set.date_mask(), "dd/mm/yy");
    EXPECT_EQ(set.areas().names.texts.items(), (std::vector<std::string>{"Office"}));
    EXPECT_EQ(set.card_set_count(), 3u);
}

TEST_F(MaintenanceFilesTest, EveryTruncationIsReportedAndKeepsCompleteItems) {
    DataSet full = ThreeCardSets();
    auto files = full.Encode(Path());
    // Where the k-th item of each file ends.
    std::vector<std::vector<std::size_t>> ends(4);
    {
        // Encoding sets of 0, 1, 2 and 3 cards gives ends[i][k], the size of file i holding k
        // items.
        DataSet partial;
        for (std::size_t k = 0; k <= 3; ++k) {
            auto encoded = partial.Encode(Path());
            for (std::size_t i = 1; i < 4; ++i) ends[i].push_back(encoded[i].bytes.size());
            if (k < 3) {
                partial.AddCardSet(full.inventory()[k], full.maintenance()[k], full.repairs()[k]);
            }
        }
        ends[0] = {8, 8 + 2 + 6};  // the area list holds "Office" only
    }
    using Reader = StreamError (DataSet::*)(InStream&);
    // Readers in the same order as Encode's files, so files[file] is read by readers[file].
    const Reader readers[] = {&DataSet::ReadAreaFile, &DataSet::ReadInventoryFile,
                              &DataSet::ReadMaintenanceFile, &DataSet::ReadRepairFile};
    for (std::size_t file = 0; file < 4; ++file) {
        // Every proper prefix, from empty up to one byte short, must fail to read.
        for (std::size_t size = 0; size < files[file].bytes.size(); ++size) {
            SCOPED_TRACE(testing::Message() << "file " << file << " cut at " << size);
            DataSet set;
            InStream in(files[file].bytes.substr(0, size), MaintenanceTypes());
            const Reader read = readers[file];
            EXPECT_FALSE((set.*read)(in).ok());
            std::size_t complete = 0;
            while (complete + 1 < ends[file].size() && ends[file][complete + 1] <= size) ++complete;
            const std::size_t kept = file == 0   ? set.areas().names.texts.size()
                                     : file == 1 ? set.inventory().size()
                                     : file == 2 ? set.maintenance().size()
                                                 : set.repairs().size();
            EXPECT_EQ(kept, complete);
        }
    }
}

TEST_F(MaintenanceFilesTest, WriteProtectedSetOpensButIsNotReplaced) {
    auto files = WriteThreeCardSets();
    // All four files are made read-only.
    for (const auto& f : files) ::chmod(f.path.c_str(), 0444);
    DataSet set;
    ASSERT_TRUE(set.Load(Path()).ok());
    EXPECT_EQ(set.card_set_count(), 3u);
    set.AddArea("Yard");
    // The save fails at the first file; the set stays changed, the files keep their bytes and no
    // fifth file appears.
    SaveOutcome outcome = set.Write();
    EXPECT_FALSE(outcome.ok());
    EXPECT_EQ(outcome.failed_path, files[0].path);
    EXPECT_TRUE(set.changed_flag());
    ExpectFilesUnchanged(files);
    EXPECT_EQ(dir_.FileNames().size(), 4u);
}

TEST_F(MaintenanceFilesTest, FailedSaveKeepsTheOldFilesAndTheChanges) {
    auto files = WriteThreeCardSets();
    DataSet set;
    ASSERT_TRUE(set.Load(Path()).ok());
    set.AddCardSet(Inventory("New"), Maintenance("New"), Repair("New"));
    SaveHooks full_disk;
    auto encoded = set.Encode(Path());
    // The limited space holds the first two files plus 10 bytes. The third file is written short,
    // and no file is replaced and no file is added.
    full_disk.disk_space = encoded[0].bytes.size() + encoded[1].bytes.size() + 10;
    SaveOutcome outcome = set.Write(full_disk);
    EXPECT_EQ(outcome.error.status, StreamStatus::kWriteShort);
    EXPECT_EQ(outcome.failed_path, files[2].path);
    EXPECT_TRUE(set.changed_flag());
    ExpectFilesUnchanged(files);
    EXPECT_EQ(dir_.FileNames().size(), 4u);

    std::vector<std::string> steps;
    SaveHooks watch;
    // Records only the write and rename steps, with the index of each file.
    watch.after_step = [&](std::string_view step, std::size_t i) {
        // The steps that write and replace files, in the order they happen.
        if (step == "written" || step == "renamed")
            steps.push_back(std::string(step) + " " + std::to_string(i));
    };
    ASSERT_TRUE(set.Write(watch).ok());
    EXPECT_FALSE(set.changed_flag());
    // All four files are written before any is renamed, so a failed write leaves the old files in
    // place.
    EXPECT_EQ(steps,
              (std::vector<std::string>{"written 0", "written 1", "written 2", "written 3",
                                        "renamed 0", "renamed 1", "renamed 2", "renamed 3"}));
    // The files on disk now hold the bytes encoded before the two saves, since neither save
    // changed the set.
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(ReadFileBytes(files[i].path), encoded[i].bytes);
}

TEST_F(MaintenanceFilesTest, SetWithoutPathWritesNoFile) {
    DataSet set;
    set.StartNew();
    // Counts the entries of the working directory, so the check below shows that the refused Write
    // created nothing.
    const auto before = std::distance(std::filesystem::directory_iterator("."),
                                      std::filesystem::directory_iterator());
    EXPECT_FALSE(set.Write().ok());
    EXPECT_TRUE(set.changed_flag());
    EXPECT_FALSE(std::filesystem::exists(".zo2"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."),
                            std::filesystem::directory_iterator()),
              before);
}

// Save as onto a set whose files are links, or whose .zo1 alone is: each
// file is written where its link points, and the links stay. Root follows
// no link at a file of a set: its save fails naming the first one.
TEST_F(MaintenanceFilesTest, FilesThatAreLinksAreWrittenWhereTheyPoint) {
    namespace fs = std::filesystem;
    // Old .zo1 and .zo3 files in a subdirectory, each reached through a link of the set's name;
    // the .zo2 and .zo4 names are not links.
    fs::create_directory(Path("real"));
    for (const char* ext : {".zo1", ".zo3"}) {
        WriteFileBytes(Path(std::string("real/plant") + ext), "old");
        fs::create_symlink(std::string("real/plant") + ext, Path(std::string("plant") + ext));
    }
    DataSet set = ThreeCardSets();
    set.set_data_set_path(Path());
    // For root the save is refused naming the .zo1 path; the real .zo1 keeps its old bytes and not
    // even .zo2 is written.
    if (::geteuid() == 0) {
        const SaveOutcome refused = set.Write();
        EXPECT_EQ(refused.error.status, StreamStatus::kLinkNotFollowed);
        EXPECT_EQ(refused.failed_path, Path());
        EXPECT_EQ(ReadFileBytes(Path("real/plant.zo1")), "old");
        EXPECT_FALSE(fs::exists(Path("plant.zo2")));
        return;
    }
    // Otherwise each linked file is written at its target, the links remain links and .zo2 is a
    // new plain file.
    ASSERT_TRUE(set.Write().ok());
    const auto expected = set.Encode(Path());
    EXPECT_TRUE(fs::is_symlink(Path("plant.zo1")));
    EXPECT_TRUE(fs::is_symlink(Path("plant.zo3")));
    EXPECT_EQ(ReadFileBytes(Path("real/plant.zo1")), expected[0].bytes);
    EXPECT_EQ(ReadFileBytes(Path("real/plant.zo3")), expected[2].bytes);
    EXPECT_FALSE(fs::is_symlink(Path("plant.zo2")));
    EXPECT_EQ(ReadFileBytes(Path("plant.zo2")), expected[1].bytes);
    // The target directory still holds only the two linked files, so nothing else was left there.
    EXPECT_EQ(std::distance(fs::directory_iterator(Path("real")), fs::directory_iterator{}), 2);
}

}  // namespace
}  // namespace zore::maint
