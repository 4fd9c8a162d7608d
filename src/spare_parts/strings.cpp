/*
 * Ties the shared message helpers to this program. Numbered messages come from kStrings, while the
 * missing part code uses a fixed text.
 */
#include "spare_parts/strings.h"

#include "spare_parts/card_rules.h"

namespace zore::spare {

int ShowString(Port& port, int id) {
    return zore::ShowString(port, kStrings, id);
}

Message NoCodeGivenMessage() {
    return MessageFromTable(kStrings, kNoCodeGiven);
}

Message NoItemGivenMessage() {
    return MessageFromTable(kStrings, kNoItemGiven);
}

Message NoPartCodeMessage() {
    return FixedMessage(kNoPartCode);
}

}  // namespace zore::spare
