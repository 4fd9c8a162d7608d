/*
 * Keeps which menu commands are enabled, pushing each change to the Port, and decides whether a
 * chosen command runs or opens its help. Start comes first: it resets the enabled list and sets
 * the state of every entry. The Enable calls after it only add entries.
 */
#include "common/program/command_host.h"

#include <algorithm>

namespace zore {

CommandHost::CommandHost(Port& port, std::span<const MenuEntry> commands, std::string help_file)
    : port_(port), commands_(commands), help_file_(std::move(help_file)) {}

const MenuEntry* CommandHost::Find(int id) const {
    for (const auto& c : commands_)
        if (c.id == id) return &c;
    return nullptr;
}

void CommandHost::Start() {
    enabled_.clear();
    for (const auto& c : commands_) {
        bool available = c.initial == InitialState::kAvailable;
        if (available) enabled_.push_back(c.id);
        port_.SetCommandEnabled(c.id, available);
    }
}

void CommandHost::Enable(InitialState state) {
    for (const auto& c : commands_) {
        // An entry that is already enabled is skipped, so repeated calls neither duplicate ids in
        // enabled_ nor call the port again.
        if (c.initial != state || IsEnabled(c.id)) continue;
        enabled_.push_back(c.id);
        port_.SetCommandEnabled(c.id, true);
    }
}

void CommandHost::EnableAfterNewOrOpen() {
    Enable(InitialState::kAfterNewOrOpen);
}
void CommandHost::EnableCardCommands() {
    Enable(InitialState::kAfterCardOpen);
}

bool CommandHost::IsEnabled(int id) const {
    return std::find(enabled_.begin(), enabled_.end(), id) != enabled_.end();
}

bool CommandHost::ShouldRun(int id) {
    if (!help_mode_) return true;
    const MenuEntry* command = Find(id);
    // A command that is unknown, or whose help context is 0, opens nothing and leaves help mode
    // on; in either case the command does not run.
    if (command && command->help_context != 0) {
        help_mode_ = false;
        port_.OpenHelp(help_file_, command->help_context);
    }
    return false;
}

void CommandHost::HandleHelpKey(HelpKey key) {
    switch (key) {
        case HelpKey::kShiftF1:
        case HelpKey::kF1InMenu:
            help_mode_ = true;
            break;
        case HelpKey::kF1:
            port_.OpenHelp(help_file_, std::nullopt);
            break;
        case HelpKey::kEscape:
            help_mode_ = false;
            break;
    }
}

}  // namespace zore
