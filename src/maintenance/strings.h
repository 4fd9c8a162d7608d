// The maintenance program's messages: the numbered string table and the
// fixed texts, each with the caption, icon and buttons it is shown with.
#pragma once

#include <string>
#include <string_view>

#include "common/messages.h"
#include "common/port.h"

namespace zore::maint {

// Numbers of the string table.
enum StringId : int {
    kDataChanged = 16,
    kDataChangedBeforeSwitch = 17,
    kFileExists = 32,
    kNoDataForListing = 33,
    kNoListingArea = 34,
    kNoItemSelected = 35,
    kNoAreaSelected = 37,
    kNoDataForSelection = 38,
    kNoAreasDefined = 39,
    kNoAreaForRecord = 41,
    kNoDataInArea = 42,
    kIncompleteInput = 43,
    kListingsDisplayed = 44,
    kNoCardSetSelected = 48,
    kBlankInventoryCode = 49,
    kExistingInventoryCode = 50,
    kNoAreaToDelete = 64,
    kDeleteAreaQuestion = 65,
    kDeleteSetQuestion = 66,
};

inline constexpr MessageIcon kQuestion = MessageIcon::kQuestion;
inline constexpr MessageIcon kExclamation = MessageIcon::kExclamation;
inline constexpr MessageIcon kStop = MessageIcon::kStop;
inline constexpr MessageButtons kOk = MessageButtons::kOk;
inline constexpr MessageButtons kYesNo = MessageButtons::kYesNo;
inline constexpr MessageButtons kYesNoCancel = MessageButtons::kYesNoCancel;

inline constexpr MessageEntry kStrings[] = {
    {kDataChanged, "Data appear to have been changed.  Do you want to save?", "Warning!", kQuestion,
     kYesNoCancel},
    {kDataChangedBeforeSwitch,
     "Data appear to have been changed.  If you switch to VESKAR or DORNET you may lose your new "
     "data.  Do you want to save?",
     "Warning!", kQuestion, kYesNoCancel},
    {kFileExists, "A file with this name exists.  Overwrite?", "Warning", kExclamation, kYesNo},
    {kNoDataForListing,
     "No data available for listing.  You must first create or load the data from a file.", "Error",
     kExclamation, kOk},
    {kNoListingArea, "You did not select an inventory area to list.  Please try again.",
     "Input error", kExclamation, kOk},
    {kNoItemSelected, "You did not select  an item.  Please try again.", "Error", kExclamation,
     kOk},
    {kNoAreaSelected, "You did not select an inventory area.  Please try again.", "Input error",
     kExclamation, kOk},
    {kNoDataForSelection,
     "No data available for selection.  you must first either create or load the data from a "
     "file.",
     "Error", kExclamation, kOk},
    {kNoAreasDefined,
     "You must first define your inventory areas.  Click on \"New\" in the File menu.", "Error",
     kExclamation, kOk},
    {kNoAreaForRecord, "You did not specify an inventory area for the record.  Please try again.",
     "Error", kExclamation, kOk},
    {kNoDataInArea, "No data in this area", "Error", kExclamation, kOk},
    {kIncompleteInput, "Incomplete data input.  Try again.", "Error", kExclamation, kOk},
    {kListingsDisplayed,
     "The screen still displays previous listings.  Point at the list windows and click on the "
     "right mouse button to close them.",
     "Error", kExclamation, kOk},
    {kNoCardSetSelected,
     "No set of data cards selected.  You must first click on \"New\" or \"Select/Edit\" in the "
     "Inventory menu and select a set.",
     "Error", kExclamation, kOk},
    {kBlankInventoryCode, "You have entered a blank inventory code.  Please correct.", "Warning",
     kStop, kOk},
    {kExistingInventoryCode, "You have entered an existing inventory code.  Please corect.",
     "Error", kExclamation, kOk},
    {kNoAreaToDelete, "You did not select an item to delete.  Please try again.", "Input error",
     kExclamation, kOk},
    {kDeleteAreaQuestion, "You are about to delete an inventory area.  Continue?", "Warning!",
     kStop, kYesNo},
    {kDeleteSetQuestion, "You are about to delete a set of records.  Continue?", "Warning!", kStop,
     kYesNo},
};

// Fixed texts, shown with a variable part after (or inside) the text.
inline constexpr MessageEntry kInvalidDate{0, "Not a valid date entry.  Date format should be ",
                                           "Error", kExclamation, kOk};
inline constexpr std::string_view kInvalidDateEnd = ".  Try again";
inline constexpr MessageEntry kProgramNotStarted{0, "Could not start the program ", "Error",
                                                 kExclamation, kOk};
inline constexpr MessageEntry kCardListsFull{
    0, "The data set holds as many card sets as it can.  Delete a set before adding another.",
    "Error", kExclamation, kOk};

inline constexpr std::string_view kProgramVersion = "Version 1.2E";

// Message `id` of the string table.
Message StringMessage(int id);
// The date message names the date format the entry should follow.
Message InvalidDateMessage(std::string_view date_mask);
Message ProgramNotStartedMessage(std::string_view program);

}  // namespace zore::maint
