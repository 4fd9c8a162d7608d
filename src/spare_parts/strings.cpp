#include "spare_parts/strings.h"

#include <string>

namespace zore::spare {

int ShowString(Port& port, StringId id) {
    return zore::ShowString(port, kStrings, id);
}

int ShowFixed(Port& port, const StringSpec& spec) {
    Message m;
    m.text = std::string(spec.text);
    m.caption = std::string(spec.caption);
    m.icon = spec.icon;
    m.buttons = spec.buttons;
    return port.ShowMessage(m);
}

}  // namespace zore::spare
