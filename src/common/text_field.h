// Describes one text field of a record: its stored name, its label in the
// card dialog and the most characters the dialog accepts. Record layouts are
// tables of these, read by the file code, the dialogs and the JSON dump.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zore {

template <class Record>
struct TextField {
    std::string_view name;
    std::string_view label;
    std::size_t width;
    std::string Record::*member;
};

// One column per mirrored field; row i belongs to card i.
using Column = std::vector<std::string>;

// How creating a card from entered texts updates its columns.
enum class ColumnEditMode { kAppend, kReplaceRow, kDeleteRow };

// Applies a card's mirrored texts to its columns under `mode`: append a row,
// replace row `row`, or remove row `row`. Returns false (and changes nothing)
// when `row` names no row.
template <std::size_t N>
bool UpdateColumns(std::array<Column, N>& columns, ColumnEditMode mode, std::size_t row,
                   const std::array<const std::string*, N>& texts) {
    if (mode != ColumnEditMode::kAppend && (columns[0].size() <= row)) return false;
    for (std::size_t c = 0; c < N; ++c) {
        switch (mode) {
            case ColumnEditMode::kAppend:
                columns[c].push_back(*texts[c]);
                break;
            case ColumnEditMode::kReplaceRow:
                columns[c][row] = *texts[c];
                break;
            case ColumnEditMode::kDeleteRow:
                columns[c].erase(columns[c].begin() + static_cast<std::ptrdiff_t>(row));
                break;
        }
    }
    return true;
}

}  // namespace zore
