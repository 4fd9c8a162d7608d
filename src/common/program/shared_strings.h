// The messages both programs show alike: the same number in both string
// tables, the same words (typos included), caption, icon and buttons. Each
// program's own table holds the rest; a look-up by number finds these when
// the program's table has no entry of that number.
#pragma once

#include "common/program/messages.h"

namespace zore {

enum SharedStringId : int {
    kDataChanged = 16,
    kFileExists = 32,
    kNoDataForListing = 33,
    kNoListingArea = 34,
    kNoItemSelected = 35,
    kNoAreaSelected = 37,
    kNoDataForSelection = 38,
    kNoAreasDefined = 39,
    kNoAreaForRecord = 41,
    kExistingInventoryCode = 50,
    kDeleteSetQuestion = 66,
};

inline constexpr MessageEntry kSharedStrings[] = {
    {kDataChanged, "Data appear to have been changed.  Do you want to save?", "Warning!",
     MessageIcon::kQuestion, MessageButtons::kYesNoCancel},
    {kFileExists, "A file with this name exists.  Overwrite?", "Warning", MessageIcon::kExclamation,
     MessageButtons::kYesNo, kIdNo},
    {kNoDataForListing,
     "No data available for listing.  You must first create or load the data from a file.",
     "Error"},
    {kNoListingArea, "You did not select an inventory area to list.  Please try again.",
     "Input error"},
    {kNoItemSelected, "You did not select  an item.  Please try again.", "Error"},
    {kNoAreaSelected, "You did not select an inventory area.  Please try again.", "Input error"},
    {kNoDataForSelection,
     "No data available for selection.  you must first either create or load the data from a "
     "file.",
     "Error"},
    {kNoAreasDefined,
     "You must first define your inventory areas.  Click on \"New\" in the File menu.", "Error"},
    {kNoAreaForRecord, "You did not specify an inventory area for the record.  Please try again.",
     "Error"},
    {kExistingInventoryCode, "You have entered an existing inventory code.  Please corect.",
     "Error"},
    {kDeleteSetQuestion, "You are about to delete a set of records.  Continue?", "Warning!",
     MessageIcon::kStop, MessageButtons::kYesNo, kIdNo},
};

}  // namespace zore
