// The spare-parts program's messages: the numbered string table and the
// fixed texts, each with the caption, icon and buttons it is shown with.
#pragma once

#include <string_view>

#include "common/program/messages.h"
#include "common/program/port.h"
#include "common/program/shared_strings.h"

namespace zore::spare {

// Numbers of the program's own strings; the shared ones are in
// common/program/shared_strings.h. A missing inventory code is refused with the
// shared message 41, whose words speak of an area, as they always have.
inline constexpr int kNoCodeGiven = kNoAreaForRecord;

enum StringId : int {
    kNoItemGiven = 40,
    kNoDataInArea = 42,
    kListingDisplayed = 43,
};

inline constexpr MessageEntry kStrings[] = {
    {kNoItemGiven, "You did not specify an item.  Please try again.", "Error"},
    {kNoDataInArea, "No data available in this area.", "Error"},
    {kListingDisplayed,
     "Listing still displayed.  You must point at the list window and click the right mouse "
     "button to close it.",
     "Error"},
};

// Fixed texts. A new card without a part code is refused aloud rather than
// dropped without a word.
inline constexpr MessageEntry kNoPartCode{
    0, "You did not specify a spare part code.  Please try again.", "Error"};
inline constexpr MessageEntry kSpareListFull{
    0, "The spare-part list holds as many cards as it can.  Delete a card before adding another.",
    "Error"};

inline constexpr std::string_view kProgramVersion = "Version 1.0E";

// Shows string `id` of the table; returns the button pressed.
int ShowString(Port& port, int id);

}  // namespace zore::spare
