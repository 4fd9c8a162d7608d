#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "spare_parts/part_csv.h"
#include "support/import_errors.h"

namespace zore::spare {
namespace {

using Errors = std::vector<ImportError>;

const std::string kHeader = "inventory_code,part_code,price,item,use,in_stock,order_at,quantity\n";

class PartImportTest : public ::testing::Test {
  protected:
    // The data is cleared and then given card B12 (part code 6204, item Bearing, other fields
    // empty). Later tests append their cards after it, so B12 stays at index 0.
    void SetUp() override {
        data.ClearData();
        data.AddSparePart({.inventory_code = "B12", .part_code = "6204", .item = "Bearing"});
    }
    DataSet data;
};

struct SpareCase {
    const char* name;
    std::string records;
    Errors errors;
};

TEST_F(PartImportTest, RecordsAreCheckedAsTheNewSparePartDialogChecksThem) {
    // "b12" is accepted beside the existing B12, so codes are compared case for case. Within one
    // line the errors come as inventory_code, item, part_code, which is not the header's column
    // order. A repeated code is reported on its later line and names the earlier one. In "widths",
    // the 46 x's go one past item's 45 and 1234567 goes one past in_stock's 6.
    const SpareCase cases[] = {
        {"accepted", "B13,6205,,Belt,,,,\nb12,6206,1.5,Seal,P-1,4,2,10\n", {}},
        {"code, item and part code required",
         ",,12.50,,,,,\n",
         {{2, "inventory_code", "must not be empty"},
          {2, "item", "must not be empty"},
          {2, "part_code", "must not be empty"}}},
        {"part code alone missing", "B13,,,Belt,,,,\n", {{2, "part_code", "must not be empty"}}},
        {"code of an existing card",
         "B12,6205,,Belt,,,,\n",
         {{2, "inventory_code", "\"B12\" is the inventory code of an existing card"}}},
        {"code twice in the file",
         "B13,1,,Belt,,,,\nB13,2,,Belt,,,,\n",
         {{3, "inventory_code", "\"B13\" is also the inventory code on line 2"}}},
        {"widths",
         "B13,6205,,\"" + std::string(46, 'x') + "\",,1234567,,\n",
         {{2, "item", "46 characters, more than the 45 the field holds"},
          {2, "in_stock", "7 characters, more than the 6 the field holds"}}},
    };
    for (const SpareCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the errors are compared; counts are not checked here.
        EXPECT_EQ(PlanImport(data, kHeader + c.records).summary.errors, c.errors);
    }
}

// Empty fields stay empty: what was exported comes back as it was.
TEST_F(PartImportTest, CardsAreAddedAsGivenInFileOrder) {
    // The header names three of the eight columns in a different order and ends its lines in \r\n,
    // so columns are found by name.
    const ImportPlan plan = PlanImport(
        data, "item,part_code,inventory_code\r\nBelt \xE2\x82\xAC,6205,B13\r\nSeal,7,B14\r\n");
    ASSERT_TRUE(plan.ok());
    // The flag is cleared first, so the check at the end shows that ApplyImport itself set it.
    data.set_changed_flag(false);
    ApplyImport(data, plan);
    // The 3 is B12 from SetUp plus the two records, appended after it in file order, so index 1 is
    // the Belt.
    ASSERT_EQ(data.spare_parts().size(), 3u);
    const SparePartCard& card = data.spare_parts()[1];
    // The item's three bytes in the file come back as one byte on the card.
    EXPECT_EQ(card.item, "Belt \x80");
    // A column absent from the file leaves its field empty on an added card.
    EXPECT_EQ(card.price, "");
    EXPECT_EQ(card.use, "");
    EXPECT_EQ(data.spare_parts()[2].inventory_code, "B14");
    EXPECT_EQ(plan.summary.added, 2u);
    EXPECT_TRUE(data.changed_flag());
}

TEST_F(PartImportTest, CardsBeyondTheListLimitAreRefused) {
    while (data.spare_parts().size() < kMaxListItems - 1)
        data.AddSparePart({.inventory_code = "X", .part_code = "X", .item = "X"});
    // The error's column is "-", and reading stops at the first record with no room. The message
    // puts the limit at 16380 cards.
    EXPECT_EQ(
        PlanImport(data, "inventory_code,part_code,item\nA,1,Belt\nB,1,Belt\n").summary.errors,
        (Errors{{3, "-",
                 "no room: the spare-part list holds at most 16380 cards; the rest of the file "
                 "was not read"}}));
}

TEST_F(PartImportTest, AnUpdateChangesTheCardsItsCodesNameAndAddsTheOthers) {
    // B13 with in_stock 4 lets the cases below show an unchanged card; the list is now B12, B13.
    data.AddSparePart(
        {.inventory_code = "B13", .part_code = "6205", .item = "Belt", .in_stock = "4"});
    const ImportReading update{.mode = ImportMode::kAddAndUpdate};
    // In the spreadsheet case the byte order mark is skipped, ';' separates fields, the header
    // names match despite their case and spaces, and the all-empty last record is not counted.
    // B12's in_stock goes from empty to 3, so it is updated, while B13 keeps 4 and is unchanged.
    // With tab separators, 00123 keeps its leading zeros.
    const struct {
        const char* name;
        std::string csv;
        Errors errors;
        std::vector<std::string> lines{};
    } cases[] = {
        {"a stock count from a spreadsheet",
         "\xEF\xBB\xBF"
         "Inventory code;In stock;Notes\r\nB12;3;counted\r\nB13;4;\r\n;;\r\n",
         {},
         {"2 records read", "0 spare parts will be added, 1 updated, 1 unchanged"}},
        {"a new code is added and named",
         "inventory_code\tpart_code\titem\n00123\t1\tSeal\n",
         {},
         {"1 record read", "1 spare part will be added, 0 updated, 0 unchanged",
          "1 new inventory code will be added: \"00123\""}},
        {"a new code needs what a new card needs",
         "inventory_code,in_stock\n123,5\n",
         {{2, "item", "must not be empty"}, {2, "part_code", "must not be empty"}}},
        {"a code twice",
         "inventory_code,in_stock\nB12,1\nB12,2\n",
         {{3, "inventory_code", "\"B12\" is also the inventory code on line 2"}}},
        {"an empty code",
         "inventory_code,in_stock,item,part_code\n,1,x,y\n",
         {{2, "inventory_code", "must not be empty"}}},
        {"a changed value is checked",
         "inventory_code,in_stock,item\nB12,1234567,\n",
         {{2, "item", "must not be empty"},
          {2, "in_stock", "7 characters, more than the 6 the field holds"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ImportPlan plan = PlanImport(data, c.csv, update);
        // A new code must carry item and part code; an empty code is refused even when the rest is
        // filled in. A column that is present applies its cell, so an empty item is refused when
        // updating B12.
        EXPECT_EQ(plan.summary.errors, c.errors);
        // The summary lines are only checked for plans without errors.
        if (c.errors.empty()) {
            EXPECT_EQ(SummaryLines(plan.summary, ImportKind::kSpares, ImportTense::kWillBe),
                      c.lines);
        }
    }
    // Only the in_stock column is given, so item keeps Bearing. B12 is matched, so no card is
    // added and the size stays 2.
    ApplyImport(data, PlanImport(data, "inventory_code,in_stock\nB12,3\n", update));
    EXPECT_EQ(data.spare_parts()[0].in_stock, "3");
    EXPECT_EQ(data.spare_parts()[0].item, "Bearing");
    EXPECT_EQ(data.spare_parts().size(), 2u);
}

// The change list explains every card counted as updated, field by field;
// the values a spreadsheet made are called out there and in the warning,
// and refuse the file only when asked.
TEST_F(PartImportTest, AnUpdateListsEachChangeAndCallsOutWhatASpreadsheetMade) {
    // 00412 has leading zeros, and 1E5 is a part code that a spreadsheet could rewrite.
    data.AddSparePart({.inventory_code = "00412",
                       .part_code = "1E5",
                       .item = "Gasket",
                       .in_stock = "4",
                       .order_at = "2"});
    // The B12 record equals the card and 412 does not match 00412. Without strict, 412 is taken as
    // a new code without an error, so the plan counts no updates and lists no changes.
    const std::string csv =
        "inventory_code;part_code;item;in_stock;order_at\r\n"
        "B12;6204;Bearing;;\r\n"
        "B12x;1;Belt;1;\r\n"
        "412;1,00E+05;Err:509;1.234;=3+2\r\n";
    ImportPlan plan = PlanImport(data, csv, {.mode = ImportMode::kAddAndUpdate});
    ASSERT_TRUE(plan.ok());
    EXPECT_EQ(plan.summary.updated, 0u);
    EXPECT_EQ(ChangeLines(plan.summary), std::vector<std::string>{});

    // With its zeros kept the key matches 00412, and four fields change to values a spreadsheet
    // makes.
    const std::string kept =
        "inventory_code;part_code;item;in_stock;order_at\r\n"
        "B12;6204;Bearing;;\r\n"
        "00412;1,00E+05;Err:509;1.234;=3+2\r\n";
    plan = PlanImport(data, kept, {.mode = ImportMode::kAddAndUpdate});
    ASSERT_TRUE(plan.ok());
    EXPECT_EQ(plan.summary.updated, 1u);
    // Each updated card gets a heading with its key and line, then one indented line per changed
    // field, and each called-out value has its reason after an arrow.
    EXPECT_EQ(ChangeLines(plan.summary),
              (std::vector<std::string>{
                  "Changes (card, then each field: before -> after):", "\"00412\" (line 3):",
                  "    part_code: \"1E5\" -> \"1,00E+05\"   <- a number in scientific notation?",
                  "    item: \"Gasket\" -> \"Err:509\"   <- a spreadsheet's error value?",
                  "    in_stock: \"4\" -> \"1.234\"   <- a figure with a thousands separator?",
                  "    order_at: \"2\" -> \"=3+2\"   <- a formula?"}));
    // The row column stays empty for spare parts. The after value 1,00E+05 is quoted because of
    // its comma, and called_out holds the reason without a question mark.
    EXPECT_EQ(ChangesCsv(plan.summary),
              "line,card,row,column,before,after,called_out\r\n"
              "3,00412,,part_code,1E5,\"1,00E+05\",a number in scientific notation\r\n"
              "3,00412,,item,Gasket,Err:509,a spreadsheet's error value\r\n"
              "3,00412,,in_stock,4,1.234,a figure with a thousands separator\r\n"
              "3,00412,,order_at,2,=3+2,a formula\r\n");
    // There are five lines for four called-out values; index 1 holds part_code's as "line: column:
    // value: reason".
    EXPECT_EQ(CalledOutLines(plan.summary).size(), 5u);
    EXPECT_EQ(CalledOutLines(plan.summary)[1],
              "3: part_code: \"1,00E+05\": a number in scientific notation");

    // strict turns each of the four call-outs into an error, starting with part_code.
    plan = PlanImport(data, kept, {.mode = ImportMode::kAddAndUpdate, .strict = true});
    EXPECT_EQ(plan.summary.errors.size(), 4u);
    EXPECT_EQ(plan.summary.errors[0],
              (ImportError{3, "part_code",
                           "\"1,00E+05\" looks made by a spreadsheet: a number in scientific "
                           "notation; refused as asked (format the column as text)"}));

    // A key without its zeros would add a card: called out at the key.
    plan = PlanImport(data, "inventory_code,part_code,item\n412,1,Gasket\n",
                      {.mode = ImportMode::kAddAndUpdate, .strict = true});
    // Under strict, 412 would add a card instead of updating 00412, so the lost zeros are refused
    // at the inventory_code column.
    EXPECT_EQ(plan.summary.errors,
              (Errors{{2, "inventory_code",
                       "\"412\" looks made by a spreadsheet: a code that lost its leading "
                       "zeros; refused as asked (format the column as text)"}}));
}

TEST_F(PartImportTest, TwoCardsOfOneCodeAreRefusedNamingBoth) {
    // A second card coded B12 makes the key ambiguous when updating. The error counts the cards
    // and names their items in list order.
    data.AddSparePart({.inventory_code = "B12", .part_code = "9", .item = "Belt"});
    EXPECT_EQ(
        PlanImport(data, "inventory_code,in_stock\nB12,1\n", {.mode = ImportMode::kAddAndUpdate})
            .summary.errors,
        (Errors{{2, "inventory_code",
                 "\"B12\" is the inventory code of 2 cards: \"Bearing\", \"Belt\"; it "
                 "must name one"}}));
}

}  // namespace
}  // namespace zore::spare
