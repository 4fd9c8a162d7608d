/*
 * Builds the row lists of the four listings, the order-due rule, and the report text and window
 * lines made from those rows. ListingModel keeps its lists in a cache keyed by the data set's
 * version, so a list is built on its first request and reused until the data set changes. Rows
 * dispatches through the rows function of each kind's entry in kListingKinds, and those functions
 * are the four free functions here. Report text is written only for kinds that have a file
 * pattern, while ScreenLines joins the chosen kinds' rows in body order.
 */
#include "spare_parts/listings.h"

#include <algorithm>

#include "common/program/file_commands.h"
#include "common/text/decimal.h"
#include "spare_parts/strings.h"

namespace zore::spare {

// --- The model ---------------------------------------------------------------

const RowList& ListingModel::AllSpareParts() {
    // The reference points into the entry for the current data version, so assigning to it fills
    // the cache, and a later call in the same version returns the stored list.
    std::optional<RowList>& all = Current().all_spare_parts;
    if (!all)
        all = OrderByName(data_.spare_parts(), &SparePartCard::item,
                          [](const SparePartCard&) { return true; });
    return *all;
}

const RowList& ListingModel::SparesOfEquipment(std::string_view equipment_code) {
    // One list is kept per equipment code within the current version; the lambda builds the list
    // that RowsFor stores under this code.
    return RowsFor(Current().spares_of_equipment, equipment_code, [&] {
        return OrderByName(
            data_.spare_parts(), &SparePartCard::item,
            [&](const SparePartCard& card) { return ContainsKey(card.use, equipment_code); });
    });
}

const RowList& ListingModel::EquipmentOfArea(std::string_view area) {
    return RowsFor(Current().equipment_of_area, area, [&] {
        return OrderByName(data_.inventory(), &InventoryCard::item,
                           [&](const InventoryCard& card) { return card.area == area; });
    });
}

const RowList& ListingModel::EquipmentUsingPart(std::string_view part_use) {
    return RowsFor(Current().equipment_using_part, part_use, [&] {
        return OrderByName(data_.inventory(), &InventoryCard::item, [&](const InventoryCard& card) {
            // This is the reverse of SparesOfEquipment: each inventory card's code is searched for
            // in the one part's use text.
            return ContainsKey(part_use, card.inventory_code);
        });
    });
}

const RowList& ListingModel::Rows(ListingKind kind, const ListingParameters& parameters) {
    // The kind's table entry selects which of the four model lists is returned.
    return InfoOf(kind).rows(*this, parameters);
}

const RowList& AllSparePartsRows(ListingModel& model, const ListingParameters&) {
    return model.AllSpareParts();
}

const RowList& SparesOfEquipmentRows(ListingModel& model, const ListingParameters& parameters) {
    return model.SparesOfEquipment(parameters.equipment_code);
}

const RowList& EquipmentOfAreaRows(ListingModel& model, const ListingParameters& parameters) {
    return model.EquipmentOfArea(parameters.area);
}

const RowList& EquipmentUsingPartRows(ListingModel& model, const ListingParameters& parameters) {
    return model.EquipmentUsingPart(parameters.part_use);
}

// --- Rules -------------------------------------------------------------------

bool OrderDue(std::string_view in_stock, std::string_view order_at) {
    const std::optional<Decimal> stock = ReadDecimal(in_stock);
    const std::optional<Decimal> level = ReadDecimal(order_at);
    // Both texts must read as numbers, and equality counts as due. A stock of 5 with a level of 5
    // gives Compare 0, so the part is due; a stock of "N.A." reads as no value, so it is not.
    return stock && level && Compare(*stock, *level) <= 0;
}

// --- Report text -------------------------------------------------------------

namespace {

constexpr TextLegend kOrderLegend{63, "* = Order due"};
constexpr std::string_view kSpareHeads =
    "Item                                         Code  Part No. In stock Order at";
// Row fields: the code ends in column 49, then fields of fixed width.
constexpr std::ptrdiff_t kItemAndCodeWidth = 49;
// The part number and the stock are right aligned in 11 and 8 columns after the item and code
// block of 49 columns.
constexpr RightAlignedField<SparePartCard> kCodeAndStock[] = {
    {&SparePartCard::part_code, 11},
    {&SparePartCard::in_stock, 8},
};
// The order level, or the due mark and the order level, in 8 columns.
constexpr std::ptrdiff_t kOrderAtWidth = 8;
constexpr std::string_view kDueMark = " *";
// Room made up front for the line of a spare part with full fields.
constexpr std::size_t kSpareLineBytes = 82;

std::string_view TextParameter(const ListingKindInfo& info, const ListingParameters& parameters) {
    // A kind with no parameter member, such as all spare parts, gets an empty parameter in its
    // heading.
    return info.parameter ? std::string_view(parameters.*info.parameter) : std::string_view{};
}

void AppendKindHeading(std::string& out, const ListingKindInfo& info, std::string_view parameter,
                       std::string_view date) {
    AppendHeading(
        out, {info.text_title, parameter, info.parameter_width, date, kOrderLegend, kSpareHeads});
}

void AppendSparePartLine(std::string& out, const SparePartCard& card) {
    AppendSpread(out, card.item, card.inventory_code, kItemAndCodeWidth);
    AppendRightAlignedFields(out, card, kCodeAndStock);
    // The two-character mark takes part of the eight columns, so the level is aligned in the
    // remaining 6 and the line keeps its width. For example, a due level of "10" becomes " *"
    // followed by "    10".
    if (OrderDue(card.in_stock, card.order_at)) {
        out += kDueMark;
        AppendRightAligned(out, card.order_at, kOrderAtWidth - std::ssize(kDueMark));
    } else {
        AppendRightAligned(out, card.order_at, kOrderAtWidth);
    }
    EndLine(out);
}

void AppendSparePartLines(std::string& out, const DataSet& data, const RowList& rows) {
    // Reserving room for every row up front avoids growing the string line by line.
    out.reserve(out.size() + rows.size() * kSpareLineBytes);
    // Each row gives the position of a spare card, in listing order.
    AppendCardsInListOrder(out, rows, [&](std::string& lines, std::uint32_t i) {
        AppendSparePartLine(lines, data.spare_parts()[i]);
    });
}

}  // namespace

std::string ReportText(ListingModel& model, KindFlags kinds, const ListingParameters& parameters,
                       DayNumber today) {
    const std::string date = DayNumberToText(model.data().date_mask(), today);
    std::string out;
    // There are two passes: first every heading of the chosen text kinds, then every body, both in
    // the enumeration order of kListingKinds.
    for (const auto& info : kListingKinds)
        if (HasText(info) && kinds.test(FlagOf(info.kind)))
            AppendKindHeading(out, info, TextParameter(info, parameters), date);
    for (const auto& info : kListingKinds)
        if (HasText(info) && kinds.test(FlagOf(info.kind)))
            AppendSparePartLines(out, model.data(), model.Rows(info.kind, parameters));
    return out;
}

std::string ReportTextOfRows(const DataSet& data, ListingKind kind,
                             const ListingParameters& parameters, const RowList& rows,
                             DayNumber today) {
    std::string out;
    const ListingKindInfo& info = InfoOf(kind);
    // A kind with no text gives an empty string and no heading.
    if (!HasText(info)) return out;
    AppendKindHeading(out, info, TextParameter(info, parameters),
                      DayNumberToText(data.date_mask(), today));
    AppendSparePartLines(out, data, rows);
    return out;
}

ReportOutcome PrintOrFileListing(Port& port, ListingModel& model, ListingKind kind,
                                 const ListingParameters& parameters, ReportTarget target,
                                 const std::string& temp_path) {
    const ListingKindInfo& info = InfoOf(kind);
    // This check comes first, so nothing is written or printed for a kind without text.
    if (!HasText(info)) return ReportOutcome::kFailed;
    // FlagsOf(kind) selects only this kind, so the text has one heading and its rows.
    const std::string text = ReportText(model, FlagsOf(kind), parameters, Today());
    return zore::PrintOrFileListing(
        port, text,
        {target, info.pattern, MessageFromTable(kStrings, kFileExists), temp_path,
         StartPathFor(model.data(), ""), model.data().data_set_path()});
}

// --- Report window lines -------------------------------------------------------

std::vector<ScreenLine> ScreenLines(ListingModel& model, KindFlags kinds,
                                    const ListingParameters& parameters) {
    std::vector<ScreenLine> lines;
    // Body order differs from both the enumeration and the header order.
    for (ListingKind kind : kBodyOrder) {
        if (!kinds.test(FlagOf(kind))) continue;
        const RowList& rows = model.Rows(kind, parameters);
        lines.reserve(lines.size() + rows.size());
        // A line records only its kind and card position, and cells read the card from the data
        // set when drawn.
        for (std::uint32_t i : rows) lines.push_back({kind, i});
    }
    return lines;
}

std::string_view OrderDueCell(const DataSet& data, const ScreenLine& line, std::string&) {
    const SparePartCard& card = data.spare_parts()[line.card];
    // The cell is "*" for a due card and empty otherwise; the scratch string goes unused because
    // the result is a literal.
    return OrderDue(card.in_stock, card.order_at) ? "*" : "";
}

}  // namespace zore::spare
