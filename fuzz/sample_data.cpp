#include "sample_data.h"

#include <string>

namespace zore::fuzz {

namespace {

std::string Numbered(std::string_view text, std::size_t i, std::string_view tag) {
    return std::string(text) + " " + std::to_string(i + 1) + " " + std::string(tag);
}

}  // namespace

maint::DataSet SampleMaintenanceSet(std::size_t card_sets, std::string_view tag) {
    maint::DataSet set;
    set.StartNew();
    set.AddArea(std::string(tag));
    for (std::size_t i = 0; i < card_sets; ++i) {
        std::string area(kDefaultAreas[i % std::size(kDefaultAreas)]);
        InventoryCard inventory{area,
                                Numbered("Pump", i, tag),
                                "P" + std::to_string(i + 1),
                                "SN-4711",
                                "2019",
                                "1250.00",
                                "125.00",
                                "875.00",
                                "Seal 40 \xB0"
                                "C"};
        maint::MaintenanceCard maintenance{area, inventory.item, {}};
        maintenance.rows[0] = {"Grease bearings", "30", "01/02/24", "02/03/24"};
        maintenance.rows[1] = {"Check seal", "90", "", "15/04/24"};
        maint::RepairCard repair{area, inventory.item, {}};
        repair.rows[0] = {"17/01/24", "Leaking seal", "New mechanical seal", "3.5"};
        set.AddCardSet(std::move(inventory), std::move(maintenance), std::move(repair));
    }
    return set;
}

spare::DataSet SampleSpareSet(std::size_t cards, std::string_view tag) {
    spare::DataSet set;
    set.ClearData();
    for (std::size_t i = 0; i < cards; ++i)
        set.AddSparePart({"S" + std::to_string(i + 1), "6204-2Z", "12.50",
                          Numbered("Bearing", i, tag), "P1/P2", "4", "2", "10"});
    return set;
}

}  // namespace zore::fuzz
