// The main window of both programs: its menu bar comes from the program's
// command table, its commands and keys go to the program, and it holds the
// title and report windows over its client area.
#pragma once

#include <map>
#include <string>

#include <QMainWindow>
#include <QPointer>

#include "common/program.h"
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
    bool HandleMenuKey(QMenu& menu, const QKeyEvent& key);
    void CloseOwnedWindows();

    Program& program_;
    QtPort& port_;
    std::map<std::string, QMenu*> menus_;
    std::map<int, QAction*> actions_;
    QPointer<PaintedWindow> title_;
    QPointer<PaintedWindow> header_;
    QPointer<ReportBodyWindow> body_;
    bool activated_ = false;
    bool closing_from_program_ = false;
};

// The popup titles of a menu path: '/' opens a submenu, "//" is a slash
// within a title ("&Repairs//Downtime/&Report").
std::vector<std::string> MenuPath(std::string_view menu);

}  // namespace zore::desktop
