// Helpers shared by the listings of both programs: the column rules of the
// report text, and the order in which the cards of a listing appear.
//
// Report text is Windows-1252 bytes with CR LF line ends. Columns are made
// of spaces; a padding below one space is none, so a text longer than its
// field is written whole and pushes the rest of the line to the right.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/files/stream_list.h"

namespace zore {

inline constexpr std::string_view kLineEnd = "\r\n";
// The width of the line of hyphens under every text heading.
inline constexpr std::size_t kRuleWidth = 80;

// Appends `count` spaces; none when `count` is below 1.
void AppendSpaces(std::string& out, std::ptrdiff_t count);
// Appends `text`, then spaces up to `width` characters.
void AppendLeftAligned(std::string& out, std::string_view text, std::ptrdiff_t width);
// Appends spaces, then `text`, so that it ends at `width` characters.
void AppendRightAligned(std::string& out, std::string_view text, std::ptrdiff_t width);
// `left`, spaces, then `right`, so that `right` ends at `width` characters.
void AppendSpread(std::string& out, std::string_view left, std::string_view right,
                  std::ptrdiff_t width);
// Appends `line` and a line end.
void AppendLine(std::string& out, std::string_view line);
void EndLine(std::string& out);
// A card's field in a column of the text, right aligned to end `width`
// characters after the column before it.
template <class Card>
struct RightAlignedField {
    FieldText Card::*field;
    std::ptrdiff_t width;
};
template <class Card, std::size_t N>
void AppendRightAlignedFields(std::string& out, const Card& card,
                              const RightAlignedField<Card> (&fields)[N]) {
    for (const auto& f : fields) AppendRightAligned(out, card.*f.field, f.width);
}

// Appends the line of hyphens under a heading.
void AppendRule(std::string& out);

// A line under a heading's first line that explains a mark in the rows.
struct TextLegend {
    std::ptrdiff_t indent = 0;
    std::string_view text;  // none: an empty line
};

// The heading of a listing's text.
struct TextHeading {
    std::string_view title;
    std::string_view parameter;  // what is listed: an area, an item
    std::ptrdiff_t parameter_width;
    std::string_view date;
    TextLegend legend;
    std::string_view heads;  // the column heads
};
// Appends an empty line; the title, the parameter padded to its width,
// "Date: " and the date; the legend; the column heads and the rule.
void AppendHeading(std::string& out, const TextHeading& heading);

// Splits report text into its lines. A line ends at LF, with an optional CR
// before it; the line ends are not kept. Each line keeps at most
// `max_length` characters. An empty line keeps its place; text after the
// last line end makes one more line.
std::vector<std::string> SplitReportLines(std::string_view text, std::size_t max_length);

// Card positions of a listing, in listing order.
using RowList = std::vector<std::uint32_t>;

// A card's name as a sort key: the name's first eight bytes as one number,
// so that sorting seldom reads the names themselves (for a large data set
// nearly every read of a name is a cache miss).
struct NameKey {
    std::uint64_t prefix;
    std::uint32_t position;
};
std::uint64_t NamePrefix(std::string_view name);
// Sorts by prefix; keys with equal prefixes keep their order.
void SortByPrefix(std::vector<NameKey>& keys);

// The positions of the cards that `keep` accepts, ordered by their name
// byte by byte (unsigned bytes, case-sensitive); cards with equal names stay
// in list order. Every accepted card appears once.
template <class Card, class Keep>
RowList OrderByName(const StreamList<Card>& cards, FieldText Card::*name, Keep keep) {
    std::vector<NameKey> keys;
    for (std::size_t i = 0; i < cards.size(); ++i)
        if (keep(cards[i]))
            keys.push_back({NamePrefix(cards[i].*name), static_cast<std::uint32_t>(i)});
    SortByPrefix(keys);
    // Names alike in their first eight bytes are ordered by the whole name;
    // the sort is stable, so equal names stay in list order.
    auto by_name = [&](const NameKey& a, const NameKey& b) {
        return std::string_view(cards[a.position].*name) <
               std::string_view(cards[b.position].*name);
    };
    for (auto run = keys.begin(); run != keys.end();) {
        auto end = std::find_if(run, keys.end(),
                                [&](const NameKey& k) { return k.prefix != run->prefix; });
        if (end - run > 1) std::stable_sort(run, end, by_name);
        run = end;
    }
    RowList rows;
    rows.reserve(keys.size());
    for (const auto& key : keys) rows.push_back(key.position);
    return rows;
}

// Appends the lines of each card of `rows`, in listing order, as
// `append_card(text, position)` writes them. The cards are read in list
// order, as they lie in memory, and their lines put in place afterwards:
// a large data set, read in name order, would otherwise cost a cache miss
// for nearly every field.
template <class AppendCard>
void AppendCardsInListOrder(std::string& out, const RowList& rows, AppendCard append_card) {
    if (rows.empty()) return;
    const std::uint32_t last = *std::max_element(rows.begin(), rows.end());
    constexpr std::uint32_t kNotListed = ~std::uint32_t{0};
    std::vector<std::uint32_t> place(std::size_t{last} + 1, kNotListed);
    for (std::size_t k = 0; k < rows.size(); ++k) place[rows[k]] = static_cast<std::uint32_t>(k);
    std::string lines;
    lines.reserve(out.capacity() - out.size());
    std::vector<std::size_t> start(rows.size()), end(rows.size());
    for (std::uint32_t card = 0; card <= last; ++card) {
        if (place[card] == kNotListed) continue;
        start[place[card]] = lines.size();
        append_card(lines, card);
        end[place[card]] = lines.size();
    }
    for (std::size_t k = 0; k < rows.size(); ++k) out.append(lines, start[k], end[k] - start[k]);
}

// True when `text` contains `key` as a run of bytes; an empty key is
// contained nowhere.
inline bool ContainsKey(std::string_view text, std::string_view key) {
    return !key.empty() && text.find(key) != std::string_view::npos;
}

}  // namespace zore
