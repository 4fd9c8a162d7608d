/*
 * Implements the check list as a table model and a tree view over it. The model keeps each entry
 * as one raw text, splits it into cells only when a cell is asked for, and holds one byte per row
 * for its check. The view measures only a few candidate cells per column, chosen by LongestCells,
 * to size its columns, and it turns Space into checking the chosen rows. Every change of checks
 * goes through setData, SetChecked or SetAllChecked, and each reports the changed span of column 0
 * so the boxes repaint.
 */
#include "desktop/check_list.h"

#include <algorithm>
#include <map>

#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>

#include "common/program/port.h"
#include "desktop/qt_text.h"

namespace zore::desktop {
namespace {

// Calls `cell(column, text)` for each cell of an entry.
template <class Cell>
void ForEachCell(std::string_view entry, Cell&& cell) {
    // An entry with no separator yields one cell, column 0. One with a separator yields cells 0
    // and 1, and a trailing separator yields an empty last cell.
    std::size_t column = 0;
    for (;;) {
        const std::size_t end = entry.find(kColumnSeparator);
        cell(column++, entry.substr(0, end));
        if (end == std::string_view::npos) return;
        entry.remove_prefix(end + 1);
    }
}

}  // namespace

CheckListModel::CheckListModel(QStringList heads, std::vector<std::string> entries,
                               std::vector<bool> checked, QObject* parent)
    : QAbstractTableModel(parent),
      heads_(std::move(heads)),
      entries_(std::move(entries)),
      checked_(entries_.size(), 0) {
    // Extra flags are dropped and missing ones leave rows unchecked, so checked_ always has
    // exactly one byte per entry.
    for (std::size_t i = 0; i < checked.size() && i < checked_.size(); ++i)
        checked_[i] = checked[i] ? 1 : 0;
}

int CheckListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(entries_.size());
}

int CheckListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(heads_.size());
}

std::string_view CheckListModel::Cell(std::size_t row, std::size_t column) const {
    std::string_view found;
    // The walk goes on past the wanted column; a column beyond the row's last cell leaves `found`
    // empty.
    ForEachCell(entries_[row], [&](std::size_t c, std::string_view text) {
        if (c == column) found = text;
    });
    return found;
}

QVariant CheckListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const auto row = static_cast<std::size_t>(index.row());
    if (role == Qt::DisplayRole)
        return FromCp1252(Cell(row, static_cast<std::size_t>(index.column())));
    // Only column 0 has a box; the other columns report no check state.
    if (role == Qt::CheckStateRole && index.column() == 0)
        return checked_[row] ? Qt::Checked : Qt::Unchecked;
    return {};
}

bool CheckListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || index.column() != 0 || role != Qt::CheckStateRole) return false;
    // Any value but Qt::Checked, PartiallyChecked included, unchecks the row.
    checked_[static_cast<std::size_t>(index.row())] =
        value.toInt() == static_cast<int>(Qt::Checked) ? 1 : 0;
    ChangedChecks(index.row(), index.row());
    return true;
}

QVariant CheckListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // The number of heads also sets columnCount, so a section past them gets no head.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < heads_.size())
        return heads_[section];
    return {};
}

Qt::ItemFlags CheckListModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (index.column() == 0) flags |= Qt::ItemIsUserCheckable;
    return flags;
}

std::vector<bool> CheckListModel::Checked() const {
    return std::vector<bool>(checked_.begin(), checked_.end());
}

void CheckListModel::SetChecked(const std::vector<int>& rows, bool checked) {
    if (rows.empty()) return;
    for (const int row : rows) checked_[static_cast<std::size_t>(row)] = checked ? 1 : 0;
    // The rows need not be sorted; one signal spans the lowest to the highest row, unchanged rows
    // between included. For rows {7, 2, 5} it spans rows 2 to 7.
    const auto [first, last] = std::minmax_element(rows.begin(), rows.end());
    ChangedChecks(*first, *last);
}

void CheckListModel::SetAllChecked(bool checked) {
    std::fill(checked_.begin(), checked_.end(), checked ? 1 : 0);
    // Skipped when the list is empty, where the last row would be -1.
    if (!entries_.empty()) ChangedChecks(0, rowCount() - 1);
}

void CheckListModel::ChangedChecks(int first, int last) {
    emit dataChanged(index(first, 0), index(last, 0), {Qt::CheckStateRole});
}

