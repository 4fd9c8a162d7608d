/*
 * Presents each report body window to Qt accessibility as a table whose rows and columns come from
 * the DrawnListingTable read from its view. A factory, installed once, creates a ListingAccessible
 * for each ReportBodyWindow, and that table enters itself in a registry keyed by the window, so
 * that ListingChanged and scroll signals can reach it. Cells and headings are ListingCell objects,
 * made on first request, registered with QAccessible and cached by (row, column) until the listing
 * is read again or the table is destroyed. The current row follows the scroll offset and is
 * announced as focus only while the body has the keyboard focus.
 */
#include "desktop/listing_accessibility.h"

#include <map>
#include <unordered_map>
#include <utility>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QScrollBar>

#include "common/program/report_output.h"
#include "desktop/drawn_listing_table.h"
#include "desktop/qt_text.h"
#include "desktop/report_windows.h"

namespace zore::desktop {
namespace {

class ListingAccessible;

// The table interface of each body window that has one.
std::unordered_map<const QObject*, ListingAccessible*>& Live() {
    // A function-local static: the constructor adds entries and the destructor erases them, so a
    // lookup finds only live tables.
    static std::unordered_map<const QObject*, ListingAccessible*> live;
    return live;
}

// A cell of the table, or the heading of a column (row -1).
class ListingCell : public QAccessibleInterface, public QAccessibleTableCellInterface {
  public:
    // The cell holds a reference to its table; the table deletes all its cells in ForgetCells
    // before it is replaced or destroyed.
    ListingCell(ListingAccessible& table, int row, int column)
        : table_(table), row_(row), column_(column) {}

    bool isValid() const override;
    // A cell has no QObject of its own; its window and parent come from the table.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override {
        return row_ < 0 ? QAccessible::ColumnHeader : QAccessible::Cell;
    }
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::TableCellInterface
                   ? static_cast<QAccessibleTableCellInterface*>(this)
                   : nullptr;
    }

    bool isSelected() const override { return false; }
    QList<QAccessibleInterface*> columnHeaderCells() const override;
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return column_; }
    int rowIndex() const override { return row_; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override;

  private:
    ListingAccessible& table_;
    int row_;
    int column_;
};

class ListingAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
  public:
    explicit ListingAccessible(ReportBodyWindow* body)
        : QAccessibleWidget(body, QAccessible::Table), table_(TableOfView(body->view())) {
        // The listing is read once here; later changes come through Refresh.
        Live()[body] = this;
        current_ = CurrentRow();
        // Scrolling moves the current row, and the focus with it.
        QObject::connect(body->verticalScrollBar(), &QScrollBar::valueChanged, body, [body] {
            if (auto found = Live().find(body); found != Live().end()) found->second->Scrolled();
        });
    }
    ~ListingAccessible() override {
        // The cells refer back to this table, so they go first.
        ForgetCells();
        Live().erase(object());
    }

    ReportBodyWindow* body() const { return static_cast<ReportBodyWindow*>(widget()); }
    const ListingTable& listing() const { return table_; }

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return FromCp1252(table_.Caption());
        return QAccessibleWidget::text(t);
    }
    // Only body cells are children, numbered row by row; the headings are reached through
    // columnHeaderCells.
    int childCount() const override { return rowCount() * columnCount(); }
    QAccessibleInterface* child(int index) const override {
        const int columns = columnCount();
        // With 3 columns, index 7 is row 2, column 1.
        if (index < 0 || columns == 0 || index >= childCount()) return nullptr;
        return cellAt(index / columns, index % columns);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        QAccessibleInterface* cell = const_cast<QAccessibleInterface*>(child);
        QAccessibleTableCellInterface* at = cell ? cell->tableCellInterface() : nullptr;
        // A heading (row -1) or a cell of another table is not a child.
        if (!at || at->table() != this || at->rowIndex() < 0) return -1;
        return at->rowIndex() * columnCount() + at->columnIndex();
    }
    QAccessibleInterface* focusChild() const override {
        // The focus is the first column of the current row.
        return current_ >= 0 && columnCount() > 0 ? cellAt(current_, 0) : nullptr;
    }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override {
        if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) return nullptr;
        // Bounds are checked here; Cell itself also accepts row -1 for headings.
        return Cell(row, column);
    }
    int columnCount() const override { return static_cast<int>(table_.ColumnCount()); }
    int rowCount() const override { return static_cast<int>(table_.RowCount()); }
    QString columnDescription(int column) const override {
        if (column < 0 || column >= columnCount()) return {};
        return FromCp1252(table_.Heading(static_cast<std::size_t>(column)));
    }
    QString rowDescription(int) const override { return {}; }
    int selectedCellCount() const override { return 0; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    QList<QAccessibleInterface*> selectedCells() const override { return {}; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    // The table reads the listing again itself (Refresh).
    void modelChange(QAccessibleTableModelChangeEvent*) override {}

    QAccessibleInterface* Heading(int column) const {
        if (column < 0 || column >= columnCount()) return nullptr;
        return Cell(-1, column);
    }

    // The row at the top of the window: the first whose line lies within it.
    int CurrentRow() const {
        // With rows whose tops are 0, 16 and 32 and the window scrolled to 20, row 2 (top 32) is
        // current; scrolled past every top, the last row is current, and an empty table gives -1.
        const int top = body()->ScrollOffset();
        for (std::size_t row = 0; row < table_.RowCount(); ++row)
            if (table_.RowTop(row) >= top) return static_cast<int>(row);
        return rowCount() - 1;
    }
    bool HasFocus() const { return body()->hasFocus(); }
    int current() const { return current_; }

    void Refresh() {
        DrawnListingTable now = TableOfView(body()->view());
        // Compared before the move, so NameChanged follows the reset only when the caption
        // differs.
        const bool renamed = now.Caption() != table_.Caption();
        // An unchanged listing sends no event and keeps its cells.
        if (now == table_) return;
        // The cached cells hold row and column numbers of the old table, so they are dropped
        // before it is replaced.
        ForgetCells();
        table_ = std::move(now);
        current_ = CurrentRow();
        // A model reset makes clients read every row and column again.
        QAccessibleTableModelChangeEvent reset(body(),
                                               QAccessibleTableModelChangeEvent::ModelReset);
        QAccessible::updateAccessibility(&reset);
        if (renamed) {
            QAccessibleEvent name(body(), QAccessible::NameChanged);
            QAccessible::updateAccessibility(&name);
        }
        TellFocus();
    }

  private:
    void Scrolled() {
        const int now = CurrentRow();
        // Focus is announced only when the top row changes, not on every scroll step within a row.
        if (now == current_) return;
        current_ = now;
        TellFocus();
    }
    void TellFocus() {
        // Focus events go out only while the body has the keyboard focus, matching the focused
        // state the cells report.
        if (!HasFocus()) return;
        if (QAccessibleInterface* cell = focusChild()) {
            QAccessibleEvent focus(cell, QAccessible::Focus);
            QAccessible::updateAccessibility(&focus);
        }
    }
    QAccessibleInterface* Cell(int row, int column) const {
        const std::pair key(row, column);
        // Asking again for a (row, column) returns the interface already registered under its id.
        if (auto found = cells_.find(key); found != cells_.end())
            return QAccessible::accessibleInterface(found->second);
        auto* cell = new ListingCell(*const_cast<ListingAccessible*>(this), row, column);
        // The registry now owns the cell until ForgetCells deletes it by id.
        cells_[key] = QAccessible::registerAccessibleInterface(cell);
        return cell;
    }
    void ForgetCells() {
        for (const auto& [key, id] : cells_) QAccessible::deleteAccessibleInterface(id);
        cells_.clear();
    }

    DrawnListingTable table_;
    // Mutable because cells are made on demand from const accessors.
    mutable std::map<std::pair<int, int>, QAccessible::Id> cells_;
    int current_ = -1;
};

bool ListingCell::isValid() const {
    // Row -1 is a heading and stays valid; row and column are checked against the upper bounds,
    // which shrink when the listing is read again.
    return table_.isValid() && row_ < table_.rowCount() && column_ < table_.columnCount();
}

QWindow* ListingCell::window() const {
    return table_.window();
}

QAccessibleInterface* ListingCell::parent() const {
    return &table_;
}

QAccessibleInterface* ListingCell::table() const {
    return &table_;
}

QString ListingCell::text(QAccessible::Text t) const {
    if (t != QAccessible::Name) return {};
    const auto column = static_cast<std::size_t>(column_);
    if (row_ < 0) return FromCp1252(table_.listing().Heading(column));
    return FromCp1252(table_.listing().Cell(static_cast<std::size_t>(row_), column));
}

// The cell's share of its row's line; a heading lies over the first line.
QRect ListingCell::rect() const {
    const QWidget* viewport = table_.body()->viewport();
    const int columns = std::max(1, table_.columnCount());
    // The viewport is split evenly, whatever the text widths: a viewport 600 wide with 4 columns
    // gives cells 150 wide, and column 2 starts at x 300.
    const int width = viewport->width() / columns;
    // A body cell's top is its line's top less the scroll offset, so scrolled-away rows lie
    // outside the viewport; a heading sits at the viewport's top with zero height.
    const int top = row_ < 0 ? 0
                             : table_.listing().RowTop(static_cast<std::size_t>(row_)) -
                                   table_.body()->ScrollOffset();
    const QPoint at = viewport->mapToGlobal(QPoint(width * column_, top));
    return {at, QSize(width, row_ < 0 ? 0 : kBodyLinePitch)};
}

QAccessible::State ListingCell::state() const {
    QAccessible::State state;
    if (row_ < 0) return state;
    // Only the first column can take focus, the one focusChild names.
    state.focusable = column_ == 0;
    const int top =
        table_.listing().RowTop(static_cast<std::size_t>(row_)) - table_.body()->ScrollOffset();
    // A line that ends at or above the viewport's top, or starts at or below its bottom, is
    // scrolled out of view.
    if (top + kBodyLinePitch <= 0 || top >= table_.body()->viewport()->height()) {
        state.invisible = true;
        state.offscreen = true;
    }
    state.focused = column_ == 0 && row_ == table_.current() && table_.HasFocus();
    return state;
}

QList<QAccessibleInterface*> ListingCell::columnHeaderCells() const {
    // A heading has no header of its own; a body cell's header is the heading of its column.
    if (row_ < 0) return {};
    return {table_.Heading(column_)};
}

QAccessibleInterface* ListingFactory(const QString& class_name, QObject* object) {
    // Qt asks the factory about every object; returning null leaves anything other than a
    // ReportBodyWindow to the other factories.
    if (class_name != QLatin1String(ReportBodyWindow::staticMetaObject.className())) return nullptr;
    auto* body = qobject_cast<ReportBodyWindow*>(object);
    return body ? new ListingAccessible(body) : nullptr;
}

}  // namespace

void InstallListingAccessibility() {
    // The static is initialized once per process, so the factory is installed once however many
    // windows call this.
    static const bool installed = [] {
        QAccessible::installFactory(ListingFactory);
        return true;
    }();
    (void)installed;
}

void ListingChanged(ReportBodyWindow& body) {
    // A body with no table yet (nothing has asked for it) has nothing to read again; its table
    // reads the listing when it is made.
    if (auto found = Live().find(&body); found != Live().end()) found->second->Refresh();
}

}  // namespace zore::desktop
