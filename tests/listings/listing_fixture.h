// A small data set of each program and the report texts expected of it,
// written out by hand, line by line.
#pragma once

#include <string>
#include <vector>

#include "common/text/dates.h"
#include "maintenance/data_set.h"
#include "spare_parts/data_set.h"

namespace zore::listing_test {

// Returns n spaces; the expected rows pad between fields with it, so column positions can be
// counted.
inline std::string S(int n) {
    return std::string(static_cast<std::size_t>(n), ' ');
}

// Each line, the last one included, ends in CR LF, and an empty list gives an empty string.
inline std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += line + "\r\n";
    return text;
}

// The 80-dash rule that closes each heading.
const std::string kRule(80, '-');

// The day the listings are made: 15/03/24.
inline DayNumber FixtureDay() {
    return ToDayNumber(15, 3, 2024);
}

// Office holds Pump 2, Pump and Boiler, in this list order, with Crane of
// Field between them. Listed: Boiler, Pump, Pump 2.
inline void FillMaintenanceFixture(maint::DataSet& data) {
    using maint::MaintenanceCard;
    using maint::RepairCard;
    {
        MaintenanceCard jobs{.area = "Office", .item = "Pump 2"};
        jobs.rows[0] = {.action = "Oil change",
                        .interval_days = "90",
                        .last_date = "15/12/23",
                        .next_date = "18/03/24"};                    // in 3 days: due
        jobs.rows[1] = {.action = "Belt", .next_date = "14/03/24"};  // yesterday: overdue
        RepairCard repairs{.area = "Office", .item = "Pump 2"};
        // Down hours are set here but appear in no expected row text.
        repairs.rows[0] = {
            .date = "02/02/24", .problem = "Leak", .action_taken = "New seal", .down_hours = "3"};
        data.AddCardSet({.area = "Office",
                         .item = "Pump 2",
                         .inventory_code = "P-2",
                         .year_purchased = "1999",
                         .price = "1200.00",
                         .annual_depreciation = "120.00",
                         .present_value = "480.00"},
                        jobs, repairs);
    }
    {
        MaintenanceCard jobs{.area = "Field", .item = "Crane"};
        // This job is due today, but it is in Field, so it is absent from every Office listing.
        jobs.rows[0] = {.action = "Ropes", .interval_days = "30", .next_date = "15/03/24"};
        data.AddCardSet({.area = "Field",
                         .item = "Crane",
                         .inventory_code = "C-1",
                         .year_purchased = "1980",
                         .price = "1",
                         .annual_depreciation = "1",
                         .present_value = "1"},
                        jobs, {.area = "Field", .item = "Crane"});
    }
    {
        MaintenanceCard jobs{.area = "Office", .item = "Pump"};
        jobs.rows[0] = {.action = "Filter",
                        .interval_days = "90",
                        .last_date = "19/12/23",
                        .next_date = "19/03/24"};  // in 4 days: not yet
        data.AddCardSet({.area = "Office",
                         .item = "Pump",
                         .inventory_code = "P-1",
                         .year_purchased = "2001",
                         .price = "900",
                         .annual_depreciation = "90",
                         .present_value = "450"},
                        jobs, {.area = "Office", .item = "Pump"});
    }
    {
        MaintenanceCard jobs{.area = "Office", .item = "Boiler"};
        jobs.rows[2] = {.action = "Inspection",
                        .interval_days = "365",
                        .last_date = "01/01/24",
                        .next_date = "xx/03/24"};  // unreadable: overdue
        RepairCard repairs{.area = "Office", .item = "Boiler"};
        // The repair spreads over two rows, with the date on the first and problem, action and
        // hours on the second; RepairRows shows them as two lines.
        repairs.rows[0] = {.date = "05/01/24"};
        repairs.rows[1] = {.problem = "Noise", .action_taken = "Tightened", .down_hours = "0.5"};
        data.AddCardSet({.area = "Office",
                         .item = "Boiler",
                         .inventory_code = "B-1",
                         .year_purchased = "2010",
                         .price = "15000",
                         .annual_depreciation = "1500",
                         .present_value = "3000"},
                        jobs, repairs);
    }
}

