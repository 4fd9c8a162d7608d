#include "spare_parts/strings.h"

#include <string>

namespace zore::spare {

int ShowString(Port& port, StringId id) {
    return zore::ShowString(port, kStrings, id);
}

int ShowFixed(Port& port, const MessageEntry& entry) {
    Message m;
    m.text = std::string(entry.text);
    m.caption = std::string(entry.caption);
    m.icon = entry.icon;
    m.buttons = entry.buttons;
    return port.ShowMessage(m);
}

}  // namespace zore::spare
