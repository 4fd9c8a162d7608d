// The menu state and the context-help mode that both programs share: which
// entries are available (availability only grows), and whether a chosen
// command runs or opens its help context instead.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/program/port.h"
#include "common/program/program.h"

namespace zore {

// A program's command: its menu entry and the operation that carries it out
// (a captureless lambda or a function taking the program).
template <class P>
struct Command {
    MenuEntry menu;
    void (*run)(P&);
};

// What a program's command table is written with: `P` for the program and
// short names for when an entry becomes available. The table lists the menu
// bar: every entry with its id, when it becomes available, its help context
// and the operation it runs. A '/' in a popup title opens a submenu; "//"
// stands for a slash in the title itself.
template <class TableProgram>
struct CommandTableBase {
    using P = TableProgram;
    static constexpr InitialState kOn = InitialState::kAvailable;
    static constexpr InitialState kData = InitialState::kAfterNewOrOpen;
    static constexpr InitialState kCard = InitialState::kAfterCardOpen;
};

// The menu entries of a command table, in table order.
template <class P, std::size_t N>
std::vector<MenuEntry> MenuEntries(const Command<P> (&table)[N]) {
    std::vector<MenuEntry> entries;
    for (const auto& c : table) entries.push_back(c.menu);
    return entries;
}

class CommandHost {
  public:
    CommandHost(Port& port, std::span<const MenuEntry> commands, std::string help_file);

    // Grays every entry that is not available at start.
    void Start();
    // File New or File Open was chosen: the data-set entries become available.
    void EnableAfterNewOrOpen();
    // A card set was opened for editing: the card entries become available.
    void EnableCardCommands();
    bool IsEnabled(int id) const;

    // Called before a chosen command runs. In help mode the command does not
    // run: its help context opens (and help mode ends), or, for a command
    // without a context, nothing happens and help mode stays on.
    bool ShouldRun(int id);
    void HandleHelpKey(HelpKey key);
    bool help_mode() const { return help_mode_; }
    const std::string& help_file() const { return help_file_; }

  private:
    void Enable(InitialState state);
    const MenuEntry* Find(int id) const;

    Port& port_;
    std::span<const MenuEntry> commands_;
    std::string help_file_;
    std::vector<int> enabled_;
    bool help_mode_ = false;
};

// Runs `id` from a program's command table; false when no entry has it.
template <class P, std::size_t N>
bool DispatchCommand(P& program, const Command<P> (&table)[N], int id) {
    for (const auto& c : table) {
        if (c.menu.id == id) {
            c.run(program);
            return true;
        }
    }
    return false;
}

}  // namespace zore
