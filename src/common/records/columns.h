// The text columns of a card list: column c, row r is the c-th mirrored
// field of card r. The listings and the card dialogs read cards through
// them. A column reads its card list rather than keeping copies of the
// texts, so every column always has as many rows as there are cards and
// holds exactly their texts, whatever changed the list.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "common/files/stream_list.h"
#include "common/text/field_text.h"

namespace zore {

// `MirroredField(card, c)`, found by argument-dependent lookup beside each
// card type, names the field that column c mirrors.
template <class Card, std::size_t N>
class ColumnGroup {
  public:
    class Column {
      public:
        Column(const StreamList<Card>& cards, std::size_t index) : cards_(&cards), index_(index) {}
        std::size_t size() const { return cards_->size(); }
        bool empty() const { return cards_->empty(); }
        const FieldText& operator[](std::size_t row) const {
            return MirroredField((*cards_)[row], index_);
        }
        // The column's texts as strings, row by row.
        std::vector<std::string> Texts() const {
            std::vector<std::string> texts;
            texts.reserve(size());
            for (std::size_t row = 0; row < size(); ++row) texts.push_back((*this)[row].str());
            return texts;
        }

      private:
        const StreamList<Card>* cards_;
        std::size_t index_;
    };

    explicit ColumnGroup(const StreamList<Card>& cards) : cards_(&cards) {}
    static constexpr std::size_t size() { return N; }
    Column operator[](std::size_t index) const { return Column(*cards_, index); }

  private:
    const StreamList<Card>* cards_;
};

}  // namespace zore
