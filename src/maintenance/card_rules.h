// What the New inventory card dialog asks of a card, for the dialog and for
// the import that checks each record as the dialog would.
#pragma once

#include "common/records/shared_records.h"
#include "maintenance/strings.h"

namespace zore::maint {

// The fields a new card must have, in the order the dialog checks them, each
// with the string it shows when the field is empty.
struct RequiredInventoryField {
    InventoryColumn field;
    int message;
};
inline constexpr RequiredInventoryField kRequiredInventoryFields[] = {
    {kInvArea, kNoAreaForRecord},
    {kInvCode, kBlankInventoryCode},
    {kInvItem, kIncompleteInput},
};

}  // namespace zore::maint
