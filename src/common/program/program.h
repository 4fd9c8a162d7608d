// What a desktop main window drives: the program's command table, its
// dispatcher, its reactions to window events and its report windows. Each
// program implements it in plain C++ on top of the port; the Qt main window
// is the same for both programs.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/program/port.h"

namespace zore {

// When a menu entry first becomes available. Entries never become grayed
// again once available.
enum class InitialState {
    kAvailable,
    kAfterNewOrOpen,  // grayed until File New or File Open was chosen once
    kAfterCardOpen,   // grayed until a card set was opened for editing
};

// One entry of the menu bar. `menu` is the popup's title, with a submenu
// after a '/', e.g. "&Inventory/&Inventory listing". Entries are listed in
// menu order; popups appear in the order of their first entry.
struct MenuEntry {
    int id;
    std::string_view menu;
    std::string_view entry;
    InitialState initial = InitialState::kAvailable;
    int help_context = 0;  // 0: the command has no help context
    bool separator_before = false;
    // The key that chooses the entry from anywhere in the main window, in
    // Qt's portable form ("Ctrl+O"); empty for none. The menu shows it.
    std::string_view shortcut = {};
    // The data sets opened last stand before this entry, numbered, with a
    // separator before them.
    bool recent_before = false;
};

enum class HelpKey {
    kShiftF1,   // turns context-help mode on
    kF1,        // F1 in the main window: the help contents
    kF1InMenu,  // F1 while a menu is open: help mode on, then the highlighted entry is chosen
    kEscape,    // turns context-help mode off
};

class Program {
  public:
    virtual ~Program() = default;
    // The main window's title: the data set's name and its unsaved-changes
    // mark before the program's own title.
    virtual std::string WindowTitle() const = 0;
    virtual std::span<const MenuEntry> Commands() const = 0;
    // A chosen menu command; in context-help mode it opens the command's
    // help instead.
    virtual void Dispatch(int command_id) = 0;
    virtual void HandleHelpKey(HelpKey key) = 0;
    // The main window received the focus for the first time.
    virtual void FirstActivation() = 0;
    // The user closes the main window through its frame; false keeps it open.
    virtual bool CloseRequested() = 0;
    // Opens a data set named on the command line, as File Open would.
    virtual void OpenFromCommandLine(const std::string& path) = 0;
    // The data sets opened last, most recent first.
    virtual std::vector<std::string> RecentDataSets() const = 0;
    // One of them chosen in the File menu: opened as File Open would.
    virtual void OpenRecent(const std::string& path) = 0;
    virtual ReportView& Reports() = 0;
    // Help file and context of the Help button (998) of the program's dialogs.
    virtual std::string_view HelpFile() const = 0;
    virtual int DialogHelpContext() const = 0;
};

}  // namespace zore
