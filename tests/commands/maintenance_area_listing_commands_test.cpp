// The Area menu and the twelve listing commands, through the scripted port.
#include <unistd.h>

#include <filesystem>

#include "commands/maintenance_fixture.h"
#include "common/files/file_naming.h"
#include "common/text/dates.h"
#include "support/recording_canvas.h"

namespace zore::maint::testing {
namespace {

using test::TempDir;

class MaintAreaCommands : public MaintProgramTest {
  protected:
    void SetUp() override { StartNewDataSet(); }
    std::vector<std::string> Areas() { return data().areas().names.texts.items(); }
};

// The List Areas box offers exactly the stored area list. Whatever is typed there becomes the
// current area, even a name outside the list such as "Yard". The list stays at five names and the
// changed flag stays unset.
TEST_F(MaintAreaCommands, ListAreasShowsTheSortedListAndKeepsTheTypedText) {
    DialogForm shown;
    port.Dialog(Type({{kAreaBoxControl, "Yard"}}, kIdOk, &shown));
    Run(kCmdListAreas);
    EXPECT_EQ(port.events[0].id, 303);
    EXPECT_EQ(shown.Find(kAreaBoxControl)->choices, Areas());
    EXPECT_EQ(program.current_area(), "Yard");
    EXPECT_EQ(Areas().size(), 5u);
    EXPECT_FALSE(data().changed_flag());
}

// The expected order puts "field" after "Warehouse", as a byte-wise comparison does, since every
// capital sorts before 'f'. It also shows that "field" and "Field" count as two different areas.
TEST_F(MaintAreaCommands, AddAreaInsertsNewNamesAndRemembersTheLastOne) {
    port.Dialog(Type({{kNewAreaControl, "field"}}));
    Run(kCmdAddArea);
    EXPECT_EQ(Areas(), (std::vector<std::string>{"Field", "Mobile", "Office", "Process",
                                                 "Warehouse", "field"}));
    EXPECT_TRUE(data().changed_flag());

    // The box opens on the last name; OK at once adds nothing new.
    data().set_changed_flag(false);
    // The box is prefilled from the previous run, so pressing OK resubmits "field". That name is
    // already listed, so the count stays at six and nothing is marked changed.
    DialogForm shown;
    port.Dialog(Press(kIdOk, &shown));
    Run(kCmdAddArea);
    EXPECT_EQ(shown.Text(kNewAreaControl), "field");
    EXPECT_EQ(Areas().size(), 6u);
    EXPECT_FALSE(data().changed_flag());

    // Two dialogs are queued, one for each run. The first submits an empty name and the second
    // types "Dock" but cancels. Neither run adds an area or shows a message.
    port.Dialog(Type({{kNewAreaControl, ""}})).Dialog(Type({{kNewAreaControl, "Dock"}}, kIdCancel));
    Run(kCmdAddArea);
    Run(kCmdAddArea);
    EXPECT_EQ(Areas().size(), 6u);
    EXPECT_TRUE(port.messages.empty());
}

// An empty name gives message 64 and leaves the data untouched. A typed name brings a beep, then a
// yes/no question. Answering Yes sets the changed flag even when nothing matches and removes only
// an exact, case-sensitive match.
TEST_F(MaintAreaCommands, DeleteAreaAsksAfterABeepAndAlwaysMarksTheChange) {
    port.Dialog(Type({{kAreaBoxControl, ""}}));
    Run(kCmdDeleteArea);
    EXPECT_EQ(port.MessageIds(), std::vector<int>{64});
    EXPECT_FALSE(data().changed_flag());

    // Forget() runs before the next step so the kind and message checks below see only this run's
    // events.
    Forget();
    port.Dialog(Type({{kAreaBoxControl, "Field"}})).Press(kIdNo);
    Run(kCmdDeleteArea);
    // The beep comes before the question and after the dialog closes.
    EXPECT_EQ(port.Kinds(), (std::vector<std::string>{"dialog", "beep", "message"}));
    const Message& question = port.messages[0];
    EXPECT_EQ(question.text, "You are about to delete an inventory area.  Continue?");
    EXPECT_EQ(question.caption, "Warning!");
    EXPECT_EQ(question.icon, MessageIcon::kStop);
    EXPECT_EQ(question.buttons, MessageButtons::kYesNo);
    EXPECT_EQ(question.default_button, kIdNo);  // Enter keeps the area
    EXPECT_EQ(Areas().size(), 5u);

    // A name differing in case is no area of the list.
    port.Dialog(Type({{kAreaBoxControl, "field"}})).Press(kIdYes);
    Run(kCmdDeleteArea);
    EXPECT_EQ(Areas().size(), 5u);
    EXPECT_TRUE(data().changed_flag());
    // The typed name stays the current area because no area was removed.
    EXPECT_EQ(program.current_area(), "field");

    port.Dialog(Type({{kAreaBoxControl, "Field"}})).Press(kIdYes);
    Run(kCmdDeleteArea);
    EXPECT_EQ(Areas(), (std::vector<std::string>{"Mobile", "Office", "Process", "Warehouse"}));
    // A real removal empties the current area, unlike the unmatched delete above.
    EXPECT_EQ(program.current_area(), "");
}

// The first control of both the input box and the area-select box is exactly ten characters wide,
// so this name fills each one. The test then carries it through Add Area, Inventory New (picked by
// its index in the list) and Delete Area.
TEST_F(MaintAreaCommands, ATenCharacterNameCanBeAddedChosenAndDeleted) {
    const std::string name = "Substation";
    EXPECT_EQ(kInputBoxDialog.controls[0].width, name.size());
    EXPECT_EQ(kSelectAreaDialog.controls[0].width, name.size());
    port.Dialog(Type({{kNewAreaControl, name}}));
    Run(kCmdAddArea);
    const auto areas = Areas();
    const auto at = std::find(areas.begin(), areas.end(), name);
    ASSERT_NE(at, areas.end());
    // Fill types into 612 and 613 and selects entry `at - areas.begin()` in 1002. The two OK
    // presses accept the maintenance and repair card dialogs that Inventory New shows after the
    // inventory card.
    port.Dialog(
            Fill({{612, "S-1"}, {613, "Breaker"}}, {{1002, static_cast<int>(at - areas.begin())}}))
        .Dialog(Press(kIdOk))
        .Dialog(Press(kIdOk));
    Run(kCmdInventoryNew);
    ASSERT_EQ(data().card_set_count(), 1u);
    EXPECT_EQ(data().inventory()[0].area, name);

    port.Dialog(Type({{kAreaBoxControl, name}})).Press(kIdYes);
    Run(kCmdDeleteArea);
    EXPECT_EQ(Areas().size(), 5u);
    EXPECT_EQ(data().inventory()[0].area, name);  // the card keeps its area
}

// --- Listings -------------------------------------------------------------------------

// Runs in a scratch directory, where printing and filing once left
// "temp.dta" behind.
class MaintListingCommands : public MaintProgramTest {
  protected:
    // The previous directory is saved before switching to the scratch directory. SetUp switches
    // before the data set starts, so files written by relative name, such as "temp.dta", land in
    // the scratch directory. TearDown switches back.
    void SetUp() override {
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_.path());
        StartNewDataSet();
    }
    void TearDown() override { std::filesystem::current_path(previous_); }

