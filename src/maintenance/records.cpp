#include "maintenance/records.h"

namespace zore::maint {

const TypeTable& MaintenanceTypes() {
    static const TypeTable table(kMaintenanceTypeNumbers);
    return table;
}

namespace {

template <class Card, class Row, std::size_t N>
std::array<const std::string*, kRowColumnCount> RowTexts(const Card& card,
                                                         const TextField<Row> (&fields)[N]) {
    std::array<const std::string*, kRowColumnCount> texts{};
    for (std::size_t k = 0; k < kCardRows; ++k)
        for (std::size_t f = 0; f < N; ++f)
            texts[RowColumn(k, f)] = &(card.rows[k].*fields[f].member);
    return texts;
}

template <class Card, class Row, std::size_t N>
bool ReadRowCard(InStream& in, Card& card, const TextField<Row> (&fields)[N]) {
    card.area = in.ReadText();
    card.item = in.ReadText();
    for (auto& row : card.rows) ReadFields(in, row, fields);
    return in.ok();
}

template <class Card, class Row, std::size_t N>
void WriteRowCard(OutStream& out, const Card& card, const TextField<Row> (&fields)[N]) {
    out.WriteText(card.area);
    out.WriteText(card.item);
    for (const auto& row : card.rows) WriteFields(out, row, fields);
}

}  // namespace

std::array<const std::string*, kRowColumnCount> MirroredFields(const MaintenanceCard& card) {
    return RowTexts(card, kMaintenanceActionFields);
}
std::array<const std::string*, kRowColumnCount> MirroredFields(const RepairCard& card) {
    return RowTexts(card, kRepairRowFields);
}

bool ReadCardBody(InStream& in, InventoryCard& card) {
    return ReadFields(in, card, kInventoryFields);
}
bool ReadCardBody(InStream& in, MaintenanceCard& card) {
    return ReadRowCard(in, card, kMaintenanceActionFields);
}
bool ReadCardBody(InStream& in, RepairCard& card) {
    return ReadRowCard(in, card, kRepairRowFields);
}

void WriteCardBody(OutStream& out, const InventoryCard& card) {
    WriteFields(out, card, kInventoryFields);
}
void WriteCardBody(OutStream& out, const MaintenanceCard& card) {
    WriteRowCard(out, card, kMaintenanceActionFields);
}
void WriteCardBody(OutStream& out, const RepairCard& card) {
    WriteRowCard(out, card, kRepairRowFields);
}

}  // namespace zore::maint
