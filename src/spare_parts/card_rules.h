// What the New spare part dialog asks of a card, for the dialog and for the
// import that checks each record as the dialog would.
#pragma once

#include "common/program/port.h"
#include "spare_parts/records.h"

namespace zore::spare {

// The message of each refusal.
Message NoCodeGivenMessage();
Message NoItemGivenMessage();
Message NoPartCodeMessage();

// The fields a new card must have, in the order the dialog checks them, each
// with the message it shows when the field is empty. The code must also be
// one no card has; the dialog checks that as soon as it finds a code.
struct RequiredSpareField {
    SpareColumn field;
    Message (*refusal)();
};
inline constexpr RequiredSpareField kRequiredSpareFields[] = {
    {kSpareCode, &NoCodeGivenMessage},
    {kSpareItem, &NoItemGivenMessage},
    {kSparePartCode, &NoPartCodeMessage},
};

}  // namespace zore::spare
