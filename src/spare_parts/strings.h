// The spare-parts program's messages: the numbered string table and the
// fixed texts, each with the caption, icon and buttons it is shown with.
#pragma once

#include <string_view>

#include "common/messages.h"
#include "common/port.h"

namespace zore::spare {

// Numbers of the string table.
enum StringId : int {
    kDataChanged = 16,
    kFileExists = 32,
    kNoDataForListing = 33,
    kNoAreaToList = 34,
    kNoItemSelected = 35,
    kNoAreaSelected = 37,
    kNoDataForSelection = 38,
    kNoAreasDefined = 39,
    kNoItemGiven = 40,
    kNoCodeGiven = 41,
    kNoDataInArea = 42,
    kListingDisplayed = 43,
    kCodeExists = 50,
    kDeleteQuestion = 66,
};

inline constexpr MessageIcon kExclamation = MessageIcon::kExclamation;
inline constexpr MessageButtons kOk = MessageButtons::kOk;
inline constexpr MessageButtons kYesNo = MessageButtons::kYesNo;
inline constexpr MessageButtons kYesNoCancel = MessageButtons::kYesNoCancel;

inline constexpr MessageEntry kStrings[] = {
    {kDataChanged, "Data appear to have been changed.  Do you want to save?", "Warning!",
     MessageIcon::kQuestion, kYesNoCancel},
    {kFileExists, "A file with this name exists.  Overwrite?", "Warning", kExclamation, kYesNo},
    {kNoDataForListing,
     "No data available for listing.  You must first create or load the data from a file.", "Error",
     kExclamation, kOk},
    {kNoAreaToList, "You did not select an inventory area to list.  Please try again.",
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
    {kNoItemGiven, "You did not specify an item.  Please try again.", "Error", kExclamation, kOk},
    {kNoCodeGiven, "You did not specify an inventory area for the record.  Please try again.",
     "Error", kExclamation, kOk},
    {kNoDataInArea, "No data available in this area.", "Error", kExclamation, kOk},
    {kListingDisplayed,
     "Listing still displayed.  You must point at the list window and click the right mouse "
     "button to close it.",
     "Error", kExclamation, kOk},
    {kCodeExists, "You have entered an existing inventory code.  Please corect.", "Error",
     kExclamation, kOk},
    {kDeleteQuestion, "You are about to delete a set of records.  Continue?", "Warning!",
     MessageIcon::kStop, kYesNo},
};

// Fixed texts. A new card without a part code is refused aloud rather than
// dropped without a word.
inline constexpr MessageEntry kNoPartCode{
    0, "You did not specify a spare part code.  Please try again.", "Error", kExclamation, kOk};
inline constexpr MessageEntry kSpareListFull{
    0, "The spare-part list holds as many cards as it can.  Delete a card before adding another.",
    "Error", kExclamation, kOk};

inline constexpr std::string_view kProgramVersion = "Version 1.0E";

// "Saving file " and the path is asked with this icon.
inline constexpr MessageIcon kSavingFileIcon = MessageIcon::kInformation;

// Shows string `id` of the table; returns the button pressed.
int ShowString(Port& port, StringId id);

}  // namespace zore::spare
