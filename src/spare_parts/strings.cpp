#include "spare_parts/strings.h"

namespace zore::spare {

int ShowString(Port& port, int id) {
    return zore::ShowString(port, kStrings, id);
}

}  // namespace zore::spare
