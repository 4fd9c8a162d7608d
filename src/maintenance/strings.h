// The maintenance program's messages: the numbered string table and the
// fixed texts, each with the caption, icon and buttons it is shown with.
#pragma once

#include <string>
#include <string_view>

#include "common/program/messages.h"
#include "common/program/port.h"
#include "common/program/shared_strings.h"

namespace zore::maint {

// Numbers of the program's own strings; the shared ones are in
// common/program/shared_strings.h.
enum StringId : int {
    kDataChangedBeforeSwitch = 17,
    kNoDataInArea = 42,
    kIncompleteInput = 43,
    kListingsDisplayed = 44,
    kNoCardSetSelected = 48,
    kBlankInventoryCode = 49,
    kNoAreaToDelete = 64,
    kDeleteAreaQuestion = 65,
};

inline constexpr MessageIcon kQuestion = MessageIcon::kQuestion;
inline constexpr MessageIcon kStop = MessageIcon::kStop;
inline constexpr MessageButtons kOk = MessageButtons::kOk;
inline constexpr MessageButtons kYesNo = MessageButtons::kYesNo;
inline constexpr MessageButtons kYesNoCancel = MessageButtons::kYesNoCancel;

inline constexpr MessageEntry kStrings[] = {
    {kDataChangedBeforeSwitch,
     "Data appear to have been changed.  If you switch to VESKAR or DORNET you may lose your new "
     "data.  Do you want to save?",
     "Warning!", kQuestion, kYesNoCancel},
    {kNoDataInArea, "No data in this area", "Error"},
    {kIncompleteInput, "Incomplete data input.  Try again.", "Error"},
    {kListingsDisplayed,
     "The screen still displays previous listings.  Point at the list windows and click on the "
     "right mouse button to close them.",
     "Error"},
    {kNoCardSetSelected,
     "No set of data cards selected.  You must first click on \"New\" or \"Select/Edit\" in the "
     "Inventory menu and select a set.",
     "Error"},
    {kBlankInventoryCode, "You have entered a blank inventory code.  Please correct.", "Warning",
     kStop, kOk},
    {kNoAreaToDelete, "You did not select an item to delete.  Please try again.", "Input error"},
    {kDeleteAreaQuestion, "You are about to delete an inventory area.  Continue?", "Warning!",
     kStop, kYesNo, kIdNo},
};

// Fixed texts, shown with a variable part after (or inside) the text.
inline constexpr MessageEntry kInvalidDate{0, "Not a valid date entry.  Date format should be ",
                                           "Error"};
inline constexpr std::string_view kInvalidDateEnd = ".  Try again";
inline constexpr MessageEntry kProgramNotStarted{0, "Could not start the program ", "Error"};
inline constexpr MessageEntry kCardListsFull{
    0, "The data set holds as many card sets as it can.  Delete a set before adding another.",
    "Error"};

inline constexpr MessageEntry kNothingDue{0, "There are no maintenance jobs to do now.",
                                          "Jobs to do"};
inline constexpr MessageEntry kInvalidDaysAhead{
    0, "Not a valid number of days ahead.  It should be a whole number from 0 to 3650.  Try again",
    "Error"};

inline constexpr std::string_view kProgramVersion = "Version 1.2E";

// What the jobs to do of every area are called: in the To do ... menu, the
// heading of the report windows and the area choice of Mark done.
inline constexpr std::string_view kAllAreasName = "All areas";

// Message `id` of the string table.
Message StringMessage(int id);
// The date message names the date format the entry should follow.
Message InvalidDateMessage(std::string_view date_mask);
Message ProgramNotStartedMessage(std::string_view program);
// A next date that could not be derived, `text` in the data's characters
// (see NextDateOutOfRangeText): caption "Next date", exclamation, OK.
Message NextDateKeptMessage(std::string_view text);
// The history file of the set does not read as one.
inline constexpr MessageEntry kHistoryUnreadable{0, "The history file cannot be read: ", "Error"};
Message HistoryUnreadableMessage(std::string_view path);

}  // namespace zore::maint
