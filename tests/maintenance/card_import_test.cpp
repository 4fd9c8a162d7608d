#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "maintenance/card_exchange.h"
#include "support/import_errors.h"

namespace zore::maint {
namespace {

using Errors = std::vector<ImportError>;

// The default areas; Office holds two pumps of one name, P-1 with one
// job and P-2 with a full card; Field holds a lift whose row 1 is empty,
// row 2 has a job and row 3 only a next date.
class CardImportTest : public ::testing::Test {
  protected:
    // Card sets are added in this order, so the maintenance cases below refer to P-1, P-2 and L-1
    // as card sets 0, 1 and 2. StartNew first gives the default area list, which includes Office
    // and Field.
    void SetUp() override {
        data.StartNew();
        AddSet("Office", "Pump", "P-1", {{"Oil", "30", "01/12/26", "31/12/26"}});
        // P-2 has all five rows taken, so a record for it without a row number finds no empty row.
        AddSet("Office", "Pump", "P-2",
               {{"a", "", "", ""},
                {"b", "", "", ""},
                {"c", "", "", ""},
                {"d", "", "", ""},
                {"e", "", "", ""}});
        // The row holding only a next date counts as taken: the cases below jump from row index 1
        // to index 3 when looking for an empty row.
        AddSet("Field", "Lift", "L-1", {{}, {"Ropes", "90", "", ""}, {"", "", "", "01/01/27"}});
    }

