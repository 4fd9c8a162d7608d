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

#include "common/stream_list.h"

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
// Appends the line of hyphens under a heading.
void AppendRule(std::string& out);

// Splits report text into its lines. A line ends at LF, with an optional CR
// before it; the line ends are not kept. Each line keeps at most
// `max_length` characters. An empty line keeps its place; text after the
// last line end makes one more line.
std::vector<std::string> SplitReportLines(std::string_view text, std::size_t max_length);

// Card positions of a listing, in listing order.
using RowList = std::vector<std::uint32_t>;

// A name as a sort key: its first eight bytes as one number, so that most
// comparisons need not read the name itself (which, for a large data set,
// is a cache miss each time).
struct NameKey {
    std::uint64_t prefix;
    std::string_view name;
    std::uint32_t position;

    explicit NameKey(std::string_view text, std::uint32_t pos)
        : prefix(0), name(text), position(pos) {
        for (std::size_t i = 0; i < 8; ++i)
            prefix = prefix << 8 | (i < text.size() ? static_cast<unsigned char>(text[i]) : 0u);
    }
    // Byte order of the names (string_view compares unsigned bytes), then
    // list order.
    friend bool operator<(const NameKey& a, const NameKey& b) {
        if (a.prefix != b.prefix) return a.prefix < b.prefix;
        if (int c = a.name.compare(b.name)) return c < 0;
        return a.position < b.position;
    }
};

// The positions of the cards that `keep` accepts, ordered by their name
// byte by byte (unsigned bytes, case-sensitive); cards with equal names stay
// in list order. Every accepted card appears once.
template <class Card, class Keep>
RowList OrderByName(const StreamList<Card>& cards, std::string Card::*name, Keep keep) {
    std::vector<NameKey> keys;
    for (std::size_t i = 0; i < cards.size(); ++i)
        if (keep(cards[i])) keys.emplace_back(cards[i].*name, static_cast<std::uint32_t>(i));
    std::sort(keys.begin(), keys.end());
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
