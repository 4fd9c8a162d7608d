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

#include "common/dates.h"
#include "maintenance/data_set.h"
#include "spare_parts/data_set.h"

namespace {

using zore::DayNumber;

constexpr const char* kDefaultBaseDay = "2026-12-17";
constexpr std::string_view kMask = "dd/mm/yy";

// One periodic job: its next date lies `due_in` days after the base day
// (negative: overdue) and its last date one interval before that.
struct Job {
    const char* action;
    int interval_days;
    int due_in;
};

// One repair, `days_ago` days before the base day.
struct Repair {
    int days_ago;
    const char* problem;
    const char* action_taken;
    const char* down_hours;
};

struct Machine {
    zore::InventoryCard card;
    std::vector<Job> jobs;
    std::vector<Repair> repairs;
};

// The texts are Windows-1252 bytes, as the files hold them; the octal escapes
// are the degree sign (260), micro sign (265) and u umlaut (374).
std::vector<Machine> Machines() {
    return {
        {{"Process", "Air compressor 11 kW", "CMP-001", "AC11-40873", "2018", "8950.00", "895.00",
          "1790.00", "Screw type, 10 bar"},
         {{"Change oil filter", 90, 2},
          {"Drain condensate", 7, -1},
          {"Replace air filter", 180, 40}},
         {{65, "Overheating, trips at 95 \260C", "Cleaned cooler, new thermostat", "6"}}},
        {{"Process", "Steam boiler", "BLR-001", "SB2-1994-117", "2009", "42000.00", "2100.00",
          "6300.00", "Annual inspection by insurer"},
         {{"Check safety valves", 30, 1}, {"Blow down", 7, 0}, {"Burner service", 365, 120}},
         {}},
        {{"Process", "Conveyor belt, line 1", "CNV-001", "CB-5521", "2015", "15400.00", "1100.00",
          "3300.00", ""},
         {{"Check belt tension", 14, -3}, {"Grease bearings", 30, 9}},
         {{21, "Belt running off to one side", "Realigned tail pulley", "2.5"}}},
        {{"Process", "Conveyor belt, line 2", "CNV-002", "CB-5522", "2015", "15400.00", "1100.00",
          "3300.00", ""},
         {{"Check belt tension", 14, 3}, {"Grease bearings", 30, 16}},
         {}},
        {{"Mobile", "Forklift truck 2.5 t", "FLT-001", "FD25-771204", "2019", "24500.00", "2450.00",
          "7350.00", "Diesel"},
         {{"Check tyres and forks", 7, 1},
          {"Engine service", 90, -12},
          {"Hydraulic oil change", 365, 200}},
         {{140, "Mast lowers under load", "Replaced lift cylinder seals", "8"},
          {9, "Horn dead", "New horn relay", "0.5"}}},
        {{"Mobile", "Delivery van", "VAN-001", "WF0XXXTTGX1234", "2021", "31800.00", "3180.00",
          "15900.00", "Reg. KL-482-TZ"},
         {{"Oil and filter change", 180, 25},
          {"Tyre pressure", 14, 2},
          {"Roadworthiness test", 365, 66}},
         {}},
        {{"Mobile", "Pick-up truck", "VAN-002", "MR0FZ29G701", "2016", "27300.00", "2730.00",
          "0.00", "Reg. KL-107-PB"},
         {{"Oil and filter change", 180, -30}, {"Tyre pressure", 14, 6}},
         {{33, "Brakes squeal", "New front pads and discs", "4"}}},
        {{"Field", "Diesel generator 60 kVA", "GEN-001", "DG60-33019", "2012", "18900.00", "945.00",
          "5670.00", "Standby for the process hall"},
         {{"Test run under load", 30, 0}, {"Change fuel filter", 250, 80}},
         {}},
        {{"Field", "Borehole pump", "PMP-001", "SP17-8821", "2017", "6400.00", "640.00", "640.00",
          "Depth 48 m"},
         {{"Read hour meter", 7, 5}, {"Check insulation", 180, -45}},
         {}},
        {{"Office", "Photocopier", "OFF-001", "MX-3071-5512", "2020", "4200.00", "525.00",
          "1050.00", "Service by B\374rotechnik M\374ller"},
         {{"Clean and calibrate", 60, 3}, {"Replace drum", 365, 150}},
         {{48, "Paper jam in duplex unit", "Replaced pick-up rollers", "3"}}},
        {{"Office", "Air conditioner, server room", "OFF-002", "AC-24-88102", "2022", "3600.00",
          "360.00", "2160.00", "Keep below 24 \260C"},
         {{"Clean filters", 30, -2}, {"Check refrigerant", 365, 210}},
         {}},
        {{"Warehouse", "Dock leveller, gate 2", "WHS-001", "DL-2200-614", "2014", "7800.00",
          "520.00", "1560.00", ""},
         {{"Lubricate hinges", 90, 11}, {"Inspect hydraulics", 180, -7}},
         {}},
        {{"Warehouse", "Pallet wrapper", "WHS-002", "PW-1500-2291", "2019", "11200.00", "1120.00",
          "3360.00", "Film 23 \265m"},
         {{"Check film carriage", 30, 1}, {"Clean turntable", 14, 8}},
         {}},
    };
}

std::vector<zore::spare::SparePartCard> SpareParts() {
    return {
        {"S1001", "OF-1625", "38.50", "Oil filter, screw compressor", "CMP-001", "3", "2", "4"},
        {"S1002", "AF-5540", "54.00", "Air filter element", "CMP-001", "1", "1", "2"},
        {"S1003", "6204-2Z", "7.90", "Ball bearing 6204-2Z", "CNV-001/CNV-002/PMP-001", "14", "6",
         "20"},
        {"S1004", "SPA-1250", "21.40", "V-belt SPA 1250", "CNV-001/CNV-002", "2", "4", "6"},
        {"S1005", "SV-10-DN25", "189.00", "Safety valve DN25, 10 bar", "BLR-001", "2", "1", "1"},
        {"S1006", "FF-0093", "16.20", "Fuel filter", "GEN-001/FLT-001", "5", "3", "6"},
        {"S1007", "OL-5W30-5", "42.90", "Engine oil 5W-30, 5 l", "FLT-001/VAN-001/VAN-002", "6",
         "4", "12"},
        {"S1008", "BP-2231", "74.00", "Brake pads, front axle", "VAN-001/VAN-002", "0", "1", "2"},
        {"S1009", "TN-3071", "96.50", "Toner cartridge, black", "OFF-001", "2", "2", "3"},
        {"S1010", "PF-24-880", "12.80", "Filter mat, split air conditioner", "OFF-002", "8", "2",
         "10"},
        {"S1011", "HS-25-01", "61.00", "Hydraulic seal kit", "FLT-001/WHS-001", "2", "1", "2"},
        {"S1012", "FR-23-1500", "9.60", "Stretch film roll 23 \265m", "WHS-002", "N.A.", "N.A.",
         "24"},
    };
}

std::string DateText(DayNumber day) {
    return zore::DayNumberToText(kMask, day);
}

zore::maint::MaintenanceCard MaintenanceFor(const Machine& m, DayNumber base) {
    zore::maint::MaintenanceCard card{m.card.area, m.card.item, {}};
    for (std::size_t k = 0; k < m.jobs.size() && k < zore::maint::kCardRows; ++k) {
        const Job& job = m.jobs[k];
        DayNumber next = base + job.due_in;
        card.rows[k] = {job.action, std::to_string(job.interval_days),
                        DateText(next - job.interval_days), DateText(next)};
    }
    return card;
}

zore::maint::RepairCard RepairsFor(const Machine& m, DayNumber base) {
    zore::maint::RepairCard card{m.card.area, m.card.item, {}};
    for (std::size_t k = 0; k < m.repairs.size() && k < zore::maint::kCardRows; ++k) {
        const Repair& r = m.repairs[k];
        card.rows[k] = {DateText(base - r.days_ago), r.problem, r.action_taken, r.down_hours};
    }
    return card;
}

// The sample must be what the card dialogs could have entered.
template <class Record, std::size_t N>
bool FitsDialogs(const Record& record, const zore::TextField<Record> (&fields)[N]) {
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
    for (const auto& row : card.rows)
        fits = FitsDialogs(row, zore::maint::kMaintenanceActionFields) && fits;
    return fits;
}

bool FitsDialogs(const zore::maint::RepairCard& card) {
    bool fits = true;
    for (const auto& row : card.rows)
        fits = FitsDialogs(row, zore::maint::kRepairRowFields) && fits;
    return fits;
}

bool Report(const zore::SaveOutcome& outcome) {
    if (outcome.ok()) return true;
    std::fprintf(stderr, "make_example: cannot write %s (status %d)\n", outcome.failed_path.c_str(),
                 static_cast<int>(outcome.error.status));
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: make_example OUTPUT.zo1 [YYYY-MM-DD]\n");
        return 2;
    }
    const std::string path = argv[1];
    const char* base_text = argc == 3 ? argv[2] : kDefaultBaseDay;
    DayNumber base = std::strlen(base_text) == 10 ? zore::TextToDayNumber("yyyy-mm-dd", base_text)
                                                  : zore::kNoDate;
    if (base == zore::kNoDate) {
        std::fprintf(stderr, "make_example: not a date YYYY-MM-DD: %s\n", base_text);
        return 2;
    }

    zore::maint::DataSet maintenance;
    maintenance.StartNew();
    zore::spare::DataSet spare_parts;
    spare_parts.ClearData();
    bool fits = true;
    for (const Machine& m : Machines()) {
        auto jobs = MaintenanceFor(m, base);
        auto repairs = RepairsFor(m, base);
        fits = FitsDialogs(m.card, zore::kInventoryFields) && FitsDialogs(jobs) &&
               FitsDialogs(repairs) && fits;
        maintenance.AddCardSet(m.card, std::move(jobs), std::move(repairs));
    }
    for (auto& part : SpareParts()) {
        fits = FitsDialogs(part, zore::spare::kSparePartFields) && fits;
        spare_parts.AddSparePart(part);
    }
    if (!fits) return 1;

    maintenance.set_data_set_path(path);
    spare_parts.set_data_set_path(path);
    if (!Report(maintenance.Write()) || !Report(spare_parts.WriteSparePartFile())) return 1;
    return 0;
}
