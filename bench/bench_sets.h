// The largest data sets the format allows, every field as long as its
// dialog accepts: 16,380 card sets, and 16,380 spare cards.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

#include "bench_texts.h"
#include "common/text/dates.h"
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

// A set whose every maintenance row is due on `today`: next dates from a
// month ago to today, the card sets spread over `areas` areas.
inline maint::DataSet DueMaintenanceSet(std::size_t card_sets, std::size_t areas, DayNumber today) {
    maint::DataSet set;
    set.FillDefaults();
    for (std::size_t a = 0; a < areas; ++a) set.AddArea("Area " + std::to_string(a));
    for (std::size_t i = 0; i < card_sets; ++i) {
        const std::string area = "Area " + std::to_string(i % areas);
        const std::string item = Filled(35, i * 7919 % card_sets);
        maint::MaintenanceCard jobs{.area = area, .item = item};
        for (std::size_t k = 0; k < maint::kCardRows; ++k) {
            const auto next = today - static_cast<DayNumber>((i + k) % 31);
            jobs.rows[k] = {.action = Filled(22, i + k),
                            .interval_days = std::to_string(30 + k),
                            .last_date = DayNumberToText("dd/mm/yy", next - 30),
                            .next_date = DayNumberToText("dd/mm/yy", next)};
        }
        if (set.AddCardSet({.area = area, .item = item, .inventory_code = Filled(10, i)}, jobs,
                           {.area = area, .item = item}) != AddResult::kAdded)
            throw std::runtime_error("card lists full too early");
    }
    return set;
}

}  // namespace zore::bench
