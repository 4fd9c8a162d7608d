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
#include <utility>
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

// The positions of the cards that `keep` accepts, ordered by their name
// byte by byte (unsigned bytes, case-sensitive); cards with equal names stay
// in list order. Every accepted card appears once.
template <class Card, class Keep>
RowList OrderByName(const StreamList<Card>& cards, std::string Card::*name, Keep keep) {
    std::vector<std::pair<std::string_view, std::uint32_t>> keyed;
    for (std::size_t i = 0; i < cards.size(); ++i)
        if (keep(cards[i])) keyed.emplace_back(cards[i].*name, static_cast<std::uint32_t>(i));
    // string_view compares as unsigned bytes; the position breaks ties, so
    // equal names keep their list order.
    std::sort(keyed.begin(), keyed.end());
    RowList rows;
    rows.reserve(keyed.size());
    for (const auto& entry : keyed) rows.push_back(entry.second);
    return rows;
}

// True when `text` contains `key` as a run of bytes; an empty key is
// contained nowhere.
inline bool ContainsKey(std::string_view text, std::string_view key) {
    return !key.empty() && text.find(key) != std::string_view::npos;
}

}  // namespace zore
