// The main window of both programs: its menu bar comes from the program's
// command table, its commands and keys go to the program, and it holds the
// title and report windows over its client area.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <QMainWindow>
#include <QPointer>
#include <QStringList>

#include "common/program/program.h"
#include "desktop/report_windows.h"

class QAction;
class QMenu;

namespace zore::desktop {

class QtPort;

class MainWindow : public QMainWindow {
    Q_OBJECT
  public:
    MainWindow(Program& program, QtPort& port);
    ~MainWindow() override;

    Program& program() const { return program_; }
    // The menu entry of a command id; nullptr when there is none.
    QAction* Action(int command_id) const;
    void SetCommandEnabled(int command_id, bool enabled);

    void OpenTitleWindow();
    void OpenReportWindows();
    void RepaintReportWindows();
    // Closes the window without asking the program again.
    void CloseFromProgram();
    // Takes the title and the File menu's recent data sets from the program.
    void Refresh();
    // The entries of the recent data sets, in menu order.
    const std::vector<QAction*>& recent_actions() const { return recent_actions_; }

    // The open windows, or nullptr.
    PaintedWindow* title_window() const { return title_; }
    PaintedWindow* header_window() const { return header_; }
    ReportBodyWindow* body_window() const { return body_; }

  protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void BuildMenus();
    void AddAction(QMenu& menu, const MenuEntry& command);
    void RefreshRecentDataSets();
    bool HandleMenuKey(QMenu& menu, const QKeyEvent& key);
    // A key of a menu entry pressed in a title or report window: it goes to
    // the entry, never closes the window.
    bool HandleShortcutInChild(const QKeyEvent& key);
    bool HandleWindowKey(const QKeyEvent& key);
    void OpenMenuBar();
    void WatchKeysOf(QWidget& window);
    void CloseOwnedWindows();

    Program& program_;
    QtPort& port_;
    std::map<std::string, QMenu*> menus_;
    std::map<int, QAction*> actions_;
    // Where the recent data sets go: before this entry, in its menu.
    QMenu* recent_menu_ = nullptr;
    QAction* recent_anchor_ = nullptr;
    std::vector<std::string> recent_paths_;
    std::vector<QAction*> recent_actions_;
    QAction* recent_separator_ = nullptr;
    QPointer<PaintedWindow> title_;
    QPointer<PaintedWindow> header_;
    QPointer<ReportBodyWindow> body_;
    bool activated_ = false;
    bool closing_from_program_ = false;
};

// The names the recent data sets show: the file name, and where several
// have the same one, the fewest innermost folders that tell each apart
// ("plant.zo1 (site-a)").
QStringList RecentEntryNames(const QStringList& paths);

// The popup titles of a menu path: '/' opens a submenu, "//" is a slash
// within a title ("&Repairs//Downtime/&Report").
std::vector<std::string> MenuPath(std::string_view menu);

}  // namespace zore::desktop
