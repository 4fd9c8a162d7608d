// The list of entries to check of a form dialog (the due jobs of Mark
// done): columns of data texts, a check box before each row. It holds tens
// of thousands of rows on the largest data set, so it is a view over a
// model that keeps the entries as they came and converts only the rows
// painted; its columns are sized from the longest texts, not from every row.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <QAbstractTableModel>
#include <QStringList>
#include <QTreeView>

namespace zore::desktop {

// Rows of cells separated by kColumnSeparator, in Windows-1252, each with
// a check in its first column.
class CheckListModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    CheckListModel(QStringList heads, std::vector<std::string> entries, std::vector<bool> checked,
                   QObject* parent);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The text of a cell as the data hold it; empty past the row's cells.
    std::string_view Cell(std::size_t row, std::size_t column) const;
    bool IsChecked(std::size_t row) const { return checked_[row] != 0; }
    std::vector<bool> Checked() const;
    void SetChecked(const std::vector<int>& rows, bool checked);
    void SetAllChecked(bool checked);

    // Per column, the rows of the longest cells (at most `count` each), in
    // bytes: the candidates for the widest text in a proportional font.
    std::vector<std::vector<std::size_t>> LongestCells(std::size_t count) const;

  private:
    void ChangedChecks(int first, int last);

    QStringList heads_;
    std::vector<std::string> entries_;
    std::vector<char> checked_;
};

class CheckList : public QTreeView {
    Q_OBJECT
  public:
    CheckList(QStringList heads, std::vector<std::string> entries, std::vector<bool> checked,
              QWidget* parent);

    CheckListModel& Model() const { return *model_; }
    // Sizes the columns to their widest texts and heads; when all of them
    // are wider than `limit`, the widest give way, so every head still shows
    // whole. Sets the list's least width to what the columns take.
    void FitColumns(int limit);
    // Tall enough for every row, or for as many as `height` pixels hold.
    void FitRows(int height);
    // The rows of the current and the selected entries.
    std::vector<int> ChosenRows() const;

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    // Space sets every chosen row to the opposite of the current row's check,
    // so that a selection of mixed rows ends alike.
    void ToggleChosen();

    CheckListModel* model_;
};

}  // namespace zore::desktop
