// A listing window's content as a table, for assistive technology: one row
// per listing row of a card, with the card's area and item repeated in
// their columns where the window shows them once, every row of the listing
// whether shown or scrolled away. Texts are Windows-1252, as drawn.
#pragma once

#include <cstddef>
#include <string>

namespace zore {

class ListingTable {
  public:
    virtual ~ListingTable() = default;
    // The listing's title line (title, area, date).
    virtual std::string Caption() const = 0;
    virtual std::size_t ColumnCount() const = 0;
    // A column's heading; empty where the window shows none.
    virtual std::string Heading(std::size_t column) const = 0;
    virtual std::size_t RowCount() const = 0;
    virtual std::string Cell(std::size_t row, std::size_t column) const = 0;
    // The top of the row's line in the body window's scrolled coordinates.
    virtual int RowTop(std::size_t row) const = 0;
};

}  // namespace zore
