// A small data set for the job sheets, written to disk: texts with
// Windows-1252 characters (umlauts, the euro sign), long texts, an item used
// by 60 spare cards, one without spare parts and one with no job due.
// Today is 2026-12-10; three days ahead, four sheets are due:
//   Werk  Presse Müller  PR-1  rows 1 (overdue) and 3 (due); one spare part
//   Werk  Hub            HB-1  row 1 (overdue); 60 spare parts
//   Büro  Long item ...  LG-1  row 1 (due today); no spare parts
//   Büro  Lift           LF-1  rows 1 and 2 (due)
// and Idle (ID-1) has nothing due.
#pragma once

#include <string>

#include "common/text/dates.h"
#include "maintenance/data_set.h"
#include "spare_parts/data_set.h"

namespace zore::test {

// kSheetToday and kSheetTodayIso name the same day, once as a day number and once as text, so a
// change to one must be made to the other.
inline const DayNumber kSheetToday = ToDayNumber(10, 12, 2026);
inline constexpr std::string_view kSheetTodayIso = "2026-12-10";
// The item name holds one Windows-1252 byte written as a hex escape; the same name is given to the
// maintenance card, the repair card and the inventory card of this set.
inline const std::string kPresse = "Presse M\xFCller";
// The name is exactly 50 characters long.
inline const std::string kLongItem = "Long item name that runs on and on for fifty chars";

// Builds the maintenance set, writes it to `path`, and only then, when asked for spare parts,
// loads that written set into a spare-parts DataSet and writes the spare-part file beside it. The
// order matters because spares.Load reads the files Write has just made. Any failed write or load
// throws std::runtime_error, so a test cannot go on with a half-written set.
inline void WriteSheetSet(const std::string& path, bool with_spare_parts) {
    maint::DataSet data;
    // The set is started empty before areas are added; every card below names one of these two
    // areas.
    data.StartNew();
    data.AddArea("Werk");
    data.AddArea("B\xFCro");
    maint::MaintenanceCard presse{.area = "Werk", .item = kPresse};
    // Next date nine days before today, so the job is overdue; the last date is one 30-day
    // interval earlier, because November has 30 days.
    presse.rows[0] = {.action = "\xD6l wechseln",
                      .interval_days = "30",
                      .last_date = "01/11/26",
                      .next_date = "01/12/26"};
    // The literal is split after the hex escape because "\xFCfen" would read the following "f" and
    // "e" as further hex digits. Next date 51 days after today (21 left in December plus 30 in
    // January), so the job is not due.
    presse.rows[1] = {.action =
                          "Riemen pr\xFC"
                          "fen",
                      .interval_days = "90",
                      .last_date = "01/11/26",
                      .next_date = "30/01/27"};
    // Next date two days after today, which falls inside the three-day window, so the job is due.
    presse.rows[2] = {.action = "Filter 5 \x80",
                      .interval_days = "7",
                      .last_date = "05/12/26",
                      .next_date = "12/12/26"};
    // The repair dates are entered out of date order: the third row is earlier than the second.
    maint::RepairCard presse_repairs{.area = "Werk", .item = kPresse};
    const char* dates[] = {"01/01/26", "15/03/26", "02/02/26", "20/06/26"};
    for (std::size_t k = 0; k < 4; ++k)
        presse_repairs.rows[k] = {.date = dates[k],
                                  .problem = "Problem " + std::string(dates[k]),
                                  .action_taken = "Repariert",
                                  .down_hours = "2"};
    // Only this card and the long one carry a serial number and a purchase year.
    data.AddCardSet({.area = "Werk",
                     .item = kPresse,
                     .inventory_code = "PR-1",
                     .serial_no = "S-1",
                     .year_purchased = "2019"},
                    presse, presse_repairs);

    maint::MaintenanceCard hub{.area = "Werk", .item = "Hub"};
    // Next date two days before today, so the job is overdue.
    hub.rows[0] = {
        .action = "Grease", .interval_days = "7", .last_date = "01/12/26", .next_date = "08/12/26"};
    data.AddCardSet({.area = "Werk", .item = "Hub", .inventory_code = "HB-1"}, hub,
                    {.area = "Werk", .item = "Hub"});

    maint::MaintenanceCard long_card{.area = "B\xFCro", .item = kLongItem};
    // Next date equals today; the last date is 365 days earlier, because no 29 February lies in
    // between.
    long_card.rows[0] = {.action = "A very long action text that goes past its column",
                         .interval_days = "365",
                         .last_date = "10/12/25",
                         .next_date = "10/12/26"};
    data.AddCardSet({.area = "B\xFCro",
                     .item = kLongItem,
                     .inventory_code = "LG-1",
                     .serial_no = "SERIAL-NUMBER-0000000001",
                     .year_purchased = "1999"},
                    long_card, {.area = "B\xFCro", .item = kLongItem});

    // Both Lift rows fall due one and two days after today, inside the three-day window.
    maint::MaintenanceCard lift{.area = "B\xFCro", .item = "Lift"};
    lift.rows[0] = {
        .action = "Ropes", .interval_days = "30", .last_date = "11/11/26", .next_date = "11/12/26"};
    lift.rows[1] = {.action = "Brakes",
                    .interval_days = "30",
                    .last_date = "12/11/26",
                    .next_date = "12/12/26"};
    data.AddCardSet({.area = "B\xFCro", .item = "Lift", .inventory_code = "LF-1"}, lift,
                    {.area = "B\xFCro", .item = "Lift"});

    maint::MaintenanceCard idle{.area = "B\xFCro", .item = "Idle"};
    // Next date far beyond the three-day window, so Idle has no job due.
    idle.rows[0] = {
        .action = "Look", .interval_days = "365", .last_date = "01/06/26", .next_date = "01/06/27"};
    data.AddCardSet({.area = "B\xFCro", .item = "Idle", .inventory_code = "ID-1"}, idle,
                    {.area = "B\xFCro", .item = "Idle"});
    // The path must be set before Write, which writes the set's files there.
    data.set_data_set_path(path);
    if (!data.Write().ok()) throw std::runtime_error("cannot write " + path);
    // Without spare parts, only the maintenance files exist at `path`.
    if (!with_spare_parts) return;

    spare::DataSet spares;
    if (!spares.Load(path).ok()) throw std::runtime_error("cannot read " + path);
    // The use field lists two inventory codes separated by a space, so this part belongs to both
    // PR-1 and HB-1.
    spares.AddSparePart({.inventory_code = "S-0",
                         .part_code = "6204",
                         .item = "Kugellager 6204",
                         .use = "PR-1 HB-1",
                         .in_stock = "4",
                         .order_at = "2"});
    // k runs from 1 to 59; together with S-0 this gives HB-1 60 spare parts. Codes are zero-padded
    // to two digits, so k=5 gives S-05, P05 and Part 05, and its stock is 5.
    for (int k = 1; k < 60; ++k) {
        const std::string n = (k < 10 ? "0" : "") + std::to_string(k);
        spares.AddSparePart({.inventory_code = "S-" + n,
                             .part_code = "P" + n,
                             .item = "Part " + n,
                             .use = "HB-1",
                             .in_stock = std::to_string(k),
                             .order_at = "1"});
    }
    // Only the spare-part file is written here; the maintenance files stay as Write left them.
    if (!spares.WriteSparePartFile().ok()) throw std::runtime_error("cannot write the .sps");
}

}  // namespace zore::test
