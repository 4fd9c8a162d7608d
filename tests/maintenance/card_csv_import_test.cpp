#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "maintenance/card_csv.h"
#include "support/import_errors.h"
#include "support/test_support.h"

namespace zore::maint {
namespace {

using Errors = std::vector<ImportError>;

// The default areas; Office holds two pumps of one name, P-1 with one
// job and P-2 with a full card; Field holds a lift whose row 1 is empty,
// row 2 has a job and row 3 only a next date.
class CardImportTest : public ::testing::Test {
  protected:
    // StartNew must run before the sets are added, so that Office and Field are already in the
    // area list.
    void SetUp() override {
        data.StartNew();
        AddSet("Office", "Pump", "P-1", {{"Oil", "30", "01/12/26", "31/12/26"}});
        AddSet("Office", "Pump", "P-2",
               {{"a", "", "", ""},
                {"b", "", "", ""},
                {"c", "", "", ""},
                {"d", "", "", ""},
                {"e", "", "", ""}});
        // {} leaves row 1 empty, and rows 4 and 5 stay empty too. The first empty rows are
        // therefore index 0, then index 3.
        AddSet("Field", "Lift", "L-1", {{}, {"Ropes", "90", "", ""}, {"", "", "", "01/01/27"}});
    }

    // Copies the given rows into the card from index 0 on; the repair card carries only the names.
    void AddSet(const std::string& area, const std::string& item, const std::string& code,
                const std::vector<MaintenanceAction>& rows) {
        MaintenanceCard card{.area = area, .item = item};
        for (std::size_t k = 0; k < rows.size(); ++k) card.rows[k] = rows[k];
        data.AddCardSet({.area = area, .item = item, .inventory_code = code}, card,
                        {.area = area, .item = item});
    }

