#include "spare_parts/strings.h"

namespace zore::spare {

int ShowString(Port& port, StringId id) {
    return zore::ShowString(port, kStrings, id);
}

}  // namespace zore::spare
