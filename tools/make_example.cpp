// Builds the sample data set of examples/: a small plant with a dozen
// machines over the default areas, their maintenance and repairs, and the
// spare parts they use. All dates lie around a base day given on the command
// line, so that the output is the same on every run and some jobs are due
// within three days, some overdue and some later.
//
//   make_example OUTPUT.zo1 [YYYY-MM-DD]
#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/text/dates.h"
#include "maintenance/data_set.h"
#include "spare_parts/data_set.h"

namespace {

using zore::DayNumber;

// Used when the command line gives no base day; main checks it like a given one, so it must keep
// the ten-character yyyy-mm-dd form.
constexpr const char* kDefaultBaseDay = "2026-12-17";
// Every date written into the cards uses this two-digit-year mask.
constexpr std::string_view kMask = "dd/mm/yy";

// One periodic job: its next date lies `due_in` days after the base day
// (negative: overdue) and its last date one interval before that.
struct Job {
    // Action text of the row, copied into the card as given.
    const char* action;
    int interval_days;
    // Days from the base day to the next date: with interval 7 and due_in -1, the next date is
    // base-1 and the last date is base-8.
    int due_in;
};

// One repair, `days_ago` days before the base day.
struct Repair {
    // Positive count of days back: 65 gives the repair date base-65.
    int days_ago;
    const char* problem;
    const char* action_taken;
    // Kept as text, as the card stores it, so values such as "2.5" pass through unchanged.
    const char* down_hours;
};

// The inventory card is stored as it is; jobs and repairs become the rows of the maintenance and
// repair cards in list order.
struct Machine {
    zore::InventoryCard card;
    std::vector<Job> jobs;
    std::vector<Repair> repairs;
};

// The texts are Windows-1252 bytes, as the files hold them; the octal escapes
// are the degree sign (260), micro sign (265) and u umlaut (374).
std::vector<Machine> Machines() {
    // Each of the 13 machines uses an inventory code that the spare parts' use fields refer to.
    return {
        {{.area = "Process",
          .item = "Air compressor 11 kW",
          .inventory_code = "CMP-001",
          .serial_no = "AC11-40873",
          .year_purchased = "2018",
          .price = "8950.00",
          .annual_depreciation = "895.00",
          .present_value = "1790.00",
          .comments = "Screw type, 10 bar"},
         {{"Change oil filter", 90, 2},
          {"Drain condensate", 7, -1},
          {"Replace air filter", 180, 40}},
         {{65, "Overheating, trips at 95 \260C", "Cleaned cooler, new thermostat", "6"}}},
        {{.area = "Process",
          .item = "Steam boiler",
          .inventory_code = "BLR-001",
          .serial_no = "SB2-1994-117",
          .year_purchased = "2009",
          .price = "42000.00",
          .annual_depreciation = "2100.00",
          .present_value = "6300.00",
          .comments = "Annual inspection by insurer"},
         {{"Check safety valves", 30, 1}, {"Blow down", 7, 0}, {"Burner service", 365, 120}},
         {}},
        {{.area = "Process",
          .item = "Conveyor belt, line 1",
          .inventory_code = "CNV-001",
          .serial_no = "CB-5521",
          .year_purchased = "2015",
          .price = "15400.00",
          .annual_depreciation = "1100.00",
          .present_value = "3300.00"},
         {{"Check belt tension", 14, -3}, {"Grease bearings", 30, 9}},
         {{21, "Belt running off to one side", "Realigned tail pulley", "2.5"}}},
        {{.area = "Process",
          .item = "Conveyor belt, line 2",
          .inventory_code = "CNV-002",
          .serial_no = "CB-5522",
          .year_purchased = "2015",
          .price = "15400.00",
          .annual_depreciation = "1100.00",
          .present_value = "3300.00"},
         {{"Check belt tension", 14, 3}, {"Grease bearings", 30, 16}},
         {}},
        {{.area = "Mobile",
          .item = "Forklift truck 2.5 t",
          .inventory_code = "FLT-001",
          .serial_no = "FD25-771204",
          .year_purchased = "2019",
          .price = "24500.00",
          .annual_depreciation = "2450.00",
          .present_value = "7350.00",
          .comments = "Diesel"},
         {{"Check tyres and forks", 7, 1},
          {"Engine service", 90, -12},
          {"Hydraulic oil change", 365, 200}},
         {{140, "Mast lowers under load", "Replaced lift cylinder seals", "8"},
          {9, "Horn dead", "New horn relay", "0.5"}}},
        {{.area = "Mobile",
          .item = "Delivery van",
          .inventory_code = "VAN-001",
          .serial_no = "WF0XXXTTGX1234",
          .year_purchased = "2021",
          .price = "31800.00",
          .annual_depreciation = "3180.00",
          .present_value = "15900.00",
          .comments = "Reg. KL-482-TZ"},
         {{"Oil and filter change", 180, 25},
          {"Tyre pressure", 14, 2},
          {"Roadworthiness test", 365, 66}},
         {}},
        {{.area = "Mobile",
          .item = "Pick-up truck",
          .inventory_code = "VAN-002",
          .serial_no = "MR0FZ29G701",
          .year_purchased = "2016",
          .price = "27300.00",
          .annual_depreciation = "2730.00",
          .present_value = "0.00",
          .comments = "Reg. KL-107-PB"},
         {{"Oil and filter change", 180, -30}, {"Tyre pressure", 14, 6}},
         {{33, "Brakes squeal", "New front pads and discs", "4"}}},
        {{.area = "Field",
          .item = "Diesel generator 60 kVA",
          .inventory_code = "GEN-001",
          .serial_no = "DG60-33019",
          .year_purchased = "2012",
          .price = "18900.00",
          .annual_depreciation = "945.00",
          .present_value = "5670.00",
          .comments = "Standby for the process hall"},
         {{"Test run under load", 30, 0}, {"Change fuel filter", 250, 80}},
         {}},
        {{.area = "Field",
          .item = "Borehole pump",
          .inventory_code = "PMP-001",
          .serial_no = "SP17-8821",
          .year_purchased = "2017",
          .price = "6400.00",
          .annual_depreciation = "640.00",
          .present_value = "640.00",
          .comments = "Depth 48 m"},
         {{"Read hour meter", 7, 5}, {"Check insulation", 180, -45}},
         {}},
        {{.area = "Office",
          .item = "Photocopier",
          .inventory_code = "OFF-001",
          .serial_no = "MX-3071-5512",
          .year_purchased = "2020",
          .price = "4200.00",
          .annual_depreciation = "525.00",
          .present_value = "1050.00",
          .comments = "Service by B\374rotechnik M\374ller"},
         {{"Clean and calibrate", 60, 3}, {"Replace drum", 365, 150}},
         {{48, "Paper jam in duplex unit", "Replaced pick-up rollers", "3"}}},
        {{.area = "Office",
          .item = "Air conditioner, server room",
          .inventory_code = "OFF-002",
          .serial_no = "AC-24-88102",
          .year_purchased = "2022",
          .price = "3600.00",
          .annual_depreciation = "360.00",
          .present_value = "2160.00",
          .comments = "Keep below 24 \260C"},
         {{"Clean filters", 30, -2}, {"Check refrigerant", 365, 210}},
         {}},
        {{.area = "Warehouse",
          .item = "Dock leveller, gate 2",
          .inventory_code = "WHS-001",
          .serial_no = "DL-2200-614",
          .year_purchased = "2014",
          .price = "7800.00",
          .annual_depreciation = "520.00",
          .present_value = "1560.00"},
         {{"Lubricate hinges", 90, 11}, {"Inspect hydraulics", 180, -7}},
         {}},
        {{.area = "Warehouse",
          .item = "Pallet wrapper",
          .inventory_code = "WHS-002",
          .serial_no = "PW-1500-2291",
          .year_purchased = "2019",
          .price = "11200.00",
          .annual_depreciation = "1120.00",
          .present_value = "3360.00",
          .comments = "Film 23 \265m"},
         {{"Check film carriage", 30, 1}, {"Clean turntable", 14, 8}},
         {}},
    };
}

// Each use field lists machine inventory codes separated by "/"; the last part holds "N.A."
// instead of stock figures, and its item text holds a Windows-1252 byte.
std::vector<zore::spare::SparePartCard> SpareParts() {
    return {
        {.inventory_code = "S1001",
         .part_code = "OF-1625",
         .price = "38.50",
         .item = "Oil filter, screw compressor",
         .use = "CMP-001",
         .in_stock = "3",
         .order_at = "2",
         .quantity = "4"},
        {.inventory_code = "S1002",
         .part_code = "AF-5540",
         .price = "54.00",
         .item = "Air filter element",
         .use = "CMP-001",
         .in_stock = "1",
         .order_at = "1",
         .quantity = "2"},
        {.inventory_code = "S1003",
         .part_code = "6204-2Z",
         .price = "7.90",
         .item = "Ball bearing 6204-2Z",
         .use = "CNV-001/CNV-002/PMP-001",
         .in_stock = "14",
         .order_at = "6",
         .quantity = "20"},
        {.inventory_code = "S1004",
         .part_code = "SPA-1250",
         .price = "21.40",
         .item = "V-belt SPA 1250",
         .use = "CNV-001/CNV-002",
         .in_stock = "2",
         .order_at = "4",
         .quantity = "6"},
        {.inventory_code = "S1005",
         .part_code = "SV-10-DN25",
         .price = "189.00",
         .item = "Safety valve DN25, 10 bar",
         .use = "BLR-001",
         .in_stock = "2",
         .order_at = "1",
         .quantity = "1"},
        {.inventory_code = "S1006",
         .part_code = "FF-0093",
         .price = "16.20",
         .item = "Fuel filter",
         .use = "GEN-001/FLT-001",
         .in_stock = "5",
         .order_at = "3",
         .quantity = "6"},
        {.inventory_code = "S1007",
         .part_code = "OL-5W30-5",
         .price = "42.90",
         .item = "Engine oil 5W-30, 5 l",
         .use = "FLT-001/VAN-001/VAN-002",
         .in_stock = "6",
         .order_at = "4",
         .quantity = "12"},
        {.inventory_code = "S1008",
         .part_code = "BP-2231",
         .price = "74.00",
         .item = "Brake pads, front axle",
         .use = "VAN-001/VAN-002",
         .in_stock = "0",
         .order_at = "1",
         .quantity = "2"},
        {.inventory_code = "S1009",
         .part_code = "TN-3071",
         .price = "96.50",
         .item = "Toner cartridge, black",
         .use = "OFF-001",
         .in_stock = "2",
         .order_at = "2",
         .quantity = "3"},
        {.inventory_code = "S1010",
         .part_code = "PF-24-880",
         .price = "12.80",
         .item = "Filter mat, split air conditioner",
         .use = "OFF-002",
         .in_stock = "8",
         .order_at = "2",
         .quantity = "10"},
        {.inventory_code = "S1011",
         .part_code = "HS-25-01",
         .price = "61.00",
         .item = "Hydraulic seal kit",
         .use = "FLT-001/WHS-001",
         .in_stock = "2",
         .order_at = "1",
         .quantity = "2"},
        {.inventory_code = "S1012",
         .part_code = "FR-23-1500",
         .price = "9.60",
         .item = "Stretch film roll 23 \265m",
         .use = "WHS-002",
         .in_stock = "N.A.",
         .order_at = "N.A.",
         .quantity = "24"},
    };
}

// Formats a day number with kMask, the same form the fixtures write by hand.
std::string DateText(DayNumber day) {
    return zore::DayNumberToText(kMask, day);
}

// Fills row k from job k. The compressor's first job (interval 90, due_in 2) gets next date base+2
// and last date base-88.
zore::maint::MaintenanceCard MaintenanceFor(const Machine& m, DayNumber base) {
    zore::maint::MaintenanceCard card{.area = m.card.area, .item = m.card.item};
    // Jobs beyond kCardRows are dropped without a message.
    for (std::size_t k = 0; k < m.jobs.size() && k < zore::maint::kCardRows; ++k) {
        const Job& job = m.jobs[k];
        DayNumber next = base + job.due_in;
        // The interval is written as decimal text, because the card rows store text.
        card.rows[k] = {.action = job.action,
                        .interval_days = std::to_string(job.interval_days),
                        .last_date = DateText(next - job.interval_days),
                        .next_date = DateText(next)};
    }
    return card;
}

// Row k comes from repair k, dated base - days_ago; repairs beyond kCardRows are dropped like
// surplus jobs.
zore::maint::RepairCard RepairsFor(const Machine& m, DayNumber base) {
    zore::maint::RepairCard card{.area = m.card.area, .item = m.card.item};
    for (std::size_t k = 0; k < m.repairs.size() && k < zore::maint::kCardRows; ++k) {
        const Repair& r = m.repairs[k];
        card.rows[k] = {.date = DateText(base - r.days_ago),
                        .problem = r.problem,
                        .action_taken = r.action_taken,
                        .down_hours = r.down_hours};
    }
    return card;
}

// The sample must be what the card dialogs could have entered.
template <class Record, std::size_t N>
bool FitsDialogs(const Record& record, const zore::TextField<Record> (&fields)[N]) {
    // Compares the length of each listed member with its field width and prints every text that is
    // too long, going on after the first one, so that one run reports all of them. A text exactly
    // as long as its width fits.
    bool fits = true;
    for (const auto& f : fields) {
        if ((record.*f.member).size() <= f.width) continue;
        std::fprintf(stderr, "make_example: \"%s\" is longer than %zu characters\n",
                     (record.*f.member).str().c_str(), f.width);
        fits = false;
    }
    return fits;
}

bool FitsDialogs(const zore::maint::MaintenanceCard& card) {
    bool fits = true;
    // `&& fits` stands last so that every row is checked and reported even after an earlier row
    // has failed; empty rows are checked as well.
    for (const auto& row : card.rows)
        fits = FitsDialogs(row, zore::maint::kMaintenanceActionFields) && fits;
    return fits;
}

bool FitsDialogs(const zore::maint::RepairCard& card) {
    bool fits = true;
    // Same order as above, so that every repair row is checked and reported.
    for (const auto& row : card.rows)
        fits = FitsDialogs(row, zore::maint::kRepairRowFields) && fits;
    return fits;
}

// True on success; otherwise prints the path that failed and the numeric error status, and returns
// false.
bool Report(const zore::SaveOutcome& outcome) {
    if (outcome.ok()) return true;
    std::fprintf(stderr, "make_example: cannot write %s (status %d)\n", outcome.failed_path.c_str(),
                 static_cast<int>(outcome.error.status));
    return false;
}

}  // namespace