// The fixture day, in the dd/mm/yy form the headings print.
inline const std::string kDate = "15/03/24";

inline std::string InventoryHeading() {
    // Each heading is a blank line, the title padded so that "Date: " starts at a set column,
    // another blank line, the column heads and the rule; here "Date: " starts at column 64 and the
    // line ends at 78.
    return Lines({"", "Inventory listing - Area: Office" + S(32) + "Date: " + kDate, "",
                  "Item" + S(37) + "Code Year" + S(4) + "Price" + S(3) + "Deprec." + S(3) + "Value",
                  kRule});
}
inline std::string MaintenanceHeading() {
    return Lines({"", "Maintenance report - Area: Office" + S(31) + "Date: " + kDate, "",
                  "Item" + S(16) + "Action" + S(35) + "Last" + S(6) + "Next", kRule});
}
inline std::string RepairHeading() {
    return Lines({"", "Repair record report - Area: Office" + S(27) + "Date: " + kDate, "",
                  "Item" + S(6) + "Problem" + S(29) + "Action", kRule});
}
inline std::string ToDoHeading() {
    // The to-do heading puts the "* = Overdue" key where the other headings have their second
    // blank line.
    return Lines({"", "Maintenance jobs to do now - Area: Office" + S(21) + "Date: " + kDate,
                  S(62) + "* = Overdue", "Item" + S(16) + "Action" + S(35) + "Last" + S(6) + "Next",
                  kRule});
}

// The lines of each card, in listing order: Boiler, Pump, Pump 2.
inline std::vector<std::string> InventoryRows() {
    // Figures are right-aligned: price ends at column 59, depreciation at 68 and value at 77, so
    // 900 gets six spaces before it and 1200.00 gets two.
    return {Lines({"Boiler" + S(36) + "B-1 2010" + S(4) + "15000" + S(5) + "1500" + S(5) + "3000"}),
            Lines({"Pump" + S(38) + "P-1 2001" + S(6) + "900" + S(7) + "90" + S(6) + "450"}),
            Lines({"Pump 2" + S(36) + "P-2 1999" + S(2) + "1200.00" + S(3) + "120.00" + S(3) +
                   "480.00"})};
}
inline std::vector<std::string> MaintenanceRows() {
    // Rows start at column 20, and an empty last date leaves no 8-character gap, so Belt's next
    // date follows its two spaces directly and that line ends at 69 instead of 77.
    return {Lines({"Boiler", S(61), S(61), S(20) + "Inspection" + S(29) + "01/01/24  xx/03/24"}),
            Lines({"Pump", S(20) + "Filter" + S(33) + "19/12/23  19/03/24"}),
            Lines({"Pump 2", S(20) + "Oil change" + S(29) + "15/12/23  18/03/24",
                   S(20) + "Belt" + S(35) + "  14/03/24"})};
}
inline std::vector<std::string> RepairRows() {
    // The action column starts at 46 for every row, each card ends with a blank line, and a card
    // with no repair row gets "No problem on record".
    return {Lines({"Boiler", "05/01/24" + S(38), S(10) + "Noise" + S(31) + "Tightened", ""}),
            Lines({"Pump", S(10) + "No problem on record", ""}),
            Lines({"Pump 2", "02/02/24  Leak" + S(32) + "New seal", ""})};
}
inline std::vector<std::string> ToDoRows() {
    // Pump, due in 4 days, becomes an empty string so the list keeps the Boiler, Pump, Pump 2
    // positions. An overdue row puts "*" in the last padding space (28 spaces instead of 29 after
    // Inspection), so its dates still start at column 59; Belt is overdue, while Oil change, due
    // in 3 days, is not.
    return {Lines({"Boiler", S(20) + "Inspection" + S(28) + "*01/01/24  xx/03/24"}), "",
            Lines({"Pump 2", S(20) + "Oil change" + S(29) + "15/12/23  18/03/24",
                   S(20) + "Belt" + S(34) + "*  14/03/24"})};
}

// Returns the heading followed by each row text in order, with nothing added between them.
inline std::string Joined(const std::string& heading, const std::vector<std::string>& rows) {
    std::string text = heading;
    for (const auto& r : rows) text += r;
    return text;
}

