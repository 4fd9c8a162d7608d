// The maintenance card lists as CSV: the columns, which rows make lines, and
// whose names they carry.
#include <string>

#include <gtest/gtest.h>

#include "maintenance/card_csv.h"

namespace zore::maint {
namespace {

// Each header names the columns in the order their values follow on every line, and lines end in
// CR LF.
const std::string kInventoryHeader =
    "area,item,inventory_code,serial_no,year_purchased,price,annual_depreciation,present_value,"
    "comments\r\n";
const std::string kMaintenanceHeader =
    "area,item,inventory_code,row,action,interval_days,last_date,next_date\r\n";
const std::string kRepairsHeader =
    "area,item,inventory_code,row,date,problem,action_taken,down_hours\r\n";

// Writes one kind of export into a string; bom asks for a byte order mark before the header.
std::string Export(const DataSet& data, ExportKind kind, bool bom = false) {
    StringSink sink;
    ExportCsv(data, kind, bom, sink);
    return sink.Take();
}

// Two card sets of one area and item told apart by their codes, and one
// without rows. The maintenance and repair cards still carry an older name:
// the lines take the inventory card's.
class CardExportTest : public testing::Test {
  protected:
    CardExportTest() {
        data.StartNew();
        MaintenanceCard first_jobs{.area = "Yard", .item = "Old name"};
        first_jobs.rows[0] = {.action = "Oil, filter",
                              .interval_days = "30",
                              .last_date = "01/12/26",
                              .next_date = "31/12/26"};
        // A row holding only a next date still makes a line, while rows left empty make none.
        first_jobs.rows[2] = {.next_date = "15/01/27"};
        RepairCard first_repairs{.area = "Yard", .item = "Old name"};
        first_repairs.rows[4] = {.date = "02/11/26",
                                 .problem =
                                     "Leaks at 95 \xB0"
                                     "C",
                                 .action_taken = "New \"V\" seal",
                                 .down_hours = "1.5"};
        // The spaces around the serial number are kept without quotes. The cp1252 0x80 in the
        // price comes out as three UTF-8 bytes, and the CR LF in the comment forces quotes.
        data.AddCardSet({.area = "Office",
                         .item = "Pump",
                         .inventory_code = "P-1",
                         .serial_no = " S 7 ",
                         .year_purchased = "2024",
                         .price = "\x80 450",
                         .comments = "two\r\nlines"},
                        first_jobs, first_repairs);
        MaintenanceCard second_jobs{.area = "Office", .item = "Pump"};
        second_jobs.rows[1] = {.action = "Grease", .interval_days = "7"};
        data.AddCardSet({.area = "Office", .item = "Pump", .inventory_code = "P-2"}, second_jobs,
                        {.area = "Office", .item = "Pump"});
        // This set has no rows, so it gives an inventory line but no maintenance or repair lines.
        data.AddCardSet({.area = "Yard", .item = "Crane", .inventory_code = "C-1"},
                        {.area = "Yard", .item = "Crane"}, {.area = "Yard", .item = "Crane"});
    }
    DataSet data;
};

// The row column counts from 1, so rows[0], rows[2] and rows[4] print as 1, 3 and 5. Fields
// holding a comma, a line break or a double quote are quoted, with inner quotes doubled. Empty
// fields stay empty between commas.
TEST_F(CardExportTest, EachKindWritesItsLinesInCardSetAndRowOrder) {
    const struct {
        ExportKind kind;
        std::string expected;
    } cases[] = {
        {ExportKind::kInventory,
         kInventoryHeader + "Office,Pump,P-1, S 7 ,2024,\xE2\x82\xAC 450,,,\"two\r\nlines\"\r\n"
                            "Office,Pump,P-2,,,,,,\r\n"
                            "Yard,Crane,C-1,,,,,,\r\n"},
        {ExportKind::kMaintenance, kMaintenanceHeader +
                                       "Office,Pump,P-1,1,\"Oil, filter\",30,01/12/26,31/12/26\r\n"
                                       "Office,Pump,P-1,3,,,,15/01/27\r\n"
                                       "Office,Pump,P-2,2,Grease,7,,\r\n"},
        {ExportKind::kRepairs, kRepairsHeader + "Office,Pump,P-1,5,02/11/26,Leaks at 95 \xC2\xB0"
                                                "C,\"New \"\"V\"\" seal\",1.5\r\n"},
    };
    for (const auto& c : cases) {
        // The enum is cast so the trace prints a number.
        SCOPED_TRACE(static_cast<int>(c.kind));
        EXPECT_EQ(Export(data, c.kind), c.expected);
    }
}

// EF BB BF is the UTF-8 byte order mark; without bom the output is the header alone.
TEST(CardExportEmptyTest, AnEmptySetGivesTheHeaderAloneAfterTheByteOrderMarkWhenAsked) {
    DataSet empty;
    empty.StartNew();
    const struct {
        ExportKind kind;
        const std::string& header;
    } cases[] = {
        {ExportKind::kInventory, kInventoryHeader},
        {ExportKind::kMaintenance, kMaintenanceHeader},
        {ExportKind::kRepairs, kRepairsHeader},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        EXPECT_EQ(Export(empty, c.kind), c.header);
        EXPECT_EQ(Export(empty, c.kind, true), "\xEF\xBB\xBF" + c.header);
    }
}

}  // namespace
}  // namespace zore::maint
