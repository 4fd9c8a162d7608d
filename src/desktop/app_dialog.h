// The one form dialog of both programs: built from a dialog's control
// table, filled from its form and written back to it on OK, placed over
// its parent as every program dialog is.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include <QCheckBox>
#include <QDialog>
#include <QString>

#include "common/program/port.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QScreen;
class QScrollArea;

namespace zore::desktop {

class CheckList;

// What the Help button (998) and F1 do; they leave the dialog open. The Delete
// button (110) closes the dialog with its id, and the program then runs its
// delete operation.
struct DialogActions {
    std::function<void()> help;
};

class AppDialog : public QDialog {
    Q_OBJECT
  public:
    AppDialog(const DialogLayout& form_layout, const DialogForm& form, DialogActions actions,
              QWidget* parent);
    ~AppDialog() override;

    // Runs the dialog modally; on OK the form takes the controls' values.
    // Returns the id of the closing button (Escape and the frame give Cancel).
    int Run(DialogForm& form);
    void WriteBack(DialogForm& form) const;

    // The control of a control id, or of a button id; nullptr when absent.
    QWidget* Control(int id) const;
    // The last refusal shown to the user, empty when none.
    QString Notice() const;

  protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    struct Field {
        const ControlLayout* form_layout = nullptr;
        QLineEdit* edit = nullptr;
        QPlainTextEdit* text = nullptr;
        QComboBox* combo = nullptr;
        QListWidget* list = nullptr;
        QLabel* label = nullptr;
        CheckList* checks = nullptr;
        QCheckBox* check_box = nullptr;
    };

    QWidget* AddControl(const ControlLayout& control, const DialogForm& form);
    QWidget* MakeControl(const ControlLayout& form_layout, const FormValue& value, Field& field);
    QLineEdit* MakeLineEdit(const ControlLayout& form_layout, const FormValue& value);
    QPlainTextEdit* MakeTextEdit(const ControlLayout& form_layout, const FormValue& value);
    QPlainTextEdit* MakeReadOnlyText(const ControlLayout& form_layout, const FormValue& value);
    QWidget* MakeComboEdit(const ControlLayout& form_layout, const FormValue& value, Field& field);
    CheckList* MakeCheckList(const ControlLayout& form_layout, const FormValue& value);
    QWidget* MakeCheckButtons(CheckList& list);
    // The buttons of the dialog by id, with their titles; id 0 for those of
    // a check list, which stand under it.
    static std::vector<std::pair<int, QString>> ButtonTitles(const DialogLayout& form_layout);
    void AddButtons(const DialogLayout& form_layout);
    void PickRow(const Field& field, int row);
    void AddNoticeLine(const DialogLayout& form_layout);
    void ShowNotice(const QString& text);
    void WatchList(QListWidget& list);
    void SettleFocus();
    QScreen* ShownOn() const;
    void FitToScreen();
    void Place();

    DialogActions actions_;
    std::vector<Field> fields_;
    std::vector<std::pair<int, QWidget*>> buttons_;
    QLabel* notice_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    bool placed_ = false;
};

// Controls from `start` on that repeat the same labels every `period`
// controls, at least three times: the rows of a card, shown as a table.
struct RepeatedRows {
    std::size_t start = 0;
    std::size_t period = 0;
};
std::optional<RepeatedRows> FindRepeatedRows(std::span<const ControlLayout> controls);

// The message shown when a typed character cannot be stored.
QString RefusedCharacterNotice(char32_t character);

}  // namespace zore::desktop