// A part that no equipment uses.
inline const spare::SparePartCard kUnusedFilter{.inventory_code = "S-5",
                                                .part_code = "FI",
                                                .price = "2.00",
                                                .item = "Filter",
                                                .in_stock = "12",
                                                .order_at = "4",
                                                .quantity = "6"};

// Spare parts, in list order: V-belt A, Seal, V-belt, Bolt, Filter; the
// inventory codes they are used by are in `use`.
inline void FillSpareFixture(spare::DataSet& data) {
    // V-belt A has 3 in stock against an order point of 2, so its line carries no "*".
    data.AddSparePart({.inventory_code = "S-4",
                       .part_code = "VB-A",
                       .price = "4.00",
                       .item = "V-belt A",
                       .use = "P-2",
                       .in_stock = "3",
                       .order_at = "2",
                       .quantity = "5"});
    // The use field is a comma-separated list, so Seal serves both P-1 and P-2; with 0 in stock
    // against 2 it is due, hence "0 *".
    data.AddSparePart({.inventory_code = "S-1",
                       .part_code = "SE-1",
                       .price = "1.00",
                       .item = "Seal",
                       .use = "P-1, P-2",
                       .in_stock = "0",
                       .order_at = "2",
                       .quantity = "10"});
    // With 2 in stock at an order point of 2, the part is already due, so V-belt shows "2 *".
    data.AddSparePart({.inventory_code = "S-3",
                       .part_code = "VB",
                       .price = "3.00",
                       .item = "V-belt",
                       .use = "C-1",
                       .in_stock = "2",
                       .order_at = "2",
                       .quantity = "5"});
    // BO-12345678 is 11 characters and fills its whole field, so BoltLine has no space between S-2
    // and it.
    data.AddSparePart({.inventory_code = "S-2",
                       .part_code = "BO-12345678",
                       .price = "0.10",
                       .item = "Bolt",
                       .use = "B-1",
                       .in_stock = "N.A.",
                       .order_at = "N.A.",
                       .quantity = "N.A."});
    // Added last and with no use field, so no equipment uses it.
    data.AddSparePart(kUnusedFilter);
}

inline std::string SpareHeads() {
    // The heads start at columns 0, 45, 51, 60 and 69; in the lines below, the code ends at 49,
    // the part number at 60, the stock figure at 68 and the order point at 76.
    return "Item" + S(41) + "Code" + S(2) + "Part No." + S(1) + "In stock" + S(1) + "Order at";
}
inline std::string AllSparesHeading() {
    // The key line puts "* = Order due" at column 63.
    return Lines({"", "Complete spare parts listing: " + S(33) + "Date: " + kDate,
                  S(63) + "* = Order due", SpareHeads(), kRule});
}
inline std::string SparesOfPump2Heading() {
    return Lines({"", "Spare parts listing for Pump 2" + S(34) + "Date: " + kDate,
                  S(63) + "* = Order due", SpareHeads(), kRule});
}
inline std::string BoltLine() {
    // No figures: no order-due mark.
    return Lines({"Bolt" + S(42) + "S-2" + "BO-12345678" + S(4) + "N.A." + S(4) + "N.A."});
}
inline std::string FilterLine() {
    return Lines({"Filter" + S(40) + "S-5" + S(9) + "FI" + S(6) + "12" + S(7) + "4"});
}
inline std::string SealLine() {
    // The " *" mark follows the stock figure, and the order point's padding shrinks by the same
    // two characters, so the order point still ends at column 76.
    return Lines({"Seal" + S(42) + "S-1" + S(7) + "SE-1" + S(7) + "0 *" + S(5) + "2"});
}
inline std::string VBeltLine() {
    return Lines({"V-belt" + S(40) + "S-3" + S(9) + "VB" + S(7) + "2 *" + S(5) + "2"});
}
inline std::string VBeltALine() {
    return Lines({"V-belt A" + S(38) + "S-4" + S(7) + "VB-A" + S(7) + "3" + S(7) + "2"});
}

}  // namespace zore::listing_test
