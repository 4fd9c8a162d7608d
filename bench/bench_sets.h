// The largest data sets the format allows, every field as long as its
// dialog accepts: 16,380 card sets, and 16,380 spare cards.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

#include "bench_texts.h"
#include "maintenance/data_set.h"
#include "spare_parts/data_set.h"

namespace zore::bench {

template <class Record, std::size_t N>
void FillFields(Record& record, const TextField<Record> (&fields)[N], std::size_t seed) {
    for (const auto& f : fields) record.*f.member = Filled(f.width, seed++);
}

// Area and item of the maintenance and repair cards take the inventory
// card's widths.
template <class Card, class Row, std::size_t N>
Card FilledRowCard(const TextField<Row> (&fields)[N], std::size_t seed) {
    Card card;
    card.area = Filled(kInventoryFields[kInvArea].width, seed);
    card.item = Filled(kInventoryFields[kInvItem].width, seed);
    for (auto& row : card.rows) FillFields(row, fields, seed += N);
    return card;
}

inline maint::DataSet LargestMaintenanceSet() {
    maint::DataSet set;
    set.FillDefaults();
    for (std::size_t i = 0; i < kMaxListItems; ++i) {
        InventoryCard inventory;
        FillFields(inventory, kInventoryFields, i);
        auto result = set.AddCardSet(
            inventory, FilledRowCard<maint::MaintenanceCard>(maint::kMaintenanceActionFields, i),
            FilledRowCard<maint::RepairCard>(maint::kRepairRowFields, i));
        if (result != AddResult::kAdded) throw std::runtime_error("card list full too early");
    }
    return set;
}

inline std::string LargestSpareFile() {
    spare::DataSet set;
    for (std::size_t i = 0; i < kMaxListItems; ++i) {
        spare::SparePartCard card;
        FillFields(card, spare::kSparePartFields, i);
        if (set.AddSparePart(card) != AddResult::kAdded)
            throw std::runtime_error("spare list full too early");
    }
    return set.EncodeSparePartFile();
}

}  // namespace zore::bench
