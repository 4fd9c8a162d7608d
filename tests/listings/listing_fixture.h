// A small data set of each program and the report texts expected of it,
// written out by hand, line by line.
#pragma once

#include <string>
#include <vector>

#include "common/dates.h"
#include "maintenance/data_set.h"
#include "spare_parts/data_set.h"

namespace zore::listing_test {

inline std::string S(int n) {
    return std::string(static_cast<std::size_t>(n), ' ');
}

inline std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += line + "\r\n";
    return text;
}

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
        MaintenanceCard jobs{"Office", "Pump 2", {}};
        jobs.rows[0] = {"Oil change", "90", "15/12/23", "18/03/24"};  // in 3 days: due
        jobs.rows[1] = {"Belt", "", "", "14/03/24"};                  // yesterday: overdue
        RepairCard repairs{"Office", "Pump 2", {}};
        repairs.rows[0] = {"02/02/24", "Leak", "New seal", "3"};
        data.AddCardSet({"Office", "Pump 2", "P-2", "", "1999", "1200.00", "120.00", "480.00", ""},
                        jobs, repairs);
    }
    {
        MaintenanceCard jobs{"Field", "Crane", {}};
        jobs.rows[0] = {"Ropes", "30", "", "15/03/24"};
        data.AddCardSet({"Field", "Crane", "C-1", "", "1980", "1", "1", "1", ""}, jobs,
                        {"Field", "Crane", {}});
    }
    {
        MaintenanceCard jobs{"Office", "Pump", {}};
        jobs.rows[0] = {"Filter", "90", "19/12/23", "19/03/24"};  // in 4 days: not yet
        data.AddCardSet({"Office", "Pump", "P-1", "", "2001", "900", "90", "450", ""}, jobs,
                        {"Office", "Pump", {}});
    }
    {
        MaintenanceCard jobs{"Office", "Boiler", {}};
        jobs.rows[2] = {"Inspection", "365", "01/01/24", "xx/03/24"};  // unreadable: overdue
        RepairCard repairs{"Office", "Boiler", {}};
        repairs.rows[0] = {"05/01/24", "", "", ""};
        repairs.rows[1] = {"", "Noise", "Tightened", "0.5"};
        data.AddCardSet({"Office", "Boiler", "B-1", "", "2010", "15000", "1500", "3000", ""}, jobs,
                        repairs);
    }
}

inline const std::string kDate = "15/03/24";

inline std::string InventoryHeading() {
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
    return Lines({"", "Maintenance jobs to do now - Area: Office" + S(21) + "Date: " + kDate,
                  S(62) + "* = Overdue", "Item" + S(16) + "Action" + S(35) + "Last" + S(6) + "Next",
                  kRule});
}

// The lines of each card, in listing order: Boiler, Pump, Pump 2.
inline std::vector<std::string> InventoryRows() {
    return {Lines({"Boiler" + S(36) + "B-1 2010" + S(4) + "15000" + S(5) + "1500" + S(5) + "3000"}),
            Lines({"Pump" + S(38) + "P-1 2001" + S(6) + "900" + S(7) + "90" + S(6) + "450"}),
            Lines({"Pump 2" + S(36) + "P-2 1999" + S(2) + "1200.00" + S(3) + "120.00" + S(3) +
                   "480.00"})};
}
inline std::vector<std::string> MaintenanceRows() {
    return {Lines({"Boiler", S(61), S(61), S(20) + "Inspection" + S(29) + "01/01/24  xx/03/24"}),
            Lines({"Pump", S(20) + "Filter" + S(33) + "19/12/23  19/03/24"}),
            Lines({"Pump 2", S(20) + "Oil change" + S(29) + "15/12/23  18/03/24",
                   S(20) + "Belt" + S(35) + "  14/03/24"})};
}
inline std::vector<std::string> RepairRows() {
    return {Lines({"Boiler", "05/01/24" + S(38), S(10) + "Noise" + S(31) + "Tightened", ""}),
            Lines({"Pump", S(10) + "No problem on record", ""}),
            Lines({"Pump 2", "02/02/24  Leak" + S(32) + "New seal", ""})};
}
inline std::vector<std::string> ToDoRows() {
    return {Lines({"Boiler", S(20) + "Inspection" + S(28) + "*01/01/24  xx/03/24"}), "",
            Lines({"Pump 2", S(20) + "Oil change" + S(29) + "15/12/23  18/03/24",
                   S(20) + "Belt" + S(34) + "*  14/03/24"})};
}

inline std::string Joined(const std::string& heading, const std::vector<std::string>& rows) {
    std::string text = heading;
    for (const auto& r : rows) text += r;
    return text;
}

// Spare parts, in list order: V-belt A, Seal, V-belt, Bolt, Filter; the
// inventory codes they are used by are in `use`.
inline void FillSpareFixture(spare::DataSet& data) {
    data.AddSparePart({"S-4", "VB-A", "4.00", "V-belt A", "P-2", "3", "2", "5"});
    data.AddSparePart({"S-1", "SE-1", "1.00", "Seal", "P-1, P-2", "0", "2", "10"});
    data.AddSparePart({"S-3", "VB", "3.00", "V-belt", "C-1", "2", "2", "5"});
    data.AddSparePart({"S-2", "BO-12345678", "0.10", "Bolt", "B-1", "N.A.", "N.A.", "N.A."});
    data.AddSparePart({"S-5", "FI", "2.00", "Filter", "", "12", "4", "6"});
}

inline std::string SpareHeads() {
    return "Item" + S(41) + "Code" + S(2) + "Part No." + S(1) + "In stock" + S(1) + "Order at";
}
inline std::string AllSparesHeading() {
    return Lines({"", "Complete spare parts listing: " + S(33) + "Date: " + kDate,
                  S(63) + "* = Order due", SpareHeads(), kRule});
}
inline std::string SparesOfPump2Heading() {
    return Lines({"", "Spare parts listing for Pump 2" + S(34) + "Date: " + kDate,
                  S(63) + "* = Order due", SpareHeads(), kRule});
}
inline std::string BoltLine() {
    return Lines({"Bolt" + S(42) + "S-2" + "BO-12345678" + S(4) + "N.A. *  N.A."});
}
inline std::string FilterLine() {
    return Lines({"Filter" + S(40) + "S-5" + S(9) + "FI" + S(6) + "12" + S(7) + "4"});
}
inline std::string SealLine() {
    return Lines({"Seal" + S(42) + "S-1" + S(7) + "SE-1" + S(7) + "0 *" + S(5) + "2"});
}
inline std::string VBeltLine() {
    return Lines({"V-belt" + S(40) + "S-3" + S(9) + "VB" + S(7) + "2 *" + S(5) + "2"});
}
inline std::string VBeltALine() {
    return Lines({"V-belt A" + S(38) + "S-4" + S(7) + "VB-A" + S(7) + "3" + S(7) + "2"});
}

}  // namespace zore::listing_test
