/*
 * Reads, writes and converts the cards of a card set. Maintenance and repair cards share one
 * layout: area, item, then rows of four fields. One set of templates serves both card kinds, each
 * driven by its own row field table. The inventory card goes through ReadFields and WriteFields
 * directly.
 */
#include "maintenance/records.h"

#include "common/text/dates.h"

namespace zore::maint {

// Built on the first call from kMaintenanceTypeNumbers; every later caller gets the same table.
const TypeTable& MaintenanceTypes() {
    static const TypeTable table(kMaintenanceTypeNumbers);
    return table;
}

namespace {

// A column counts fields across all rows, so with four fields per row, column 9 is row 2, field 1:
// a maintenance card's interval or a repair card's problem.
template <class Card, class Row, std::size_t N>
const FieldText& RowField(const Card& card, const TextField<Row> (&fields)[N], std::size_t column) {
    return card.rows[column / N].*fields[column % N].member;
}

template <class Card, class Row, std::size_t N>
bool ReadRowCard(InStream& in, Card& card, const TextField<Row> (&fields)[N]) {
    // Maps a running text index to its field, in the order WriteRowCard writes: 0 is area, 1 is
    // item, and 7 lands in row 1, field 1.
    auto put = [&](std::size_t i, FieldText text) {
        FieldText& field = i == 0   ? card.area
                           : i == 1 ? card.item
                                    : card.rows[(i - 2) / N].*fields[(i - 2) % N].member;
        field = std::move(text);
    };
    if (in.ReadFieldTexts<Card::kTextCount>(put)) return true;
    // When the block read above returns false, the same texts are read one at a time in the same
    // order, and the stream's state gives the result.
    card.area = in.ReadFieldText();
    card.item = in.ReadFieldText();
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

namespace {

// Rewrites one date from the old format into the new one; a date the old
// format cannot read is left as it is.
void RewriteDate(FieldText& text, std::string_view old_mask, std::string_view new_mask) {
    if (text.empty()) return;
    DayNumber day = TextToDayNumber(old_mask, text);
    if (day == kNoDate) return;
    text = DayNumberToText(new_mask, day);
}

}  // namespace

void RewriteDates(MaintenanceCard& card, std::string_view old_mask, std::string_view new_mask) {
    for (MaintenanceAction& row : card.rows) {
        // A row without an action keeps its dates exactly as stored.
        if (row.action.empty()) continue;
        RewriteDate(row.last_date, old_mask, new_mask);
        RewriteDate(row.next_date, old_mask, new_mask);
    }
}

void RewriteDates(RepairCard& card, std::string_view old_mask, std::string_view new_mask) {
    for (RepairRow& row : card.rows)
        if (!row.date.empty()) RewriteDate(row.date, old_mask, new_mask);
}

const FieldText& MirroredField(const MaintenanceCard& card, std::size_t column) {
    return RowField(card, kMaintenanceActionFields, column);
}
const FieldText& MirroredField(const RepairCard& card, std::size_t column) {
    return RowField(card, kRepairRowFields, column);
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
