// Listing commands of the spare-parts program: what each checks, what the
// user chooses, and what reaches the report windows, the printer or a file.
#include <algorithm>
#include <string>
#include <vector>

#include "commands/spare_fixture.h"

namespace zore::spare::test {
namespace {

// Adds ways to count event kinds, mark a listing as on screen and read the printed pages.
class SpareListingCommandsTest : public SpareCommandTest {
  protected:
    // Sets header_mark, which the display commands check before refusing with kListingDisplayed
    // while print and file still run.
    void ShowListing() { program.listing().header_mark = true; }
    int Count(const std::string& kind) const {
        const std::vector<std::string> kinds = port.Kinds();
        return static_cast<int>(std::count(kinds.begin(), kinds.end(), kind));
    }
    // Exactly one report-windows event, so a second display in the same test would fail this
    // check.
    bool WindowsOpened() const { return Count("report-windows") == 1; }
    // Joins every line of every printed page with newlines so a search can cover all pages at
    // once.
    std::string PrintedText() const {
        std::string text;
        for (const auto& page : port.printed)
            for (const auto& line : page) text += line + "\n";
        return text;
    }
};

// --- All spare parts ---------------------------------------------------------------

TEST_F(SpareListingCommandsTest, AllSparesDisplayPrintAndFile) {
    OpenWith({}, {Spare("B1", "Bearing"), Spare("C1", "Chain")});
    program.Dispatch(kCmdAllSparesDisplay);
    EXPECT_TRUE(WindowsOpened());
    EXPECT_TRUE(program.listing().Has(ListingKind::kAllSpareParts));
    // The wait state is left after the display.
    EXPECT_EQ(port.wait_depth, 0);

    // While it is displayed only another display refuses.
    ShowListing();
    port.events.clear();
    program.Dispatch(kCmdAllSparesDisplay);
    EXPECT_EQ(port.MessageIds(), std::vector<int>{kListingDisplayed});
    // Printing is still allowed while the listing is on screen.
    program.Dispatch(kCmdAllSparesPrint);
    ASSERT_EQ(port.printed.size(), 1u);
    EXPECT_NE(PrintedText().find("Complete spare parts listing: "), std::string::npos);
    EXPECT_NE(PrintedText().find("Chain"), std::string::npos);

    const std::string report = dir.File("parts.spl");
    port.ChooseFile(report);
    program.Dispatch(kCmdAllSparesFile);
    // Filing first asks for a name, offering only *.spl.
    EXPECT_EQ(port.events.back().kind, "save-file");
    EXPECT_EQ(port.events.back().text, "*.spl");
    EXPECT_NE(ReadFileBytes(report).find("Bearing"), std::string::npos);
    // Output leaves the displayed listing as it was, and a filing does not
    // carry over to the next printout.
    EXPECT_TRUE(program.listing().Has(ListingKind::kAllSpareParts));
    // A second print after filing adds one more printout, so the filing did not take over the next
    // one.
    program.Dispatch(kCmdAllSparesPrint);
    EXPECT_EQ(port.printed.size(), 2u);
    // Listings change neither the data nor the set's path.
    EXPECT_FALSE(program.data().changed_flag());
    EXPECT_EQ(program.data().data_set_path(), dir.File("plant.zo1"));
}

TEST_F(SpareListingCommandsTest, AllSparesRefuseWithoutSpareParts) {
    OpenWith({Equipment("Office", "Pump", "A1")}, {});
    // All three output forms refuse the same way when there are no spare cards.
    for (int command : {kCmdAllSparesDisplay, kCmdAllSparesPrint, kCmdAllSparesFile})
        program.Dispatch(command);
    EXPECT_EQ(port.MessageIds(),
              (std::vector<int>{kNoDataForListing, kNoDataForListing, kNoDataForListing}));
    // Only messages appear: no dialog, window or printout precedes the refusals.
    EXPECT_EQ(port.Kinds(), (std::vector<std::string>{"message", "message", "message"}));
}

// --- Spare parts of one equipment item ------------------------------------------------

TEST_F(SpareListingCommandsTest, SparesOfEquipmentDisplayFindsCodesInsideUse) {
    // Lathe's code 1 occurs only inside Seal's use 10, yet the listing is not refused, so use is
    // searched for the code as a substring.
    OpenWith({Equipment("Office", "Lathe", "1"), Equipment("Office", "Drill", "7")},
             {Spare("S1", "Seal", "10"), Spare("S2", "Blade", "7")});
    SeenDialog items;
    port.Dialog(TypeArea("Office")).Dialog(Look(items, kIdOk, ChooseEntry("Lathe")));
    program.Dispatch(kCmdListSparesDisplay);
    // The item list holds the area's items sorted by name, Drill before Lathe.
    EXPECT_EQ(items.form[kItemListBox].choices, (std::vector<std::string>{"Drill", "Lathe"}));
    EXPECT_TRUE(port.messages.empty());
    EXPECT_TRUE(WindowsOpened());
    EXPECT_TRUE(program.listing().Has(ListingKind::kSparesOfEquipment));
    EXPECT_EQ(program.listing().parameters.equipment_code, "1");
    EXPECT_EQ(program.listing().parameters.heading_name, "Lathe");
    EXPECT_TRUE(program.via_equipment_flag());
    EXPECT_FALSE(program.data().changed_flag());
}

TEST_F(SpareListingCommandsTest, SparesOfEquipmentUnusedItemRefusesOnScreenButPrintsItsHeading) {
    OpenWith({Equipment("Office", "Lathe", "1"), Equipment("Office", "Saw", "3")},
             {Spare("S1", "Seal", "10")});
    port.Dialog(TypeArea("Office")).Dialog(ChooseEntry("Saw"));
    program.Dispatch(kCmdListSparesDisplay);
    // Saw's code 3 appears in no use, so the display is refused.
    EXPECT_EQ(port.MessageIds(), std::vector<int>{kNoDataInArea});

    port.Dialog(TypeArea("Office")).Dialog(ChooseEntry("Saw"));
    // The same choice printed gives a page with the heading and no part lines.
    program.Dispatch(kCmdListSparesPrint);
    ASSERT_EQ(port.printed.size(), 1u);
    EXPECT_NE(PrintedText().find("Spare parts listing for Saw"), std::string::npos);
    EXPECT_EQ(PrintedText().find("Seal"), std::string::npos);
    // A printout does not record the listing kind the way a display does.
    EXPECT_FALSE(program.listing().Has(ListingKind::kSparesOfEquipment));

    const std::string report = dir.File("saw.spl");
    port.Dialog(TypeArea("Office")).Dialog(ChooseEntry("Saw")).ChooseFile(report);
    program.Dispatch(kCmdListSparesFile);
    EXPECT_NE(ReadFileBytes(report).find("Spare parts listing for Saw"), std::string::npos);
}

TEST_F(SpareListingCommandsTest, PrintingAnItemsSparesLeavesTheDisplayedListingAsItWas) {
    OpenWith({Equipment("Office", "Lathe", "1")}, {Spare("S1", "Seal", "1")});
    port.Dialog(TypeArea("Office"));
    // Displays the equipment of Office, so a listing is on screen before the print.
    program.Dispatch(kCmdAllEquipment);
    ShowListing();
    // Copy of the displayed listing's parameters, compared after the print.
    const ListingParameters shown = program.listing().parameters;
    port.Dialog(TypeArea("Office")).Dialog(ChooseEntry("Lathe"));
    program.Dispatch(kCmdListSparesPrint);
    ASSERT_EQ(port.printed.size(), 1u);
    // The print leaves both the listing kind and its parameters as the display set them.
    EXPECT_EQ(program.listing().kinds, FlagsOf(ListingKind::kEquipmentOfArea));
    EXPECT_EQ(program.listing().parameters, shown);
    EXPECT_EQ(shown.area, "Office");
}

TEST_F(SpareListingCommandsTest, SparesOfEquipmentRefusalsInOrder) {
    OpenWith({Equipment("Office", "Lathe", "1")}, {Spare("S1", "Seal", "1")});
    struct Case {
        const char* name;
        int command;
        std::vector<DialogAnswer> answers;
        std::vector<int> messages;
    };
    const Case cases[] = {
        {"AreaCancelled",
         kCmdListSparesDisplay,
         {[](const DialogLayout&, DialogForm&) { return kIdCancel; }},
         {}},
        {"EmptyAreaNoBeep", kCmdListSparesDisplay, {TypeArea("")}, {kNoAreaSelected}},
        {"UnknownArea", kCmdListSparesPrint, {TypeArea("Nowhere")}, {kNoDataInArea}},
        {"AreaWithoutEquipment", kCmdListSparesFile, {TypeArea("Field")}, {kNoDataInArea}},
        {"NoItemChosen",
         kCmdListSparesDisplay,
         {TypeArea("Office"), ChooseNothing()},
         {kNoItemSelected}},
        {"ItemListCancelled",
         kCmdListSparesPrint,
         {TypeArea("Office"), [](const DialogLayout&, DialogForm&) { return kIdCancel; }},
         {}},
    };
    // Each case clears the port first, so its messages and events are checked alone.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        port.events.clear();
        port.messages.clear();
        for (const auto& a : c.answers) port.Dialog(a);
        program.Dispatch(c.command);
        EXPECT_EQ(port.MessageIds(), c.messages);
        // Every queued answer was used, so no dialog was skipped or left waiting.
        EXPECT_TRUE(port.ScriptDone());
        EXPECT_TRUE(port.printed.empty());
        // None of these refusals beeps, unlike an empty area in the equipment listing.
        EXPECT_EQ(Count("beep"), 0);
    }

