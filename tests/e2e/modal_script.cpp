/*
 * Answers the modal windows of a command from a queue of steps, each a description, a match test
 * and an action. Run starts a 20 ms timer and then calls the command. A modal window runs its own
 * event loop, so the timer's Poll fires inside it, takes the front step, checks the active modal
 * widget against it and acts. answered_ keeps Poll from acting twice on one window, and
 * since_progress_ lets it give up after kGiveUpMs without progress. Abort notes an error, drops
 * the steps and closes whatever is modal, so the command can return and Run can report.
 */
#include "tests/e2e/modal_script.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QtTest>

#include "desktop/app_dialog.h"

namespace zore::e2e {
namespace {

// A QDialog is rejected so that its exec() returns; any other window is only closed.
void CloseWindow(QWidget& window) {
    if (auto* dialog = qobject_cast<QDialog*>(&window))
        dialog->reject();
    else
        window.close();
}

// Takes the control itself when it is a line edit, else the first QLineEdit among its children, or
// null when there is none.
QLineEdit* EditLineOf(QWidget& control) {
    if (auto* edit = qobject_cast<QLineEdit*>(&control)) return edit;
    return control.findChild<QLineEdit*>();
}

}  // namespace

QString Describe(QWidget& window) {
    QString text =
        QStringLiteral("\"%1\" (%2)").arg(window.windowTitle(), window.metaObject()->className());
    if (auto* box = qobject_cast<QMessageBox*>(&window)) text += QStringLiteral(": ") + box->text();
    return text;
}

// The timer only runs between start and stop in Run, so Poll fires only while a command is
// running.
ModalScript::ModalScript() {
    timer_.setInterval(kPollMs);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
}

ModalScript& ModalScript::Window(const QString& description, Match matches, Act act) {
    steps_.push_back({description, std::move(matches), std::move(act)});
    return *this;
}

ModalScript& ModalScript::Dialog(const QString& caption,
                                 std::function<void(desktop::AppDialog&)> act) {
    return Window(
        QStringLiteral("dialog \"%1\"").arg(caption),
        [caption](QWidget& window) {
            // The title must equal the caption exactly, trailing spaces included, as with "Select
            // area ".
            return qobject_cast<desktop::AppDialog*>(&window) && window.windowTitle() == caption;
        },
        [act = std::move(act)](QWidget& window) {
            // matches has already checked the type, so this cast does not give null.
            act(*qobject_cast<desktop::AppDialog*>(&window));
        });
}

ModalScript& ModalScript::Dialog(const QString& caption, std::vector<TypedField> fields,
                                 int button) {
    // Fill errors are only noted: every field is tried in order and the button is still pressed.
    return Dialog(caption, [this, caption, fields = std::move(fields),
                            button](desktop::AppDialog& dialog) {
        for (const TypedField& field : fields) Fill(dialog, field);
        auto* pressed = qobject_cast<QAbstractButton*>(dialog.Control(button));
        // A missing or disabled button notes an error and rejects the dialog, so its exec() ends
        // and the command goes on.
        if (!pressed || !pressed->isEnabled()) {
            Fail(QStringLiteral("dialog \"%1\": no enabled button %2").arg(caption).arg(button));
            dialog.reject();
            return;
        }
        pressed->click();
    });
}

ModalScript& ModalScript::Message(const QString& text, QMessageBox::StandardButton button) {
    return Window(
        QStringLiteral("message \"%1\"").arg(text),
        [text](QWidget& window) {
            auto* box = qobject_cast<QMessageBox*>(&window);
            return box && box->text() == text;
        },
        [this, button](QWidget& window) {
            auto* box = qobject_cast<QMessageBox*>(&window);
            // button() gives null when the box does not show that standard button.
            if (QAbstractButton* pressed = box->button(button)) {
                pressed->click();
                return;
            }
            Fail(QStringLiteral("message box %1 has no button %2")
                     .arg(Describe(window))
                     .arg(button));
            box->reject();
        });
}

// Any QFileDialog matches; the path is not compared with anything the dialog shows.
ModalScript& ModalScript::ChooseFile(const QString& path) {
    return Window(
        QStringLiteral("file dialog for %1").arg(path),
        [](QWidget& window) { return qobject_cast<QFileDialog*>(&window) != nullptr; },
        [this, path](QWidget& window) {
            // The name goes into the file name line, as typed: selectFile()
            // leaves that line alone while it has the focus.
            auto* name = window.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (!name) {
                Fail(QStringLiteral("file dialog without a file name line"));
                CloseWindow(window);
                return;
            }
            name->setText(path);
            // QFileDialog::accept checks the name, as its Open or Save button does.
            static_cast<QDialog&>(window).accept();
            // A name the dialog refuses leaves it visible; that counts as a failure, and the
            // dialog is then closed.
            if (!window.isVisible()) return;
            Fail(QStringLiteral("the file dialog did not take %1").arg(path));
            CloseWindow(window);
        });
}

bool ModalScript::Fill(desktop::AppDialog& dialog, const TypedField& field) {
    const QString where =
        QStringLiteral("dialog \"%1\", control %2").arg(dialog.windowTitle()).arg(field.control);
    QWidget* control = dialog.Control(field.control);
    if (!control) {
        Fail(where + QStringLiteral(": no such control"));
        return false;
    }
    if (auto* combo = qobject_cast<QComboBox*>(control)) {
        // A text not in the list gives -1, which setCurrentIndex takes as no current entry.
        const int index = combo->findText(field.text);
        if (index < 0) Fail(where + QStringLiteral(": no entry \"%1\"").arg(field.text));
        combo->setCurrentIndex(index);
        return index >= 0;
    }
    if (auto* list = qobject_cast<QListWidget*>(control)) {
        const auto items = list->findItems(field.text, Qt::MatchExactly);
        if (items.isEmpty()) {
            Fail(where + QStringLiteral(": no entry \"%1\"").arg(field.text));
            return false;
        }
        list->setCurrentItem(items.first());
        return true;
    }
    if (auto* text = qobject_cast<QPlainTextEdit*>(control)) {
        text->setPlainText(field.text);
        return true;
    }
    QLineEdit* edit = EditLineOf(*control);
    if (!edit || edit->isReadOnly() || !edit->isEnabled()) {
        Fail(where + QStringLiteral(": not an editable field"));
        return false;
    }
    // Typing key by key lets validators and input masks act as they would for a user; a key they
    // drop makes the text differ, which is reported below.
    edit->clear();
    QTest::keyClicks(edit, field.text);
    if (edit->text() != field.text) {
        Fail(where + QStringLiteral(": typed \"%1\", holds \"%2\"").arg(field.text, edit->text()));
        return false;
    }
    return true;
}

bool ModalScript::Run(const std::function<void()>& command) {
    // Only errors added during this run count, so errors_ may still hold those of earlier runs.
    const qsizetype errors_before = errors_.size();
    aborted_ = false;
    answered_ = nullptr;
    since_progress_.start();
    timer_.start();
    // The command blocks in the exec() of its modal windows while Poll answers them from their
    // event loops.
    command();
    timer_.stop();
    // Steps still queued when the command returns never met a window; after an Abort the queue is
    // already empty.
    for (const Step& step : steps_) errors_ << QStringLiteral("never came: ") + step.description;
    steps_.clear();
    return errors_.size() == errors_before;
}

void ModalScript::Poll() {
    QWidget* modal = QApplication::activeModalWidget();
    const bool shown = modal && modal->isVisible();
    if (aborted_) {
        // After an abort, each modal window that appears is closed unanswered, so the command
        // unwinds.
        if (shown) CloseWindow(*modal);
        return;
    }
    // answered_ is a QPointer, so a deleted window reads as null and no longer equals modal.
    if (!shown || modal == answered_) {
        // Waiting is allowed for 10000 ms since the last answered step, about 500 polls at 20 ms.
        if (since_progress_.elapsed() < kGiveUpMs) return;
        if (!steps_.empty())
            Abort(QStringLiteral("never came: ") + steps_.front().description);
        else
            Abort(QStringLiteral("stayed open: ") + (shown ? Describe(*modal) : QString()));
        return;
    }
    if (steps_.empty()) {
        Abort(QStringLiteral("unexpected window ") + Describe(*modal));
        return;
    }
    // The step leaves the queue before matching, so a mismatch is reported once and not retried.
    Step step = std::move(steps_.front());
    steps_.pop_front();
    if (!step.matches(*modal)) {
        Abort(QStringLiteral("expected %1, got %2").arg(step.description, Describe(*modal)));
        return;
    }
    // Both are set before act runs, because act may click a button that opens the next modal
    // window, and Poll then fires inside act's own call.
    answered_ = modal;
    since_progress_.restart();
    step.act(*modal);
}

void ModalScript::Abort(const QString& error) {
    errors_ << error;
    aborted_ = true;
    // Clearing the steps keeps Run from also reporting each of them as never came.
    steps_.clear();
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal->isVisible()) CloseWindow(*modal);
}

}  // namespace zore::e2e