    // AddCards gives the Office set a maintenance row whose next date is one day before today, in
    // dd/mm/yy form. It gives the Field set empty cards, then clears the recorded events so tests
    // start with nothing logged.
    void AddCards() {
        MaintenanceCard m;
        m.rows[0] = {.action = "Oil",
                     .interval_days = "7",
                     .next_date = DayNumberToText("dd/mm/yy", Today() - 1)};
        AddSet(data(), "Office", "Copier", "C-1", m);
        AddSet(data(), "Field", "Truck", "T-1");
        Forget();
    }
    // PaintWindows paints both report windows into a recording canvas, the way a window system
    // would after a display command opens them. Painting empties the current area.
    void PaintWindows() {
        test::RecordingCanvas canvas;
        program.Reports().PaintHeader(canvas);
        program.Reports().PaintBody(canvas, 0, 1000);
    }

    TempDir dir_;
    std::filesystem::path previous_;
};

// ListingCommand describes one menu command: its id, the listing kind it produces, where the
// output goes, and the file pattern expected in the save dialog. The pattern is empty for display
// and print.
struct ListingCommand {
    int id;
    ListingKind kind;
    enum Output { kDisplay, kPrint, kFile } output;
    std::string_view pattern;
};

// The table holds twelve rows, one for each pairing of the four kinds with the three outputs.
const ListingCommand kListingCommands[] = {
    {kCmdInventoryDisplay, ListingKind::kInventory, ListingCommand::kDisplay, ""},
    {kCmdInventoryPrint, ListingKind::kInventory, ListingCommand::kPrint, ""},
    {kCmdInventoryFile, ListingKind::kInventory, ListingCommand::kFile, "*.inv"},
    {kCmdMaintenanceDisplay, ListingKind::kMaintenance, ListingCommand::kDisplay, ""},
    {kCmdMaintenancePrint, ListingKind::kMaintenance, ListingCommand::kPrint, ""},
    {kCmdMaintenanceFile, ListingKind::kMaintenance, ListingCommand::kFile, "*.mnt"},
    {kCmdRepairDisplay, ListingKind::kRepairs, ListingCommand::kDisplay, ""},
    {kCmdRepairPrint, ListingKind::kRepairs, ListingCommand::kPrint, ""},
    {kCmdRepairFile, ListingKind::kRepairs, ListingCommand::kFile, "*.rep"},
    {kCmdToDoDisplay, ListingKind::kToDo, ListingCommand::kDisplay, ""},
    {kCmdToDoPrint, ListingKind::kToDo, ListingCommand::kPrint, ""},
    {kCmdToDoFile, ListingKind::kToDo, ListingCommand::kFile, "*.now"},
};

// With no cards, each command stops at message 33 before any dialog opens. Forget() inside the
// loop makes each check cover one command only.
TEST_F(MaintListingCommands, WithoutCardsEveryListingShowsMessage33BeforeTheAreaBox) {
    for (const auto& c : kListingCommands) {
        SCOPED_TRACE(c.id);
        Forget();
        Run(c.id);
        EXPECT_EQ(port.Kinds(), std::vector<std::string>{"message"});
        EXPECT_EQ(port.MessageIds(), std::vector<int>{33});
    }
    EXPECT_EQ(port.messages[0].text,
              "No data available for listing.  You must first create or load the data from a "
              "file.");
}

TEST_F(MaintListingCommands, EachCommandListsItsKindForTheChosenArea) {
    AddCards();
    for (const auto& c : kListingCommands) {
        SCOPED_TRACE(c.id);
        Forget();
        port.Dialog(Type({{kAreaBoxControl, "Office"}}));
        if (c.output == ListingCommand::kFile) port.ChooseFile(dir_.File("out"));
        Run(c.id);
        // The area dialog plus at least one later event must be present before events[1] and
        // back() are read.
        ASSERT_GE(port.events.size(), 2u);
        EXPECT_EQ(port.events[0].id, 302);
        EXPECT_EQ(port.events[0].text, "Select area ");
        EXPECT_TRUE(port.messages.empty());
        // The inventory Display beeps only before message 34.
        const bool beeps = !(c.id == kCmdInventoryDisplay);
        // Every command except inventory display records a beep as its second event.
        EXPECT_EQ(port.events[1].kind == "beep", beeps);
        switch (c.output) {
            case ListingCommand::kDisplay:
                EXPECT_EQ(port.events.back().kind, "report-windows");
                EXPECT_EQ(program.listing().kinds, FlagsOf(c.kind));
                EXPECT_EQ(program.listing().listing_area, "Office");
                // Both windows are closed after each display. Otherwise the next display command
                // in the loop would be refused with message 44, as the blocking test shows.
                program.Reports().HeaderClosed();
                program.Reports().BodyClosed();
                break;
            case ListingCommand::kPrint:
                EXPECT_EQ(port.events.back().kind, "print");
                // Printing goes through "temp.dta", and the check at 208 requires that file to be
                // gone afterwards.
                EXPECT_EQ(port.events.back().text, "temp.dta");
                ASSERT_EQ(port.printed.size(), 1u);
                // The second line of the printout holds the kind's title followed directly by the
                // area name.
                EXPECT_NE(
                    port.printed[0][1].find(std::string(InfoOf(c.kind).text_title) + "Office"),
                    std::string::npos);
                EXPECT_FALSE(FileExists("temp.dta"));
                port.printed.clear();
                break;
            case ListingCommand::kFile:
                EXPECT_EQ(port.events.back().kind, "save-file");
                EXPECT_EQ(port.events.back().text, c.pattern);
                EXPECT_NE(test::ReadFileBytes(dir_.File("out")).find("Office"), std::string::npos);
                // The output file is removed so the next file command's check reads only what that
                // command wrote.
                std::filesystem::remove(dir_.File("out"));
                break;
        }
        // A listing shown, printed or filed leaves the next area box empty.
        EXPECT_TRUE(program.current_area().empty());
    }
}

// Each case holds a command, the typed area, the closing button, and the expected event kinds and
// message ids. Cancel on an empty box is silent for inventory display, while other commands beep
// first. OK with an empty box gives a beep and message 34. An unknown or case-differing area gives
// message 42, with the beep missing only for inventory display.
TEST_F(MaintListingCommands, AreaBoxRefusalsComeWithTheirBeeps) {
    AddCards();
    struct Case {
        int command;
        std::string area;
        int button;
        std::vector<std::string> kinds;
        std::vector<int> shown;
    };
    const Case cases[] = {
        {kCmdInventoryDisplay, "", kIdCancel, {"dialog"}, {}},
        {kCmdInventoryDisplay, "", kIdOk, {"dialog", "beep", "message"}, {34}},
        {kCmdMaintenanceDisplay, "", kIdCancel, {"dialog", "beep"}, {}},
        {kCmdToDoDisplay, "", kIdOk, {"dialog", "beep", "message"}, {34}},
        {kCmdRepairPrint, "", kIdCancel, {"dialog", "beep"}, {}},
        {kCmdRepairPrint, "", kIdOk, {"dialog", "beep", "message"}, {34}},
        {kCmdInventoryDisplay, "office", kIdOk, {"dialog", "message"}, {42}},
        {kCmdToDoFile, "Yard", kIdOk, {"dialog", "beep", "message"}, {42}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.command) + " " + c.area);
        Forget();
        port.Dialog(Type({{kAreaBoxControl, c.area}}, c.button));
        Run(c.command);
        EXPECT_EQ(port.Kinds(), c.kinds);
        EXPECT_EQ(port.MessageIds(), c.shown);
        // No refused command leaves a listing kind set.
        EXPECT_TRUE(program.listing().kinds.none());
    }
    // After the loop, messages[0] is the last case's message 42.
    EXPECT_EQ(port.messages[0].caption, "Error");
}

