// Answers the modal windows a command opens, as the user would: each step
// waits for the next modal window, checks that it is the one expected and
// acts on it. The test's main flow never sleeps: the script polls from the
// event loops of the modal windows themselves.
#pragma once

#include <deque>
#include <functional>
#include <utility>
#include <vector>

#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

class QWidget;

namespace zore::desktop {
class AppDialog;
}

namespace zore::e2e {

// A text to put into a dialog control: an edit line (typed key by key), a
// combo box edit, a drop-down list (the entry of that text) or a list box
// (the entry of that text becomes the current one).
struct TypedField {
    int control;
    QString text;
};

class ModalScript {
  public:
    using Act = std::function<void(QWidget&)>;
    using Match = std::function<bool(QWidget&)>;

    // Polls every 20 ms; gives up when nothing moved for this long.
    static constexpr int kPollMs = 20;
    static constexpr int kGiveUpMs = 10000;

    ModalScript();

    // The form dialog titled `caption`: fills the fields, then presses `button`.
    ModalScript& Dialog(const QString& caption, std::vector<TypedField> fields, int button);
    // The form dialog titled `caption`, handed to `act`, which must close it.
    ModalScript& Dialog(const QString& caption, std::function<void(desktop::AppDialog&)> act);
    // A message box showing `text`, answered with `button`.
    ModalScript& Message(const QString& text, QMessageBox::StandardButton button);
    // A file dialog, answered with `path`.
    ModalScript& ChooseFile(const QString& path);
    // Any modal window `matches` accepts; `act` must close it.
    ModalScript& Window(const QString& description, Match matches, Act act);

    // Runs `command`, answering its windows from the script. False when a
    // window did not come, an unexpected one came, or steps were left; a
    // window still open after a failure is closed, so `command` returns.
    bool Run(const std::function<void()>& command);
    QString Errors() const { return errors_.join(QLatin1Char('\n')); }

    // Fills one control of a form dialog; false (with an error noted) when
    // the dialog has no such control or the list no such entry.
    bool Fill(desktop::AppDialog& dialog, const TypedField& field);
    void Fail(const QString& error) { errors_ << error; }

  private:
    struct Step {
        QString description;
        Match matches;
        Act act;
    };

    void Poll();
    void Abort(const QString& error);

    std::deque<Step> steps_;
    QStringList errors_;
    QTimer timer_;
    QElapsedTimer since_progress_;
    QPointer<QWidget> answered_;
    bool aborted_ = false;
};

// How a modal window presents itself in an error: its title and, for a
// message box, its text.
QString Describe(QWidget& window);

}  // namespace zore::e2e
