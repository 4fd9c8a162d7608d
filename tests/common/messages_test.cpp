/*
 * Checks that the maintenance and spare-parts helpers build message boxes from their string
 * tables. Helpers that return a Message are checked directly. Helpers that show a box on a Port
 * are run against a FakePort by Shown, which returns the one message recorded. Each case pairs the
 * message built with the expected number, text, caption, icon and buttons.
 */
#include "common/program/messages.h"

#include <string>

#include <gtest/gtest.h>

#include "maintenance/strings.h"
#include "spare_parts/strings.h"
#include "support/fake_port.h"

namespace zore {
namespace {

// The message box, closed with OK, that `show` put on a port.
template <class Show>
Message Shown(Show show) {
    test::FakePort port;
    show(port);
    // Exactly one message is expected. With none, a default Message is returned so the field
    // checks fail instead of reading an empty vector.
    EXPECT_EQ(port.messages.size(), 1u);
    return port.messages.empty() ? Message{} : port.messages[0];
}

// Both programs' helpers build their boxes from the same entries: a table
// string carries its number, a fixed text none, and each keeps the caption,
// icon and buttons of its entry.
TEST(MessagesTest, TableStringsAndFixedTextsKeepTheirEntries) {
    // One expected box. string_id is 0 for a fixed text, which has no table number.
    struct Case {
        const char* what;
        Message got;
        int string_id;
        std::string text, caption;
        MessageIcon icon;
        MessageButtons buttons;
    };
    // The last case asks the spare-parts table for 17, a number it lacks. The result keeps 17 but
    // carries a placeholder text naming it, an application-error caption, no icon and an OK
    // button.
    const Case cases[] = {
        {"maintenance string", maint::StringMessage(maint::kDeleteAreaQuestion), 65,
         "You are about to delete an inventory area.  Continue?", "Warning!", MessageIcon::kStop,
         MessageButtons::kYesNo},
        {"maintenance fixed text", FixedMessage(maint::kCardListsFull), 0,
         "The data set holds as many card sets as it can.  Delete a set before adding another.",
         "Error", MessageIcon::kExclamation, MessageButtons::kOk},
        {"maintenance date text", maint::InvalidDateMessage("mm-dd-yy"), 0,
         "Not a valid date entry.  Date format should be mm-dd-yy.  Try again", "Error",
         MessageIcon::kExclamation, MessageButtons::kOk},
        {"spare-parts string",
         Shown([](Port& port) { spare::ShowString(port, spare::kNoDataInArea); }), 42,
         "No data available in this area.", "Error", MessageIcon::kExclamation,
         MessageButtons::kOk},
        {"spare-parts fixed text", Shown([](Port& port) { ShowFixed(port, spare::kNoPartCode); }),
         0, "You did not specify a spare part code.  Please try again.", "Error",
         MessageIcon::kExclamation, MessageButtons::kOk},
        // Shared strings are found through either program's table.
        {"shared string, maintenance", maint::StringMessage(kDataChanged), 16,
         "Data appear to have been changed.  Do you want to save?", "Warning!",
         MessageIcon::kQuestion, MessageButtons::kYesNoCancel},
        {"shared string, spare parts",
         Shown([](Port& port) { spare::ShowString(port, spare::kNoCodeGiven); }), 41,
         "You did not specify an inventory area for the record.  Please try again.", "Error",
         MessageIcon::kExclamation, MessageButtons::kOk},
        {"number not in the table", MessageFromTable(spare::kStrings, 17), 17, "Missing message 17",
         "Application error", MessageIcon::kNone, MessageButtons::kOk},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.got.string_id, c.string_id);
        EXPECT_EQ(c.got.text, c.text);
        EXPECT_EQ(c.got.caption, c.caption);
        EXPECT_EQ(c.got.icon, c.icon);
        EXPECT_EQ(c.got.buttons, c.buttons);
        // Every message built here, including the placeholder, must report owned.
        EXPECT_TRUE(c.got.owned);
    }
}

}  // namespace
}  // namespace zore
