#include "common/messages.h"

namespace zore {

Message MessageFromTable(std::span<const MessageEntry> table, int id) {
    for (const auto& s : table) {
        if (s.id == id) {
            Message m;
            m.string_id = id;
            m.text = std::string(s.text);
            m.caption = std::string(s.caption);
            m.icon = s.icon;
            m.buttons = s.buttons;
            return m;
        }
    }
    Message m;
    m.string_id = id;
    m.text = "Missing message " + std::to_string(id);
    m.caption = "Application error";
    return m;
}

Message ApplicationErrorMessage(int code) {
    Message m;
    m.text =
        code == kErrorLoadingFile ? "Error loading file." : "Error Code = " + std::to_string(code);
    m.caption = "Application error";
    m.icon = MessageIcon::kNone;
    m.buttons = MessageButtons::kOk;
    m.owned = false;
    return m;
}

}  // namespace zore
