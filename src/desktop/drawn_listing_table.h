// The table of a listing read from what its windows draw: the header's
// last line of texts gives the column heads, the body's lines the rows.
// It serves every report view as it is, whatever program draws it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "common/listings/listing_table.h"
#include "common/program/port.h"

namespace zore::desktop {

// One text a window draws: its anchor x (left edge, right edge or centre,
// as `align` says), the top of its line, and the text.
struct DrawnText {
    int x = 0;
    int y = 0;
    TextAlign align = TextAlign::kLeft;
    std::string text;
    friend bool operator==(const DrawnText&, const DrawnText&) = default;
};

// The listing as a table, worked out from the texts of its header and
// body:
// - a body line of one text at the item's place (the left edge of the
//   first head) names the item of the lines below it, and a line of a
//   label ending in ':' and one text ("Area:" and the area) names what the
//   label says; both become columns of their own, repeated on every row
//   they stand over; an item without lines of its own makes a row alone;
// - every other line with text is a row; its texts fall into columns by
//   where they are anchored, texts anchored a few pixels apart sharing a
//   column;
// - a column is headed by the head that stands over it (a left-aligned
//   column by the last head starting at most a little right of it, a
//   right-aligned one by the last head starting before its right edge),
//   each head over one column only, the nearest.
class DrawnListingTable : public ListingTable {
  public:
    DrawnListingTable() = default;
    DrawnListingTable(const std::vector<DrawnText>& header, const std::vector<DrawnText>& body);

    std::string Caption() const override { return caption_; }
    std::size_t ColumnCount() const override { return headings_.size(); }
    std::string Heading(std::size_t column) const override { return headings_[column]; }
    std::size_t RowCount() const override { return rows_.size(); }
    std::string Cell(std::size_t row, std::size_t column) const override {
        return rows_[row].cells[column];
    }
    int RowTop(std::size_t row) const override { return rows_[row].top; }

    friend bool operator==(const DrawnListingTable& a, const DrawnListingTable& b) {
        return a.caption_ == b.caption_ && a.headings_ == b.headings_ && a.rows_ == b.rows_;
    }

  private:
    struct Row {
        int top = 0;
        std::vector<std::string> cells;
        friend bool operator==(const Row&, const Row&) = default;
    };
    std::string caption_;
    std::vector<std::string> headings_;
    std::vector<Row> rows_;
};

// The texts `paint` draws on a canvas, in the order drawn.
std::vector<DrawnText> DrawnTexts(const std::function<void(Canvas&)>& paint);

// The table of what `view` shows now: its header and its whole body.
DrawnListingTable TableOfView(ReportView& view);

}  // namespace zore::desktop