    DataSet data;
};

// --- Inventory cards ---------------------------------------------------------------------

const std::string kInventoryHeader = "area,item,inventory_code,comments\r\n";

struct InventoryCase {
    const char* name;
    std::string records;  // after the header
    bool add_areas;
    Errors errors;
    std::vector<std::string> codes{};  // of the card sets planned, when there is no error
    std::vector<std::string> areas{};  // to be added
};

TEST_F(CardImportTest, InventoryRecordsAreCheckedAsTheNewCardDialogChecksThem) {
    // 36 characters, one more than the 35 the item field holds.
    const std::string item36(36, 'i');
    const InventoryCase cases[] = {
        {"accepted",
         "Office,Fan,F-1,\r\nField,Fan,\"F-2, spare\",\"caf\xC3\xA9 \xE2\x82\xAC\"\r\n",
         false,
         {},
         {"F-1", "F-2, spare"}},
        {"code and item missing",
         "Office,,,\r\n",
         false,
         {{2, "inventory_code", "must not be empty"}, {2, "item", "must not be empty"}}},
        {"nothing given",
         ",,,x\r\n",
         false,
         {{2, "area", "must not be empty"},
          {2, "inventory_code", "must not be empty"},
          {2, "item", "must not be empty"}}},
        {"area not in the list",
         "Boiler,Fan,B-1,\r\noffice,Fan,B-2,\r\n",
         false,
         {{2, "area", "\"Boiler\" is not in the area list"},
          {3, "area", "\"office\" is not in the area list"}}},
        {"areas added once each, in file order",
         "Yard,Fan,Y-1,\r\nBoiler,Fan,B-1,\r\nYard,Pump,Y-2,\r\nOffice,Fan,O-1,\r\n",
         true,
         {},
         {"Y-1", "B-1", "Y-2", "O-1"},
         {"Yard", "Boiler"}},
        {"an area too long is refused for its width alone",
         "Boiler room,Fan,B-1,\r\n",
         true,
         {{2, "area", "11 characters, more than the 10 the field holds"}}},
        {"code of an existing card",
         "Office,Fan,P-1,\r\nOffice,Fan,p-1,\r\n",
         false,
         {{2, "inventory_code", "\"P-1\" is the inventory code of an existing card"}}},
        {"code twice in the file",
         "Office,Fan,F-1,\r\nOffice,\"Big\r\nfan\",F-2,\r\nOffice,Fan,F-1,\r\nOffice,Fan,F-2,\r\n",
         false,
         {{3, "item", "holds a line break; the field is one line of text"},
          {5, "inventory_code", "\"F-1\" is also the inventory code on line 2"},
          {6, "inventory_code", "\"F-2\" is also the inventory code on line 3"}}},
        {"widths",
         "Office," + item36 + ",CODE-45678X,\"" + std::string(31, 'c') + "\"\r\n",
         false,
         {{2, "item", "36 characters, more than the 35 the field holds"},
          {2, "inventory_code", "11 characters, more than the 10 the field holds"},
          {2, "comments", "31 characters, more than the 30 the field holds"}}},
        {"faults of every record",
         "Office,Fan,F-1,\r\nOffice,Fan,,\r\nOffice,Fan,\xE2\x98\x85,\r\nMars,Fan,F-4,\r\n",
         false,
         {{3, "inventory_code", "must not be empty"},
          {4, "inventory_code", "\"\xE2\x98\x85\" (U+2605) cannot be stored"},
          {5, "area", "\"Mars\" is not in the area list"}}},
    };
    for (const InventoryCase& c : cases) {
        SCOPED_TRACE(c.name);
        // add_areas lets an unknown area be planned for adding instead of refused, yet its width
        // is still checked, as the "too long" case shows.
        const ImportPlan plan =
            PlanImport(data, ImportKind::kInventory, kInventoryHeader + c.records, {c.add_areas});
        EXPECT_EQ(plan.summary.errors, c.errors);
        // Planned card sets and areas are compared only when the file has no error.
        if (!c.errors.empty()) continue;
        std::vector<std::string> codes;
        for (const InventoryCard& card : plan.card_sets) codes.push_back(card.inventory_code.str());
        EXPECT_EQ(codes, c.codes);
        EXPECT_EQ(plan.areas_to_add, c.areas);
        // added counts the planned card sets, one per accepted record.
        EXPECT_EQ(plan.summary.added, c.codes.size());
    }
}

// The header gives its columns in another order, adds price and leaves out comments, with LF line
// ends. UTF-8 text is stored in the set's own bytes, as item shows. The new set's maintenance and
// repair cards take the same area and item.
TEST_F(CardImportTest, AnInventoryImportAddsCardSetsWithEmptyMaintenanceAndRepairCards) {
    const ImportPlan plan = PlanImport(
        data, ImportKind::kInventory,
        "inventory_code,item,area,price\nY-1,Fan \xC2\xB0\xC2\xB5,Yard,\"1,5\"\n", {true});
    ASSERT_TRUE(plan.ok());
    // Clearing the flag first shows that ApplyImport itself sets it.
    data.set_changed_flag(false);
    ApplyImport(data, plan);
    ASSERT_EQ(data.card_set_count(), 4u);
    const InventoryCard& card = data.inventory()[3];
    EXPECT_EQ(card.item, "Fan \xB0\xB5");
    EXPECT_EQ(card.price, "1,5");
    EXPECT_EQ(card.comments, "");
    EXPECT_EQ(data.maintenance()[3].area, "Yard");
    EXPECT_EQ(data.maintenance()[3].item, "Fan \xB0\xB5");
    EXPECT_EQ(data.repairs()[3].item, "Fan \xB0\xB5");
    EXPECT_TRUE(data.areas().names.Contains("Yard"));
    EXPECT_TRUE(data.changed_flag());
}

TEST_F(CardImportTest, CardSetsBeyondTheListLimitAreRefusedAtTheFirstThatDoesNotFit) {
    while (data.card_set_count() < kMaxListItems - 1)
        data.AddCardSet({.area = "Office", .item = "Desk"}, {}, {});
    const std::string csv =
        "area,item,inventory_code\nOffice,Fan,F-1\nOffice,Fan,F-2\nOffice,Fan,F-3\n";
    EXPECT_EQ(PlanImport(data, ImportKind::kInventory, csv, {}).summary.errors,
              (Errors{{3, "-",
                       "no room: a data set holds at most 16380 card sets; the rest of the "
                       "file was not read"}}));
    // The same record alone fits, so the limit counts the existing and the planned sets together.
    EXPECT_TRUE(
        PlanImport(data, ImportKind::kInventory, "area,item,inventory_code\nOffice,Fan,F-1\n", {})
            .ok());
}

// A file far larger than what fits is read no further than the record that
// does not fit: neither the rest of its records nor the fault at its end.
TEST_F(CardImportTest, AFullListEndsTheReadingAtTheRecordThatDoesNotFit) {
    while (data.card_set_count() < kMaxListItems - 1)
        data.AddCardSet({.area = "Office", .item = "Desk"}, {}, {});
    std::string csv = "area,item,inventory_code\n";
    // Records are added until the text exceeds three read pieces, then a quote that never closes
    // ends it; neither is reached.
    for (int i = 0; csv.size() < 3 * ImportInput::kPiece; ++i)
        csv += "Office,Fan,F-" + std::to_string(i) + "\n";
    csv += "Office,\"never ends\n";
    const test::TempDir dir;
    const std::string path = dir.File("cards.csv");
    test::WriteFileBytes(path, csv);
    std::unique_ptr<ImportInput> input;
    // Open's result must test false for the input to be used.
    ASSERT_FALSE(ImportInput::Open(path, input));
    const ImportPlan plan = PlanImport(data, ImportKind::kInventory, *input, {});
    EXPECT_EQ(plan.summary.errors,
              (Errors{{3, "-",
                       "no room: a data set holds at most 16380 card sets; the rest of the "
                       "file was not read"}}));
    // The two records counted are the one that fits and the one refused. The input holds only its
    // first piece, so the reading stopped inside it.
    EXPECT_EQ(plan.summary.records, 2u);
    EXPECT_EQ(input->bytes().size(), ImportInput::kPiece);
}

// A file read piece by piece gives what the whole text gives, wherever a
// piece ends: inside a quoted field, a CR LF or a character of two bytes
// (blanks in the header's last name move the ends).
TEST_F(CardImportTest, AFileReadInPiecesReadsAsTheWholeText) {
    // Each record has a two-byte character in the item and a quoted comment with a semicolon and
    // doubled quotes, so at different shifts the piece ends fall inside them. Fields here are
    // separated by semicolons, not commas.
    std::string rows;
    for (int i = 0; rows.size() < 2 * ImportInput::kPiece; ++i)
        rows += "Office;Fan \xC2\xB0" + std::to_string(i % 1000) + ";F-" + std::to_string(i) +
                ";\"b;\"\"c\"\"\"\r\n";
    const test::TempDir dir;
    const std::string path = dir.File("cards.csv");
    // Each shift adds that many blanks after the header's last name, moving every piece end by as
    // many bytes.
    for (const std::size_t shift : {0, 1, 2, 3, 5, 9}) {
        SCOPED_TRACE(shift);
        const std::string csv =
            "area;item;inventory_code;comments" + std::string(shift, ' ') + "\r\n" + rows;
        test::WriteFileBytes(path, csv);
        std::unique_ptr<ImportInput> input;
        ASSERT_FALSE(ImportInput::Open(path, input));
        const ImportPlan from_file = PlanImport(data, ImportKind::kInventory, *input, {});
        // The same text parsed whole is the reference the file must match.
        const ImportPlan whole = PlanImport(data, ImportKind::kInventory, csv, {});
        EXPECT_EQ(from_file.summary.errors, whole.summary.errors);
        ASSERT_EQ(from_file.card_sets.size(), whole.card_sets.size());
        EXPECT_EQ(from_file.card_sets.back().item, whole.card_sets.back().item);
        // The quotes and the doubling are removed: "b;""c""" reads as b;"c".
        EXPECT_EQ(from_file.card_sets.back().comments, "b;\"c\"");
    }
}

// The second record's empty code makes the plan fail. Applying it must not add the first record's
// set, nor its area Yard although add_areas was on, and must not set the changed flag.
TEST_F(CardImportTest, ANotOkPlanChangesNothing) {
    const ImportPlan plan =
        PlanImport(data, ImportKind::kInventory,
                   kInventoryHeader + "Yard,Fan,Y-1,\r\nOffice,Fan,,\r\n", {true});
    ASSERT_FALSE(plan.ok());
    data.set_changed_flag(false);
    ApplyImport(data, plan);
    EXPECT_EQ(data.card_set_count(), 3u);
    EXPECT_FALSE(data.areas().names.Contains("Yard"));
    EXPECT_FALSE(data.changed_flag());
}

// --- Maintenance rows ------------------------------------------------------------------------

const std::string kMaintenanceHeader =
    "area,item,inventory_code,row,action,interval_days,last_date,next_date\n";

// set is the card set's index in the data set; row counts from 0.
struct Change {
    std::size_t set, row;
    std::vector<std::string> fields;  // action, interval, last, next
};

// The rows a plan writes are `expected`, in order.
void ExpectChanges(const ImportPlan& plan, const std::vector<Change>& expected) {
    // ASSERT ends the helper on a count mismatch, so the loop below never indexes past either
    // vector.
    ASSERT_EQ(plan.rows.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const ImportPlan::RowChange& r = plan.rows[i];
        std::vector<std::string> fields;
        // Reads each field through the member pointers of kMaintenanceActionFields, so the field
        // order is that list's order.
        for (const auto& f : kMaintenanceActionFields) fields.push_back((r.action.*f.member).str());
        EXPECT_EQ(r.card_set, expected[i].set) << i;
        EXPECT_EQ(r.row, expected[i].row) << i;
        EXPECT_EQ(fields, expected[i].fields) << i;
    }
}

struct MaintenanceCase {
    const char* name;
    std::string records;
    Errors errors;
    std::vector<Change> changes{};
};

// Intervals must be whole numbers without sign or point, and row numbers the plain digits 1 to 5.
// Dates must match dd/mm/yy exactly, with two-digit years from 1969 to 2068, or read as
// YYYY-MM-DD, which is stored in dd/mm/yy. Area and item match byte for byte, so "field" finds no
// set.
TEST_F(CardImportTest, MaintenanceRecordsNameTheirCardSetAndRow) {
    const MaintenanceCase cases[] = {
        {"next date follows from the last date",
         "Field,Lift,,,Grease,7,31/12/26,\n",
         {},
         {{2, 0, {"Grease", "7", "31/12/26", "07/01/27"}}}},
        {"an interval must be a whole number",
         "Field,Lift,,,Grease,7x,31/12/26,\nField,Lift,,,Oil,30.0,,\nField,Lift,,,Oil,-5,,\n",
         {{2, "interval_days", "\"7x\" is not a whole number"},
          {3, "interval_days", "\"30.0\" is not a whole number"},
          {4, "interval_days", "\"-5\" is not a whole number"}}},
        {"a next date given is stored as given",
         "Field,Lift,,,Grease,7,31/12/26,15/01/27\nField,Lift,,,Paint,,,2027-02-01\n",
         {},
         {{2, 0, {"Grease", "7", "31/12/26", "15/01/27"}}, {2, 3, {"Paint", "", "", "01/02/27"}}}},
        {"a next date must read as a date or be empty",
         "Field,Lift,,,Grease,7,31/12/26,someday\nField,Lift,,,Paint,,,01/13/99\n",
         {{2, "next_date",
           "\"someday\" is not a date in the date format \"dd/mm/yy\" or as YYYY-MM-DD"},
          {3, "next_date",
           "\"01/13/99\" is not a date in the date format \"dd/mm/yy\" or as YYYY-MM-DD"}}},
        {"rows filled by earlier records are not empty; a full card is refused",
         "Field,Lift,,,A,,,\nField,Lift,,,B,,,\nField,Lift,L-1,,C,,,\nField,Lift,,,D,,,\n",
         {{5, "-", "the maintenance card of \"Lift\" has no empty row; give the row to replace"}}},
        {"without an update a row that holds a job is not replaced",
         "Office,Pump,P-2,3,New,1,01/01/27,\nField,Lift,,2,,,,\nField,Lift,,,Next,,,\n",
         {{2, "row", "row 3 of the card set \"P-2\" is not empty; only an update changes it"},
          {3, "row", "row 2 of the card set \"L-1\" is not empty; only an update changes it"}}},
        {"a row given twice",
         "Field,Lift,,1,A,,,\nField,Lift,,1,B,,,\n",
         {{3, "row", "row 1 of the card set \"L-1\" is also on line 2"}}},
        {"a row a record gave is not empty for the next",
         "Field,Lift,,1,A,,,\nField,Lift,,,B,,,\n",
         {},
         {{2, 0, {"A", "", "", ""}}, {2, 3, {"B", "", "", ""}}}},
        {"the inventory code chooses among card sets of one name",
         "Office,Pump,P-1,,Seal,,,\n",
         {},
         {{0, 1, {"Seal", "", "", ""}}}},
        {"card sets of one name need the code",
         "Office,Pump,,,Seal,,,\n",
         {{2, "-",
           "2 card sets have the area \"Office\" and the item \"Pump\"; give the inventory_code "
           "of one: \"P-1\", \"P-2\""}}},
        {"no card set of that name or code",
         "Field,Crane,,,X,,,\nOffice,Pump,L-1,,X,,,\nfield,Lift,,,X,,,\n",
         {{2, "-", "no card set has the area \"Field\" and the item \"Crane\""},
          {3, "inventory_code",
           "no card set has the area \"Office\", the item \"Pump\" and the inventory code "
           "\"L-1\""},
          {4, "-", "no card set has the area \"field\" and the item \"Lift\""}}},
        {"row numbers",
         "Field,Lift,,0,X,,,\nField,Lift,,6,X,,,\nField,Lift,,1.0,X,,,\nField,Lift,, 1,X,,,\n",
         {{2, "row", "\"0\" is not a row number from 1 to 5"},
          {3, "row", "\"6\" is not a row number from 1 to 5"},
          {4, "row", "\"1.0\" is not a row number from 1 to 5"},
          {5, "row", "\" 1\" is not a row number from 1 to 5"}}},
        {"last dates read exactly in the set's date format, one line per field",
         "Field,Lift,,,X,,31/02/26,\nField,Lift,,,X,,01.12.26,\nField,Lift,,,X,,1/1/26,\n"
         "Field,Lift,,,X,,01/12/2026,\nField,Lift,,,X,,1950-03-01,\n",
         {{2, "last_date",
           "\"31/02/26\" is not a date in the date format \"dd/mm/yy\" or as YYYY-MM-DD"},
          {3, "last_date",
           "\"01.12.26\" is not a date in the date format \"dd/mm/yy\" or as YYYY-MM-DD"},
          {4, "last_date",
           "\"1/1/26\" is not a date in the date format \"dd/mm/yy\" or as YYYY-MM-DD"},
          {5, "last_date",
           "\"01/12/2026\" is not a date in the date format \"dd/mm/yy\" or as YYYY-MM-DD"},
          {6, "last_date",
           "\"1950-03-01\" has a year the date format \"dd/mm/yy\" cannot hold; it holds the "
           "years 1969 to 2068"}}},
        {"an ISO date is stored in the set's date format",
         "Field,Lift,,,X,7,2026-12-31,\n",
         {},
         {{2, 0, {"X", "7", "31/12/26", "07/01/27"}}}},
        {"widths and names",
         ",,,,A23456789012345678901234,1234,,\n",
         {{2, "area", "must not be empty"},
          {2, "item", "must not be empty"},
          {2, "action", "24 characters, more than the 22 the field holds"},
          {2, "interval_days", "4 characters, more than the 3 the field holds"}}},
    };
    for (const MaintenanceCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ImportPlan plan =
            PlanImport(data, ImportKind::kMaintenance, kMaintenanceHeader + c.records, {});
        EXPECT_EQ(plan.summary.errors, c.errors);
        if (!c.errors.empty()) continue;
        ExpectChanges(plan, c.changes);
    }
}

// The header names only action, item and area, in its own order. The row goes to the first empty
// row of the only Lift set, Ropes stays at index 1, and added counts the row, not a card set.
TEST_F(CardImportTest, MaintenanceRowsNeedOnlyTheNamesOfTheirCardSet) {
    const ImportPlan plan =
        PlanImport(data, ImportKind::kMaintenance, "action,item,area\nWash,Lift,Field\n", {});
    // On failure the first error line is printed.
    ASSERT_TRUE(plan.ok()) << ImportErrorLines(plan.summary.errors).front();
    ApplyImport(data, plan);
    EXPECT_EQ(data.maintenance()[2].rows[0].action, "Wash");
    EXPECT_EQ(data.maintenance()[2].rows[1].action, "Ropes");
    EXPECT_EQ(data.card_set_count(), 3u);
    EXPECT_EQ(plan.summary.added, 1u);

    EXPECT_EQ(
        PlanImport(data, ImportKind::kMaintenance, "item,action\nLift,Wash\n", {}).summary.errors,
        (Errors{{1, "area", "column missing; the header must name it"}}));
}

// --- Updates ------------------------------------------------------------------------------

const ImportOptions kUpdate{.reading = {.mode = ImportMode::kAddAndUpdate}};

struct UpdateCase {
    const char* name;
    std::string csv;
    Errors errors;
    std::vector<std::string> lines{};  // what will be done, when there is no error
};

TEST_F(CardImportTest, AnInventoryUpdateChangesTheFieldsTheFileGives) {
    // Counts come from comparing the file's values with the stored ones: P-2 and L-1 already have
    // an empty serial number, so they are unchanged. A header name such as "Inventory Code"
    // matches inventory_code, and semicolons with CR LF are read too. The keys themselves are
    // exact bytes, so "p-1" is a new card set and needs an area and an item.
    const UpdateCase cases[] = {
        {"fields given change, the others stay",
         "inventory_code,serial_no\nP-1,SN 9\nP-2,\nL-1,\n",
         {},
         {"3 records read", "0 card sets will be added, 1 updated, 2 unchanged"}},
        {"a new key adds a card set and is named",
         "Inventory Code;Area;Item\r\nP-1;Office;Pump\r\n123;Office;Fan\r\n",
         {},
         {"2 records read", "1 card set will be added, 0 updated, 1 unchanged",
          "1 new inventory code will be added: \"123\""}},
        {"keys are exact bytes",
         "inventory_code,comments\np-1,x\n",
         {{2, "area", "must not be empty"}, {2, "item", "must not be empty"}}},
        {"an empty key",
         "inventory_code,comments\n,x\n",
         {{2, "area", "must not be empty"},
          {2, "inventory_code", "must not be empty"},
          {2, "item", "must not be empty"}}},
        {"a key twice in the file",
         "inventory_code,comments\nP-1,a\nL-1,b\nP-1,c\n",
         {{4, "inventory_code", "\"P-1\" is also the inventory code on line 2"}}},
        {"a required field emptied",
         "inventory_code,item\nP-1,\n",
         {{2, "item", "must not be empty"}}},
        {"a changed area follows the area list",
         "inventory_code,area\nP-1,Yard\n",
         {{2, "area", "\"Yard\" is not in the area list"}}},
        {"only what differs is checked",
         "inventory_code,item,comments\nP-1,Pump,\"two\nlines\"\n",
         {{2, "comments", "holds a line break; the field is one line of text"}}},
        {"a header without a column to change",
         "inventory_code,notes\nP-1,x\n",
         {{1, "-",
           "no column that can change a card; an update needs one of area, item, serial_no, "
           "year_purchased, price, annual_depreciation, present_value, comments"}}},
    };
    for (const UpdateCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ImportPlan plan = PlanImport(data, ImportKind::kInventory, c.csv, kUpdate);
        EXPECT_EQ(plan.summary.errors, c.errors);
        if (c.errors.empty()) {
            // kWillBe words the lines for a plan not yet applied.
            EXPECT_EQ(SummaryLines(plan.summary, ImportKind::kInventory, ImportTense::kWillBe),
                      c.lines);
        }
    }
}

TEST_F(CardImportTest, AKeyOfTwoCardSetsIsRefusedNamingBoth) {
    // AddSet adds directly, without the import's checks, so two sets now share P-1.
    AddSet("Field", "Pump", "P-1", {});
    const ImportPlan plan =
        PlanImport(data, ImportKind::kInventory, "inventory_code,price\nP-1,5\n", kUpdate);
    EXPECT_EQ(plan.summary.errors,
              (Errors{{2, "inventory_code",
                       "\"P-1\" is the inventory code of 2 cards: \"Pump\" in \"Office\", "
                       "\"Pump\" in \"Field\"; it must name one"}}));
    // A maintenance update keyed by P-1 is refused too.
    EXPECT_FALSE(
        PlanImport(data, ImportKind::kMaintenance, "inventory_code,row,action\nP-1,1,x\n", kUpdate)
            .ok());
}

TEST_F(CardImportTest, ValuesTheSetAlreadyHoldsAreNotCheckedAgain) {
    // A card typed before the checks existed: a line break and a width the
    // field does not allow.
    data.ReplaceInventoryCard(0, {.area = "Office",
                                  .item = "Pump",
                                  .inventory_code = "P-1",
                                  .comments = "old\r\nnote" + std::string(30, 'x')});
    // The file repeats the stored comment exactly and changes only the price. The unchanged
    // comment escapes the line-break and width checks, and the price makes the one update.
    const std::string exported =
        "inventory_code,comments,price\nP-1,\"old\r\nnote" + std::string(30, 'x') + "\",7\n";
    const ImportPlan plan = PlanImport(data, ImportKind::kInventory, exported, kUpdate);
    EXPECT_TRUE(plan.ok()) << ImportErrorLines(plan.summary.errors).front();
    EXPECT_EQ(plan.summary.updated, 1u);
}

TEST_F(CardImportTest, AChangedAreaOrItemGoesToTheMaintenanceAndRepairCards) {
    // With add_areas in update mode, Yard is added and reported in areas_added. The rename reaches
    // all three cards of set 2 while its rows stay, and no set is added.
    const ImportPlan plan =
        PlanImport(data, ImportKind::kInventory, "inventory_code,area,item\nL-1,Yard,Hoist\n",
                   {.add_areas = true, .reading = {.mode = ImportMode::kAddAndUpdate}});
    ASSERT_TRUE(plan.ok()) << ImportErrorLines(plan.summary.errors).front();
    EXPECT_EQ(plan.summary.areas_added, std::vector<std::string>{"Yard"});
    ApplyImport(data, plan);
    EXPECT_EQ(data.inventory()[2].area, "Yard");
    EXPECT_EQ(data.inventory()[2].item, "Hoist");
    EXPECT_EQ(data.maintenance()[2].area, "Yard");
    EXPECT_EQ(data.maintenance()[2].item, "Hoist");
    EXPECT_EQ(data.maintenance()[2].rows[1].action, "Ropes");
    EXPECT_EQ(data.repairs()[2].item, "Hoist");
    EXPECT_TRUE(data.areas().names.Contains("Yard"));
    EXPECT_EQ(data.card_set_count(), 3u);
}

struct RowUpdateCase {
    const char* name;
    std::string csv;
    Errors errors;
    std::vector<Change> changes{};
};

TEST_F(CardImportTest, AMaintenanceUpdateChangesTheRowItsCodeAndRowName) {
    // P-1 row 1 holds Oil, 30, 01/12/26 and 31/12/26. Moving the last date to 15/12/26 recomputes
    // the next date: plus 30 days gives 14/01/27. A next date equal to the stored 31/12/26 counts
    // as unchanged and is recomputed too, while 20/12/26 differs and is kept. Values equal to the
    // stored ones are not checked: L-1 row 3's empty action passes, while "abc" and "soon" are
    // refused.
    const RowUpdateCase cases[] = {
        {"a last date moved: the next date follows",
         "inventory_code,row,last_date\nP-1,1,15/12/26\n",
         {},
         {{0, 0, {"Oil", "30", "15/12/26", "14/01/27"}}}},
        {"a last date as ISO",
         "inventory_code,row,last_date,next_date\nP-1,1,2026-12-15,31/12/26\n",
         {},
         {{0, 0, {"Oil", "30", "15/12/26", "14/01/27"}}}},
        {"a next date the file changes is taken as given",
         "inventory_code,row,last_date,next_date\nP-1,1,15/12/26,20/12/26\n",
         {},
         {{0, 0, {"Oil", "30", "15/12/26", "20/12/26"}}}},
        {"unchanged rows change nothing",
         "area,item,inventory_code,row,action,interval_days,last_date,next_date\n"
         "Office,Pump,P-1,1,Oil,30,01/12/26,31/12/26\n",
         {}},
        {"an empty row fills the first empty row",
         "inventory_code,row,action\nL-1,,Paint\nL-1,,Wash\n",
         {},
         {{2, 0, {"Paint", "", "", ""}}, {2, 3, {"Wash", "", "", ""}}}},
        {"a code no card set has is no addition",
         "inventory_code,row,action\nX-9,1,Oil\n",
         {{2, "inventory_code", "no card set has the inventory code \"X-9\""}}},
        {"area and item must be the set's",
         "inventory_code,area,item,row,action\nP-1,Field,Pumps,1,Oil\nP-1,Office,Pump,1,Oil\n",
         {{2, "area", "the card set \"P-1\" is in the area \"Office\", not \"Field\""},
          {2, "item", "the card set \"P-1\" is the item \"Pump\", not \"Pumps\""}}},
        {"a key twice",
         "inventory_code,row,action\nP-1,1,a\nP-1,1,b\n",
         {{3, "row", "row 1 of the card set \"P-1\" is also on line 2"}}},
        {"an empty key",
         "inventory_code,row,action\n,1,a\n",
         {{2, "inventory_code", "must not be empty"}}},
        {"only changed values are checked",
         "inventory_code,row,action,interval_days,next_date\nL-1,3,,abc,soon\n",
         {{2, "interval_days", "\"abc\" is not a whole number"},
          {2, "next_date",
           "\"soon\" is not a date in the date format \"dd/mm/yy\" or as YYYY-MM-DD"}}},
    };
    for (const RowUpdateCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ImportPlan plan = PlanImport(data, ImportKind::kMaintenance, c.csv, kUpdate);
        EXPECT_EQ(plan.summary.errors, c.errors);
        if (!c.errors.empty()) continue;
        ExpectChanges(plan, c.changes);
    }
}

TEST_F(CardImportTest, AMaintenanceUpdateCountsAndNamesTheRowsItFills) {
    // Oil equals P-1 row 1 and counts as unchanged. P-1 row 2 was empty, so Seal counts as added
    // and is named. Ropes 2 replaces Ropes in L-1 row 2 and counts as updated.
    const ImportPlan plan =
        PlanImport(data, ImportKind::kMaintenance,
                   "inventory_code,row,action\nP-1,1,Oil\nP-1,2,Seal\nL-1,2,Ropes 2\n", kUpdate);
    ASSERT_TRUE(plan.ok());
    EXPECT_EQ(SummaryLines(plan.summary, ImportKind::kMaintenance),
              (std::vector<std::string>{"3 records read",
                                        "1 maintenance row added, 1 updated, 1 unchanged",
                                        "1 empty row filled: \"P-1\" row 2"}));
}

// A last date whose next date the format cannot hold keeps the next date
// at the last date, and the warnings say so for each row, as marking the
// job done does.
TEST_F(CardImportTest, ANextDateTheFormatCannotHoldIsNamedPerRow) {
    // 20/12/68 plus 30 days is 19/01/69, past 2068, the last year dd/mm/yy holds. The next date
    // stays at the last date, and the warning names the line.
    const ImportPlan plan = PlanImport(data, ImportKind::kMaintenance,
                                       "inventory_code,row,last_date\nP-1,1,20/12/68\n", kUpdate);
    ASSERT_TRUE(plan.ok());
    ASSERT_EQ(plan.rows.size(), 1u);
    EXPECT_EQ(plan.rows[0].action.next_date, "20/12/68");
    EXPECT_EQ(plan.summary.warnings,
              (std::vector<std::string>{
                  "Line 2: The next date of \"Oil\" (20/12/68 plus 30 days) lies outside the "
                  "years the date format dd/mm/yy can hold; it stays 20/12/68."}));
}

}  // namespace
}  // namespace zore::maint