    // Gives the inventory card the code and the other two cards only area and item. Rows after
    // those given keep their defaults, so rows must hold no more entries than a card has rows.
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

// One PlanImport call on kInventoryHeader plus records. It lists the errors expected in order and,
// only when none are expected, the card sets and areas the plan must hold.
struct InventoryCase {
    const char* name;
    std::string records;  // after the header
    // Passed as the import option; when true, an area missing from the list is planned for
    // addition instead of refused.
    bool add_areas;
    Errors errors;
    std::vector<std::string> codes{};  // of the card sets planned, when there is no error
    std::vector<std::string> areas{};  // to be added
};

TEST_F(CardImportTest, InventoryRecordsAreCheckedAsTheNewCardDialogChecksThem) {
    // One character past the 35 the item field holds.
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
         {{5, "inventory_code", "\"F-1\" is also the inventory code on line 2"},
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
    // SCOPED_TRACE adds the case name to any failure reported in this iteration.
    for (const InventoryCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ImportPlan plan =
            PlanImport(data, ImportKind::kInventory, kInventoryHeader + c.records, {c.add_areas});
        EXPECT_EQ(plan.summary.errors, c.errors);
        // When errors are expected, only they are compared; the plan's card sets and areas are
        // left unchecked.
        if (!c.errors.empty()) continue;
        std::vector<std::string> codes;
        // Planned card sets keep file order, so the codes line up with the expected list.
        for (const InventoryCard& card : plan.card_sets) codes.push_back(card.inventory_code.str());
        EXPECT_EQ(codes, c.codes);
        // Each new area appears once, in the order first met: Yard and then Boiler, though Yard is
        // on two records.
        EXPECT_EQ(plan.areas_to_add, c.areas);
        // The summary count must equal the number of card sets planned.
        EXPECT_EQ(plan.summary.cards_added, c.codes.size());
    }
}

// Columns are matched by header name, not position. This header has its own order, leaves out
// comments, adds price and ends lines with bare line feeds.
TEST_F(CardImportTest, AnInventoryImportAddsCardSetsWithEmptyMaintenanceAndRepairCards) {
    const ImportPlan plan = PlanImport(
        data, ImportKind::kInventory,
        "inventory_code,item,area,price\nY-1,Fan \xC2\xB0\xC2\xB5,Yard,\"1,5\"\n", {true});
    ASSERT_TRUE(plan.ok());
    // Cleared first, so the last check shows that ApplyImport itself set the flag.
    data.set_changed_flag(false);
    ApplyImport(data, plan);
    // Three fixture card sets plus the imported one, which is appended at index 3.
    ASSERT_EQ(data.card_set_count(), 4u);
    const InventoryCard& card = data.inventory()[3];
    // Each two-byte UTF-8 sequence of the input is stored as a single byte.
    EXPECT_EQ(card.item, "Fan \xB0\xB5");
    EXPECT_EQ(card.price, "1,5");
    // A column the header does not name leaves its field empty.
    EXPECT_EQ(card.comments, "");
    // The maintenance and repair cards of the new set take area and item from the inventory
    // record.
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
              (Errors{{3, "-", "no room: a data set holds at most 16380 card sets"}}));
    // The refused plan added nothing, so a file with a single record still fits.
    EXPECT_TRUE(
        PlanImport(data, ImportKind::kInventory, "area,item,inventory_code\nOffice,Fan,F-1\n", {})
            .ok());
}

// One good record that would add Yard, followed by one with an empty inventory code.
TEST_F(CardImportTest, ANotOkPlanChangesNothing) {
    const ImportPlan plan =
        PlanImport(data, ImportKind::kInventory,
                   kInventoryHeader + "Yard,Fan,Y-1,\r\nOffice,Fan,,\r\n", {true});
    ASSERT_FALSE(plan.ok());
    data.set_changed_flag(false);
    // ApplyImport is given the refused plan anyway; the set must keep three card sets, lack Yard
    // and keep the flag clear.
    ApplyImport(data, plan);
    EXPECT_EQ(data.card_set_count(), 3u);
    EXPECT_FALSE(data.areas().names.Contains("Yard"));
    EXPECT_FALSE(data.changed_flag());
}

// --- Maintenance rows ------------------------------------------------------------------------

const std::string kMaintenanceHeader =
    "area,item,inventory_code,row,action,interval_days,last_date,next_date\n";

// One planned row write: the card set index in fixture order, the 0-based row index and the four
// field texts in kMaintenanceActionFields order.
struct Change {
    std::size_t set, row;
    std::vector<std::string> fields;  // action, interval, last, next
};

struct MaintenanceCase {
    const char* name;
    std::string records;
    Errors errors;
    std::vector<Change> changes{};
};

// Without a row number a record goes to the first empty row, and rows filled by earlier records of
// the same file count as taken. On L-1, records A, B and C take row indices 0, 3 and 4, and D is
// refused. A row number from 1 to 5 replaces that row, even on a full card. Card sets sharing area
// and item need the inventory code to choose one.
TEST_F(CardImportTest, MaintenanceRecordsNameTheirCardSetAndRow) {
    // The next date is derived when none is given: 31/12/26 plus 7 days gives 07/01/27. A given
    // next date is kept as written, even "someday", while last dates must match the set's mask
    // exactly. Width errors come before empty-name errors.
    const MaintenanceCase cases[] = {
        {"next date follows from the last date",
         "Field,Lift,,,Grease,7,31/12/26,\n",
         {},
         {{2, 0, {"Grease", "7", "31/12/26", "07/01/27"}}}},
        {"an interval that is no whole number adds nothing",
         "Field,Lift,,,Grease,7x,31/12/26,\n",
         {},
         {{2, 0, {"Grease", "7x", "31/12/26", "31/12/26"}}}},
        {"a next date given is stored as given",
         "Field,Lift,,,Grease,7,31/12/26,someday\nField,Lift,,,Paint,,,01/13/99\n",
         {},
         {{2, 0, {"Grease", "7", "31/12/26", "someday"}}, {2, 3, {"Paint", "", "", "01/13/99"}}}},
        {"rows filled by earlier records are not empty; a full card is refused",
         "Field,Lift,,,A,,,\nField,Lift,,,B,,,\nField,Lift,L-1,,C,,,\nField,Lift,,,D,,,\n",
         {{5, "-", "the maintenance card of \"Lift\" has no empty row; give the row to replace"}}},
        {"a given row replaces that row, also of a full card",
         "Office,Pump,P-2,3,New,1,01/01/27,\nField,Lift,,2,,,,\nField,Lift,,,Next,,,\n",
         {},
         {{1, 2, {"New", "1", "01/01/27", "02/01/27"}},
          {2, 1, {"", "", "", ""}},
          {2, 0, {"Next", "", "", ""}}}},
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
        {"last dates read in the set's date format",
         "Field,Lift,,,X,,31/02/26,\nField,Lift,,,X,,2026-12-31,\nField,Lift,,,X,,1/1/26,\n",
         {{2, "last_date", "\"31/02/26\" is not a date in the date format \"dd/mm/yy\""},
          {3, "last_date", "10 characters, more than the 8 the field holds"},
          {3, "last_date", "\"2026-12-31\" is not a date in the date format \"dd/mm/yy\""},
          {4, "last_date", "\"1/1/26\" is not a date in the date format \"dd/mm/yy\""}}},
        {"widths and names",
         ",,,,A23456789012345678901234,1234,,\n",
         {{2, "action", "24 characters, more than the 22 the field holds"},
          {2, "interval_days", "4 characters, more than the 3 the field holds"},
          {2, "area", "must not be empty"},
          {2, "item", "must not be empty"}}},
    };
    for (const MaintenanceCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Maintenance records are planned with default options.
        const ImportPlan plan =
            PlanImport(data, ImportKind::kMaintenance, kMaintenanceHeader + c.records, {});
        EXPECT_EQ(plan.summary.errors, c.errors);
        if (!c.errors.empty()) continue;
        std::vector<Change> changes;
        // Flattens each RowChange into a Change by reading every action field through its member
        // pointer, so all four fields are compared.
        for (const ImportPlan::RowChange& r : plan.rows) {
            std::vector<std::string> fields;
            for (const auto& f : kMaintenanceActionFields)
                fields.push_back((r.action.*f.member).str());
            changes.push_back({r.card_set, r.row, fields});
        }
        // The ASSERT stops the test on a count mismatch before the indexed loop could pass the end
        // of either vector.
        ASSERT_EQ(changes.size(), c.changes.size());
        for (std::size_t i = 0; i < changes.size(); ++i) {
            // Streaming i names the change that differs.
            EXPECT_EQ(changes[i].set, c.changes[i].set) << i;
            EXPECT_EQ(changes[i].row, c.changes[i].row) << i;
            EXPECT_EQ(changes[i].fields, c.changes[i].fields) << i;
        }
    }
}

// Only action, item and area are given. Lift in Field names one card set, so no code is needed,
// and with no row number the first empty row is used.
TEST_F(CardImportTest, MaintenanceRowsNeedOnlyTheNamesOfTheirCardSet) {
    const ImportPlan plan =
        PlanImport(data, ImportKind::kMaintenance, "action,item,area\nWash,Lift,Field\n", {});
    ASSERT_TRUE(plan.ok()) << ImportErrorLines(plan.summary.errors).front();
    ApplyImport(data, plan);
    // L-1 is card set 2. Its row index 0 was empty, so Wash lands there and Ropes at index 1
    // stays.
    EXPECT_EQ(data.maintenance()[2].rows[0].action, "Wash");
    EXPECT_EQ(data.maintenance()[2].rows[1].action, "Ropes");
    EXPECT_EQ(data.card_set_count(), 3u);
    // The summary counts the one row written.
    EXPECT_EQ(plan.summary.rows_written, 1u);

    EXPECT_EQ(
        PlanImport(data, ImportKind::kMaintenance, "item,action\nLift,Wash\n", {}).summary.errors,
        (Errors{{1, "area", "column missing; the header must name it"}}));
}

}  // namespace
}  // namespace zore::maint