    // A listing on screen stops only the display.
    ShowListing();
    port.messages.clear();
    program.Dispatch(kCmdListSparesDisplay);
    EXPECT_EQ(port.MessageIds(), std::vector<int>{kListingDisplayed});
    port.Dialog(TypeArea("Office")).Dialog(ChooseEntry("Lathe"));
    program.Dispatch(kCmdListSparesPrint);
    EXPECT_EQ(port.printed.size(), 1u);
}

TEST_F(SpareListingCommandsTest, SparesOfEquipmentWithoutSparePartsOrEquipment) {
    OpenWith({Equipment("Office", "Lathe", "1")}, {});
    port.Dialog(TypeArea("Office")).Dialog(ChooseEntry("Lathe"));
    // With no spare cards, the print is refused only after both dialogs.
    program.Dispatch(kCmdListSparesPrint);
    EXPECT_EQ(port.MessageIds(), std::vector<int>{kNoDataForListing});

    // Loaded without equipment: refused before the area box; after Clear
    // data only after it.
    OpenWith({}, {Spare("S1", "Seal", "1")});
    // Refused before any dialog, since the loaded set holds no equipment.
    program.Dispatch(kCmdListSparesDisplay);
    EXPECT_TRUE(DialogsRun().empty());
    // After Clear data the same command shows the area box before refusing, so both refusals carry
    // the same message id.
    program.Dispatch(kCmdClearData);
    port.Dialog(TypeArea("Office"));
    program.Dispatch(kCmdListSparesDisplay);
    EXPECT_EQ(DialogsRun(), std::vector<int>{kAreaDialogId});
    EXPECT_EQ(port.MessageIds(), (std::vector<int>{kNoDataForSelection, kNoDataForSelection}));
}

// --- Equipment of one area -------------------------------------------------------------

TEST_F(SpareListingCommandsTest, AllEquipmentOfAnArea) {
    OpenWith({Equipment("Office", "Lathe", "1")}, {});
    // An empty area beeps before the message here, unlike the spare parts listing.
    port.Dialog(TypeArea(""));
    program.Dispatch(kCmdAllEquipment);
    EXPECT_EQ(port.Kinds(), (std::vector<std::string>{"dialog", "beep", "message"}));
    EXPECT_EQ(port.MessageIds(), std::vector<int>{kNoListingArea});

    port.messages.clear();
    // Offic is not a whole area name, so nothing matches it.
    port.Dialog(TypeArea("Offic"));
    program.Dispatch(kCmdAllEquipment);
    EXPECT_EQ(port.MessageIds(), std::vector<int>{kNoDataInArea});

    // The box opens with the area typed last.
    SeenDialog box;
    // Records the box as opened, then types Office over what it showed.
    port.Dialog(Look(box, kIdOk, TypeArea("Office")));
    program.Dispatch(kCmdAllEquipment);
    // The box opened with the text typed last, even though that attempt was refused.
    EXPECT_EQ(box.form[kAreaBox].text, "Offic");
    EXPECT_EQ(box.form[kAreaBox].choices,
              (std::vector<std::string>{"Field", "Mobile", "Office", "Process", "Warehouse"}));
    EXPECT_TRUE(WindowsOpened());
    EXPECT_TRUE(program.listing().Has(ListingKind::kEquipmentOfArea));
    EXPECT_EQ(program.listing().parameters.area, "Office");
    // Once the listing shows, the next area box opens empty.
    EXPECT_EQ(program.current_area(), "");

    // With a listing on screen, the equipment display is refused too.
    ShowListing();
    port.messages.clear();
    program.Dispatch(kCmdAllEquipment);
    EXPECT_EQ(port.MessageIds(), std::vector<int>{kListingDisplayed});
}

TEST_F(SpareListingCommandsTest, AllEquipmentWithoutEquipment) {
    OpenWith({}, {Spare("S1", "Seal")});
    // No equipment in the set: refused before the area box opens.
    program.Dispatch(kCmdAllEquipment);
    EXPECT_EQ(port.MessageIds(), std::vector<int>{kNoDataForListing});
    EXPECT_TRUE(DialogsRun().empty());
}

// --- Equipment using one spare part ------------------------------------------------------

TEST_F(SpareListingCommandsTest, ListEquipmentOfTheChosenPart) {
    OpenWith({Equipment("Office", "Lathe", "1")},
             {Spare("S1", "Seal", "1"), Spare("S2", "Seal", "1, 2")});
    SeenDialog list;
    // Entries read item and code, so two parts with the same item can still be told apart.
    port.Dialog(Look(list, kIdOk, ChooseEntry("Seal (S2)")));
    program.Dispatch(kCmdListEquipment);
    EXPECT_EQ(list.form[kItemListBox].choices,
              (std::vector<std::string>{"Seal (S1)", "Seal (S2)"}));
    EXPECT_TRUE(WindowsOpened());
    EXPECT_TRUE(program.listing().Has(ListingKind::kEquipmentUsingPart));
    EXPECT_EQ(program.listing().parameters.part_item, "Seal");
    EXPECT_EQ(program.listing().parameters.part_use, "1, 2");
    // Choosing a part also loads its card into the spare card form.
    EXPECT_EQ(program.spare_card_form().inventory_code, "S2");
    EXPECT_FALSE(program.data().changed_flag());
}

TEST_F(SpareListingCommandsTest, ListEquipmentRefusals) {
    OpenWith({Equipment("Office", "Lathe", "1")}, {});
    // No spare cards: refused before the part list opens.
    program.Dispatch(kCmdListEquipment);
    EXPECT_EQ(port.MessageIds(), std::vector<int>{kNoDataForSelection});

    OpenWith({}, {Spare("S1", "Seal", "1")});
    // OK with nothing chosen gives kNoItemSelected.
    port.Dialog(ChooseNothing());
    program.Dispatch(kCmdListEquipment);
    ShowListing();
    // With a listing on screen, the second dispatch is refused before any dialog.
    program.Dispatch(kCmdListEquipment);
    EXPECT_EQ(port.MessageIds(), (std::vector<int>{kNoItemSelected, kListingDisplayed}));
}

}  // namespace
}  // namespace zore::spare::test
