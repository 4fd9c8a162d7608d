/*
 * Builds maintenance and spare-parts data sets in memory only through the sets' own adding calls,
 * with fixed field values and item names numbered from 1 and ending in the tag. Each maintenance
 * card set holds an inventory card, a maintenance card with two filled rows and a repair card with
 * one. All three cards share one area and item. The areas cycle through kDefaultAreas, while the
 * tag is added as one more area that no card uses.
 */
#include "sample_data.h"

#include <string>

namespace zore::fuzz {

namespace {

// Joins text, the 1-based number and the tag with blanks: "Pump", i = 0 and tag "a" give "Pump 1
// a".
std::string Numbered(std::string_view text, std::size_t i, std::string_view tag) {
    return std::string(text) + " " + std::to_string(i + 1) + " " + std::string(tag);
}

}  // namespace

maint::DataSet SampleMaintenanceSet(std::size_t card_sets, std::string_view tag) {
    maint::DataSet set;
    set.StartNew();
    set.AddArea(std::string(tag));
    for (std::size_t i = 0; i < card_sets; ++i) {
        // The areas repeat: once i reaches the size of kDefaultAreas, i modulo that size starts
        // again at its first area.
        std::string area(kDefaultAreas[i % std::size(kDefaultAreas)]);
        InventoryCard inventory{.area = area,
                                .item = Numbered("Pump", i, tag),
                                .inventory_code = "P" + std::to_string(i + 1),
                                .serial_no = "SN-4711",
                                .year_purchased = "2019",
                                .price = "1250.00",
                                .annual_depreciation = "125.00",
                                .present_value = "875.00",
                                .comments =
                                    "Seal 40 \xB0"
                                    "C"};
        maint::MaintenanceCard maintenance{.area = area, .item = inventory.item};
        maintenance.rows[0] = {.action = "Grease bearings",
                               .interval_days = "30",
                               .last_date = "01/02/24",
                               .next_date = "02/03/24"};
        // The second row has an interval and a next date but no last date.
        maintenance.rows[1] = {
            .action = "Check seal", .interval_days = "90", .next_date = "15/04/24"};
        maint::RepairCard repair{.area = area, .item = inventory.item};
        repair.rows[0] = {.date = "17/01/24",
                          .problem = "Leaking seal",
                          .action_taken = "New mechanical seal",
                          .down_hours = "3.5"};
        set.AddCardSet(std::move(inventory), std::move(maintenance), std::move(repair));
    }
    return set;
}

spare::DataSet SampleSpareSet(std::size_t cards, std::string_view tag) {
    spare::DataSet set;
    // The spare set starts empty, with no file read, before the cards are added.
    set.ClearData();
    for (std::size_t i = 0; i < cards; ++i)
        set.AddSparePart({.inventory_code = "S" + std::to_string(i + 1),
                          .part_code = "6204-2Z",
                          .price = "12.50",
                          .item = Numbered("Bearing", i, tag),
                          .use = "P1/P2",
                          .in_stock = "4",
                          .order_at = "2",
                          .quantity = "10"});
    return set;
}

}  // namespace zore::fuzz