std::vector<std::vector<std::size_t>> CheckListModel::LongestCells(std::size_t count) const {
    const auto columns = static_cast<std::size_t>(heads_.size());
    // How many cells of each length each column holds, longest first.
    std::vector<std::map<std::size_t, std::size_t, std::greater<>>> lengths(columns);
    for (const std::string& entry : entries_)
        ForEachCell(entry, [&](std::size_t c, std::string_view text) {
            if (c < columns) ++lengths[c][text.size()];
        });
    // The shortest length that is still among the `count` longest.
    std::vector<std::size_t> least(columns, 0);
    for (std::size_t c = 0; c < columns; ++c) {
        std::size_t taken = 0;
        // The lengths are walked longest first, counting cells until `count` is reached. With
        // count 64, ten cells of length 30 and a hundred of length 20 give taken 10, then 110, so
        // least becomes 20. A column with no cells keeps least 0.
        for (const auto& [length, cells] : lengths[c]) {
            least[c] = length;
            if ((taken += cells) >= count) break;
        }
    }
    std::vector<std::vector<std::size_t>> rows(columns);
    // Rows are taken in row order whenever their cell reaches `least`, until the column holds
    // `count` rows.
    for (std::size_t r = 0; r < entries_.size(); ++r)
        ForEachCell(entries_[r], [&](std::size_t c, std::string_view text) {
            if (c < columns && text.size() >= least[c] && rows[c].size() < count)
                rows[c].push_back(r);
        });
    return rows;
}

CheckList::CheckList(QStringList heads, std::vector<std::string> entries, std::vector<bool> checked,
                     QWidget* parent)
    : QTreeView(parent),
      model_(new CheckListModel(std::move(heads), std::move(entries), std::move(checked), this)) {
    setModel(model_);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    // Several rows are checked at once: select them (Shift, Ctrl, Ctrl+A),
    // then Space.
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // Starting on row 0 gives Space a row to act on before any click.
    if (model_->rowCount() > 0) setCurrentIndex(model_->index(0, 0));
}

void CheckList::FitColumns(int limit) {
    // The widest of a few hundred texts stands for the widest of all: their
    // lengths in characters decide which are measured.
    constexpr std::size_t kMeasured = 64;
    // Byte lengths only pick which cells to measure; the widths themselves come from the view's
    // size hints.
    const std::vector<std::vector<std::size_t>> longest = model_->LongestCells(kMeasured);
    const int columns = model_->columnCount();
    std::vector<int> widths(static_cast<std::size_t>(columns)), heads(widths.size());
    for (int c = 0; c < columns; ++c) {
        const auto column = static_cast<std::size_t>(c);
        heads[column] = header()->sectionSizeHint(c);
        int widest = 0;
        for (const std::size_t row : longest[column])
            widest =
                std::max(widest, sizeHintForIndex(model_->index(static_cast<int>(row), c)).width());
        widths[column] = std::max(widest, heads[column]);
    }
    // The vertical scroll bar's width is counted whether or not it shows.
    const int frame = 2 * frameWidth() + verticalScrollBar()->sizeHint().width();
    int total = frame;
    for (const int width : widths) total += width;
    // Too wide for the screen: the widest columns give way, down to their heads.
    while (total > limit) {
        const auto widest = static_cast<std::size_t>(
            std::max_element(widths.begin(), widths.end()) - widths.begin());
        const int spare = widths[widest] - heads[widest];
        if (spare <= 0) break;
        const int cut = std::min(spare, std::max(1, (total - limit + 1) / 2));
        widths[widest] -= cut;
        total -= cut;
    }
    for (int c = 0; c < columns; ++c) setColumnWidth(c, widths[static_cast<std::size_t>(c)]);
    setMinimumWidth(std::min(total, limit));
}

void CheckList::FitRows(int height) {
    // An empty list takes the font height as its row height.
    const int row = model_->rowCount() > 0 ? sizeHintForRow(0) : fontMetrics().height();
    const int chrome = 2 * frameWidth() + header()->sizeHint().height() +
                       horizontalScrollBar()->sizeHint().height();
    // At least one row always fits. With height 500, chrome 60 and rows of 20 pixels, 22 rows fit,
    // so a list of 100 rows asks for 60 + 22 × 20 = 500.
    const int fit = std::max(1, (height - chrome) / std::max(row, 1));
    setMinimumHeight(chrome + std::min(std::max(model_->rowCount(), 1), fit) * row);
}

std::vector<int> CheckList::ChosenRows() const {
    std::vector<int> rows;
    for (const QModelIndex& index : selectionModel()->selectedRows()) rows.push_back(index.row());
    // The current row counts even when unselected, so Space with no selection still acts on it.
    if (currentIndex().isValid() && !selectionModel()->isRowSelected(currentIndex().row()))
        rows.push_back(currentIndex().row());
    return rows;
}

void CheckList::ToggleChosen() {
    const std::vector<int> rows = ChosenRows();
    if (rows.empty()) return;
    // If the current row is checked, every chosen row becomes unchecked, and the other way round.
    const int current = currentIndex().isValid() ? currentIndex().row() : rows.front();
    model_->SetChecked(rows, !model_->IsChecked(static_cast<std::size_t>(current)));
}

void CheckList::keyPressEvent(QKeyEvent* event) {
    if (event->key() != Qt::Key_Space) {
        QTreeView::keyPressEvent(event);
        return;
    }
    // Ctrl+Space picks the current row or leaves it, as in other lists,
    // instead of checking it alone.
    if (event->modifiers() & Qt::ControlModifier)
        selectionModel()->select(currentIndex(),
                                 QItemSelectionModel::Toggle | QItemSelectionModel::Rows);
    else
        ToggleChosen();
    // Accepting the event keeps Space from passing on to the parent widget.
    event->accept();
}

}  // namespace zore::desktop
