// The programs' help: pages embedded in the executable, shown in a window of
// the program's own, at the section of a help context.
#pragma once

#include <optional>
#include <string_view>

#include <QUrl>
#include <QWidget>

class QTextBrowser;

namespace zore::desktop {

// The page of a help file name as the programs pass it ("zore.hlp",
// "Veskar.hlp"), in any letter case; nothing when there is no such page.
std::optional<QUrl> HelpPageFor(std::string_view help_file);
// The anchor of a help context's section.
QString HelpAnchor(int context);

class HelpWindow : public QWidget {
    Q_OBJECT
  public:
    explicit HelpWindow(QWidget* owner);
    // Shows `page` at the section of `context`, or at its contents.
    void ShowPage(const QUrl& page, std::optional<int> context);
    // Shows the window in front of `window` (the open dialog or the main
    // window) and gives it the keyboard. A window manager keeps a window in
    // front of the one it is transient for, and a modal dialog leaves input
    // to the windows transient for it.
    void ShowOver(QWidget* window);
    // Moves the window beside `dialog` (a frame on the screen), on the side
    // with more room, narrowed to that room down to a readable width, so
    // that the dialog the help explains stays in view.
    void PlaceBeside(const QRect& dialog);
    QTextBrowser& browser() const { return *browser_; }

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    QTextBrowser* browser_;
};

}  // namespace zore::desktop