// While the to-do listing is shown, all four display commands are refused with message 44 before
// any dialog. Printing still works and leaves the displayed kind recorded.
TEST_F(MaintListingCommands, ADisplayedListingBlocksTheDisplaysButNotPrinting) {
    AddCards();
    port.Dialog(Type({{kAreaBoxControl, "Office"}}));
    Run(kCmdToDoDisplay);
    PaintWindows();
    EXPECT_EQ(program.current_area(), "");  // painting empties the area box
    Forget();

    for (int display :
         {kCmdInventoryDisplay, kCmdMaintenanceDisplay, kCmdRepairDisplay, kCmdToDoDisplay})
        Run(display);
    EXPECT_EQ(port.MessageIds(), (std::vector<int>{44, 44, 44, 44}));
    EXPECT_EQ(port.messages[0].text,
              "The screen still displays previous listings.  Point at the list windows and click "
              "on the right mouse button to close them.");

    Forget();
    port.Dialog(Type({{kAreaBoxControl, "Office"}}));
    Run(kCmdInventoryPrint);
    ASSERT_EQ(port.printed.size(), 1u);
    EXPECT_TRUE(program.listing().Has(ListingKind::kToDo));

    // Only when both windows are closed may a listing be displayed again.
    program.Reports().HeaderClosed();
    Forget();
    Run(kCmdRepairDisplay);
    // With only the header closed, the body window still blocks the display.
    EXPECT_EQ(port.MessageIds(), std::vector<int>{44});
    program.Reports().BodyClosed();
    Forget();
    port.Dialog(Type({{kAreaBoxControl, "Field"}}));
    Run(kCmdRepairDisplay);
    EXPECT_EQ(port.events.back().kind, "report-windows");
    EXPECT_EQ(program.listing().kinds, FlagsOf(ListingKind::kRepairs));
}

// With a listing shown, adding the area "Dock" ends with a repaint event. Cancelling the Add Area
// box records only the dialog and no repaint.
TEST_F(MaintListingCommands, ACardChangedWhileAListingIsShownRepaintsIt) {
    AddCards();
    port.Dialog(Type({{kAreaBoxControl, "Office"}}));
    Run(kCmdInventoryDisplay);
    PaintWindows();
    port.Dialog(Type({{kNewAreaControl, "Dock"}}));
    Run(kCmdAddArea);
    EXPECT_EQ(port.events.back().kind, "repaint");
    Forget();
    port.Dialog(Press(kIdCancel));
    Run(kCmdAddArea);
    EXPECT_EQ(port.Kinds(), std::vector<std::string>{"dialog"});
}

}  // namespace
}  // namespace zore::maint::testing
