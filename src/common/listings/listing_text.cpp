/*
 * Writes listing report text as space-padded columns with CR LF line ends, splits such text back
 * into lines, and gives the first pass of a name ordering. The padding helpers all end in
 * AppendSpaces, which writes nothing for a count below one, so an overlong text is kept whole.
 * AppendHeading builds a whole heading from the same helpers. NamePrefix and SortByPrefix order
 * cards by their first eight name bytes, and callers refine runs with equal prefixes.
 */
#include "common/listings/listing_text.h"

#include <array>

namespace zore {

void AppendSpaces(std::string& out, std::ptrdiff_t count) {
    if (count > 0) out.append(static_cast<std::size_t>(count), ' ');
}

void AppendLeftAligned(std::string& out, std::string_view text, std::ptrdiff_t width) {
    out += text;
    // Example: text "Area" (4 bytes) in width 10 gets 6 spaces; a 12-byte text in width 10 gets
    // none, since the count is -2.
    AppendSpaces(out, width - static_cast<std::ptrdiff_t>(text.size()));
}

void AppendRightAligned(std::string& out, std::string_view text, std::ptrdiff_t width) {
    AppendSpaces(out, width - static_cast<std::ptrdiff_t>(text.size()));
    out += text;
}

void AppendSpread(std::string& out, std::string_view left, std::string_view right,
                  std::ptrdiff_t width) {
    out += left;
    // `right` ends `width` characters after the start of `left`: "Total" and "12" in width 10 give
    // "Total", 3 spaces, then "12".
    AppendRightAligned(out, right, width - static_cast<std::ptrdiff_t>(left.size()));
}

void AppendLine(std::string& out, std::string_view line) {
    out += line;
    EndLine(out);
}

void EndLine(std::string& out) {
    out += kLineEnd;
}

void AppendRule(std::string& out) {
    out.append(kRuleWidth, '-');
    EndLine(out);
}

void AppendHeading(std::string& out, const TextHeading& heading) {
    constexpr std::string_view kDateLabel = "Date: ";
    EndLine(out);
    out += heading.title;
    AppendLeftAligned(out, heading.parameter, heading.parameter_width);
    out += kDateLabel;
    AppendLine(out, heading.date);
    // The indent is written only for a legend with text, so an empty legend leaves a truly empty
    // line.
    if (!heading.legend.text.empty()) AppendSpaces(out, heading.legend.indent);
    AppendLine(out, heading.legend.text);
    AppendLine(out, heading.heads);
    AppendRule(out);
}

std::vector<std::string> SplitReportLines(std::string_view text, std::size_t max_length) {
    std::vector<std::string> lines;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // Text after the last LF becomes one more line; a final LF leaves the text empty and ends
        // the loop with no extra empty line.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        // A CR is removed only before an LF, so a CR at the very end of the text stays in the last
        // line.
        if (end != std::string_view::npos && !line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.emplace_back(line.substr(0, max_length));
    }
    return lines;
}

std::uint64_t NamePrefix(std::string_view name) {
    std::uint64_t prefix = 0;
    for (std::size_t i = 0; i < 8; ++i)
        prefix = prefix << 8 | (i < name.size() ? static_cast<unsigned char>(name[i]) : 0u);
    return prefix;
}

// A radix sort, one byte at a time from the last: it needs no comparisons,
// and each pass keeps the order of the one before.
void SortByPrefix(std::vector<NameKey>& keys) {
    std::vector<NameKey> sorted(keys.size());
    for (int shift = 0; shift < 64; shift += 8) {
        // start[b + 1] counts the keys whose byte is b; after the running sum, start[b] is the
        // first slot for byte b.
        std::array<std::size_t, 257> start{};
        for (const auto& k : keys) ++start[((k.prefix >> shift) & 0xFF) + 1];
        // A byte that all keys share leaves their order as it is.
        if (std::any_of(start.begin(), start.end(),
                        [&](std::size_t n) { return n == keys.size(); }))
            continue;
        for (std::size_t b = 1; b < start.size(); ++b) start[b] += start[b - 1];
        for (const auto& k : keys) sorted[start[(k.prefix >> shift) & 0xFF]++] = k;
        // The pass's output becomes the next pass's input; every slot of `sorted` is written again
        // in each pass, so the old contents left there do not matter.
        keys.swap(sorted);
    }
}

}  // namespace zore
