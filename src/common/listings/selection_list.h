// The entries of a selection list built from cards: every card that belongs
// to the list appears once, so that choosing an entry reaches exactly that
// card, even when several cards share a name.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "common/files/stream_list.h"
#include "common/listings/listing_text.h"

namespace zore {

struct SelectionList {
    std::vector<std::string> entries;  // what the list box shows, in order
    std::vector<std::size_t> cards;    // the card behind each entry
    bool empty() const { return entries.empty(); }
    std::size_t size() const { return entries.size(); }
};

// The entry text of a name that several cards of one list share.
std::string EntryWithCode(std::string_view name, std::string_view code);

// The cards that `keep` accepts, ordered by `name` byte by byte (equal names
// in list order). An entry whose name occurs more than once in the list
// shows the card's `code` after the name, so the user can tell them apart.
template <class Card, class Keep>
SelectionList SelectCards(const StreamList<Card>& cards, FieldText Card::*name,
                          FieldText Card::*code, Keep keep) {
    RowList rows = OrderByName(cards, name, keep);
    auto name_at = [&](std::size_t i) -> const FieldText& { return cards[rows[i]].*name; };
    SelectionList list;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        bool shared = (i > 0 && name_at(i - 1) == name_at(i)) ||
                      (i + 1 < rows.size() && name_at(i + 1) == name_at(i));
        const Card& card = cards[rows[i]];
        list.entries.push_back(shared ? EntryWithCode(card.*name, card.*code) : (card.*name).str());
        list.cards.push_back(rows[i]);
    }
    return list;
}

}  // namespace zore
