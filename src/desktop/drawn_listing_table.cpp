#include "desktop/drawn_listing_table.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <map>
#include <optional>

namespace zore::desktop {
namespace {

// Texts anchored this close together stand in one column ("No problems on
// record" a few pixels right of the problems).
constexpr int kSameColumn = 6;
// A left-aligned text may start this far left of its head.
constexpr int kHeadReach = 15;

class TextRecorder : public TextCanvas {
  public:
    std::vector<DrawnText> texts;
    void DrawText(int x, int y, std::string_view text, TextAlign align, int) override {
        texts.push_back({x, y, align, std::string(text)});
    }
};

using Line = std::vector<DrawnText>;

// The texts by line, top to bottom, each line's texts left to right.
std::map<int, Line> Lines(const std::vector<DrawnText>& texts) {
    std::map<int, Line> lines;
    for (const DrawnText& text : texts) lines[text.y].push_back(text);
    for (auto& [y, line] : lines)
        std::stable_sort(line.begin(), line.end(),
                         [](const DrawnText& a, const DrawnText& b) { return a.x < b.x; });
    return lines;
}

std::string Joined(const Line& line) {
    std::string joined;
    for (const DrawnText& text : line) {
        if (!joined.empty()) joined += ' ';
        joined += text.text;
    }
    return joined;
}

// "Area:" and the area: what the label names, and its value.
std::optional<std::string> LabelOf(const Line& line) {
    if (line.size() != 2 || line[0].align != TextAlign::kLeft) return std::nullopt;
    const std::string& label = line[0].text;
    if (label.size() < 2 || label.back() != ':') return std::nullopt;
    return label.substr(0, label.size() - 1);
}

struct Column {
    TextAlign align;
    int x;      // the leftmost anchor of its texts
    int max_x;  // the rightmost
};

// The column of a text among `columns`, made or widened as it needs.
std::size_t TakeColumn(std::vector<Column>& columns, const DrawnText& text) {
    for (std::size_t c = 0; c < columns.size(); ++c) {
        Column& column = columns[c];
        if (column.align == text.align && text.x >= column.x - kSameColumn &&
            text.x <= column.max_x + kSameColumn) {
            column.x = std::min(column.x, text.x);
            column.max_x = std::max(column.max_x, text.x);
            return c;
        }
    }
    columns.push_back({text.align, text.x, text.x});
    return columns.size() - 1;
}

// The column that took a text.
std::size_t ColumnOf(const std::vector<Column>& columns, const DrawnText& text) {
    std::size_t c = 0;
    while (c + 1 < columns.size() && !(columns[c].align == text.align && text.x >= columns[c].x &&
                                       text.x <= columns[c].max_x))
        ++c;
    return c;
}

// The head over a column and how far from it, if any.
std::optional<std::pair<std::size_t, int>> HeadOver(const Column& column, const Line& heads) {
    std::optional<std::pair<std::size_t, int>> over;
    for (std::size_t h = 0; h < heads.size(); ++h) {
        const int x = heads[h].x;
        const bool reaches =
            column.align == TextAlign::kRight ? x < column.x : x <= column.x + kHeadReach;
        if (reaches) over = std::pair(h, std::abs(column.x - x));
    }
    return over;
}

}  // namespace

DrawnListingTable::DrawnListingTable(const std::vector<DrawnText>& header,
                                     const std::vector<DrawnText>& body) {
    const std::map<int, Line> header_lines = Lines(header);
    Line heads;
    if (!header_lines.empty()) {
        caption_ = Joined(header_lines.begin()->second);
        if (header_lines.size() > 1) heads = header_lines.rbegin()->second;
    }
    const std::map<int, Line> lines = Lines(body);
    int item_x = heads.empty() ? std::numeric_limits<int>::max() : heads.front().x;
    if (heads.empty())
        for (const DrawnText& text : body) item_x = std::min(item_x, text.x);

    // Where each line stands: a context line names an area or an item, the
    // others are rows.
    struct Context {
        std::string name;
        std::string value;
    };
    std::vector<Context> contexts;
    auto context = [&contexts](const std::string& name) -> Context& {
        for (Context& c : contexts)
            if (c.name == name) return c;
        return contexts.emplace_back(Context{name, {}});
    };
    const std::string item_name = heads.empty() ? std::string() : heads.front().text;
    // Items stand apart when some line is not one text at the item's place.
    const bool has_rows_apart = std::any_of(lines.begin(), lines.end(), [&](const auto& line) {
        const Line& texts = line.second;
        return !LabelOf(texts) && (texts.size() > 1 || texts[0].x != item_x);
    });
    auto is_item_line = [&](const Line& line) {
        return has_rows_apart && line.size() == 1 && line[0].align == TextAlign::kLeft &&
               line[0].x == item_x;
    };

    // First pass: the columns.
    for (const auto& [y, line] : lines) {
        if (std::optional<std::string> label = LabelOf(line))
            context(*label);
        else if (is_item_line(line))
            context(item_name);
    }
    std::vector<Column> columns;
    for (const auto& [y, line] : lines) {
        if (LabelOf(line) || is_item_line(line)) continue;
        for (const DrawnText& text : line) TakeColumn(columns, text);
    }
    std::vector<std::size_t> order(columns.size());
    for (std::size_t c = 0; c < order.size(); ++c) order[c] = c;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return columns[a].x < columns[b].x; });
    std::vector<std::size_t> place(columns.size());
    for (std::size_t i = 0; i < order.size(); ++i) place[order[i]] = i;

    // The headings: the contexts' names, then each head over its nearest
    // column; the item's head belongs to the item's column when there is one.
    for (const Context& c : contexts) headings_.push_back(c.name);
    std::vector<std::optional<std::pair<std::size_t, int>>> over(columns.size());
    for (std::size_t c = 0; c < columns.size(); ++c) over[c] = HeadOver(columns[c], heads);
    const bool item_column = std::any_of(contexts.begin(), contexts.end(), [&](const Context& c) {
        return !heads.empty() && c.name == item_name;
    });
    std::vector<std::string> column_headings(columns.size());
    for (std::size_t c = 0; c < columns.size(); ++c) {
        if (!over[c] || (item_column && over[c]->first == 0)) continue;
        bool nearest = true;
        for (std::size_t other = 0; other < columns.size(); ++other)
            if (other != c && over[other] && over[other]->first == over[c]->first &&
                (over[other]->second < over[c]->second ||
                 (over[other]->second == over[c]->second && other < c)))
                nearest = false;
        if (nearest) column_headings[place[c]] = heads[over[c]->first].text;
    }
    headings_.insert(headings_.end(), column_headings.begin(), column_headings.end());

    // Second pass: the rows, each under the contexts above it. An item
    // without rows of its own still makes a row, of the item alone.
    std::optional<int> item_alone;
    auto add_row = [&](int top, const Line& line) {
        Row row{top, {}};
        for (const Context& c : contexts) row.cells.push_back(c.value);
        row.cells.resize(headings_.size());
        for (const DrawnText& text : line)
            row.cells[contexts.size() + place[ColumnOf(columns, text)]] = text.text;
        rows_.push_back(std::move(row));
        item_alone.reset();
    };
    auto end_item = [&] {
        if (item_alone) add_row(*item_alone, {});
    };
    for (const auto& [y, line] : lines) {
        if (std::optional<std::string> label = LabelOf(line)) {
            end_item();
            context(*label).value = line[1].text;
            // A new area starts its items afresh.
            for (Context& c : contexts)
                if (c.name == item_name) c.value.clear();
        } else if (is_item_line(line)) {
            end_item();
            context(item_name).value = line[0].text;
            item_alone = y;
        } else {
            add_row(y, line);
        }
    }
    end_item();
}

std::vector<DrawnText> DrawnTexts(const std::function<void(Canvas&)>& paint) {
    TextRecorder recorder;
    paint(recorder);
    return std::move(recorder.texts);
}

DrawnListingTable TableOfView(ReportView& view) {
    const std::vector<DrawnText> header =
        DrawnTexts([&view](Canvas& canvas) { view.PaintHeader(canvas); });
    const std::vector<DrawnText> body =
        DrawnTexts([&view](Canvas& canvas) { view.PaintBody(canvas, 0, view.BodyHeight()); });
    return DrawnListingTable(header, body);
}

}  // namespace zore::desktop
