// String tables: each program's messages by number, with the caption, icon
// and buttons they are shown with. Commands show messages by id only.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "common/program/port.h"

namespace zore {

// An entry without icon and buttons is shown with the exclamation icon and
// OK, as most messages are.
struct MessageEntry {
    int id;
    std::string_view text;  // UTF-8, exactly as the program words it
    std::string_view caption;
    MessageIcon icon = MessageIcon::kExclamation;
    MessageButtons buttons = MessageButtons::kOk;
    int default_button = 0;  // as Message::default_button
};

// The message of string `id` in `table`, or else among the messages both
// programs share (common/program/shared_strings.h); an id in neither is a
// programming error and gives a visible "missing string" message.
Message MessageFromTable(std::span<const MessageEntry> table, int id);

// Shows string `id` of `table`; returns the button pressed.
inline int ShowString(Port& port, std::span<const MessageEntry> table, int id) {
    return port.ShowMessage(MessageFromTable(table, id));
}

// A fixed text, one kept outside the numbered table, as it stands.
Message FixedMessage(const MessageEntry& entry);

// Shows a fixed text as it stands; returns the button pressed.
inline int ShowFixed(Port& port, const MessageEntry& entry) {
    return port.ShowMessage(FixedMessage(entry));
}

// The application error box: no owner, no icon, OK. Codes 100 and 101 are a
// failed load and a failed save of data files.
Message ApplicationErrorMessage(int code);
inline constexpr int kErrorLoadingFile = 100;
inline constexpr int kErrorSavingFile = 101;

}  // namespace zore
