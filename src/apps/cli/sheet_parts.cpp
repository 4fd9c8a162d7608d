/*
 * Lists, for one inventory code, the spare parts whose cards name that code in their use, as the
 * part rows job sheets print, read from a spare-parts data set held by reference.
 */
#include "cli/sheet_parts.h"

#include "common/listings/listing_text.h"

namespace zore::cli {

// Picks the matching cards in the order OrderByName gives by item and copies four text fields of
// each, so an empty result means no card names the code.
std::vector<maint::SheetPart> SpareCardParts::PartsOf(std::string_view inventory_code) const {
    const StreamList<spare::SparePartCard>& cards = data_.spare_parts();
    const RowList rows = OrderByName(
        cards, &spare::SparePartCard::item,
        [&](const spare::SparePartCard& card) { return ContainsKey(card.use, inventory_code); });
    std::vector<maint::SheetPart> parts;
    parts.reserve(rows.size());
    for (std::uint32_t row : rows) {
        const spare::SparePartCard& card = cards[row];
        parts.push_back(
            {card.part_code.str(), card.item.str(), card.in_stock.str(), card.order_at.str()});
    }
    return parts;
}

}  // namespace zore::cli