// Exit status 2 for bad usage or a base day that is not a date, 1 for a text too long or a failed
// write, and 0 otherwise.
int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: make_example OUTPUT.zo1 [YYYY-MM-DD]\n");
        return 2;
    }
    const std::string path = argv[1];
    const char* base_text = argc == 3 ? argv[2] : kDefaultBaseDay;
    // Only a ten-character text is parsed; any other length is turned into kNoDate and rejected
    // below.
    DayNumber base = std::strlen(base_text) == 10 ? zore::TextToDayNumber("yyyy-mm-dd", base_text)
                                                  : zore::kNoDate;
    if (base == zore::kNoDate) {
        std::fprintf(stderr, "make_example: not a date YYYY-MM-DD: %s\n", base_text);
        return 2;
    }

    zore::maint::DataSet maintenance;
    // Both data sets start empty before the cards are added.
    maintenance.StartNew();
    zore::spare::DataSet spare_parts;
    spare_parts.ClearData();
    bool fits = true;
    for (const Machine& m : Machines()) {
        auto jobs = MaintenanceFor(m, base);
        auto repairs = RepairsFor(m, base);
        // The checks run before the cards are moved into the set, and `fits` stands last so that
        // every machine is checked and reported.
        fits = FitsDialogs(m.card, zore::kInventoryFields) && FitsDialogs(jobs) &&
               FitsDialogs(repairs) && fits;
        maintenance.AddCardSet(m.card, std::move(jobs), std::move(repairs));
    }
    for (auto& part : SpareParts()) {
        // Every spare part is checked and reported as well.
        fits = FitsDialogs(part, zore::spare::kSparePartFields) && fits;
        spare_parts.AddSparePart(part);
    }
    // No file is written when any text is too long.
    if (!fits) return 1;

    // Both sets take the same path; the spare-part set writes its own file beside the maintenance
    // files.
    maintenance.set_data_set_path(path);
    spare_parts.set_data_set_path(path);
    // Short-circuit order: when the maintenance write fails, the spare-part file is not written.
    if (!Report(maintenance.Write()) || !Report(spare_parts.WriteSparePartFile())) return 1;
    return 0;
}
