// Inventory New and Select/Edit, the inventory card dialog with its Delete
// button, and the maintenance and repair cards, through the scripted port.
#include "commands/maintenance_fixture.h"
#include "support/recording_canvas.h"

namespace zore::maint::testing {
namespace {

// The controls of row k of the maintenance and repair card dialogs.
int MaintenanceControl(std::size_t k, MaintenanceField f) {
    // Row k must exist in the table, because the value is read without any range check.
    return kMaintenanceRowControls[k][f];
}
int RepairControl(std::size_t k, RepairField f) {
    return kRepairRowControls[k][f];
}

class MaintCardCommands : public MaintProgramTest {
  protected:
    void SetUp() override { StartNewDataSet(); }

    // Inventory New with these texts in dialog 310, the area picked by index.
    void NewCard(int area_index, const std::string& code, const std::string& item,
                 int button = kIdOk) {
        // NewCard scripts only the inventory dialog. Texts go to 612 and 613, and area_index
        // selects an entry in 1002, where -1 selects none.
        port.Dialog(Fill({{612, code}, {613, item}}, {{1002, area_index}}, button));
        Run(kCmdInventoryNew);
    }
    // ShowAListing adds an Office set, displays its inventory listing and paints the header. This
    // leaves the report windows open so later commands meet message 44.
    void ShowAListing() {
        data().AddCardSet(Inventory("Office", "Desk", "D-1"), {}, {});
        port.Dialog(Type({{kAreaBoxControl, "Office"}}));
        Run(kCmdInventoryDisplay);
        test::RecordingCanvas canvas;
        program.Reports().PaintHeader(canvas);
        Forget();
    }
};

// --- Inventory New -------------------------------------------------------------------

TEST_F(MaintCardCommands, NewRefusesIncompleteEntriesInOrder) {
    // The single existing set supplies the code "C-1" used by the duplicate-code case.
    AddSet(data(), "Office", "Copier", "C-1");
    struct Case {
        const char* name;
        int area;  // index in the area list, -1 for none
        std::string code, item;
        std::vector<int> shown;
    };
    // The cases follow the order of the checks: all blank is silent, then no area gives 41, no
    // code 49, no item 43, and a duplicate code 50. Each case keeps the set count at one, yet each
    // one, including the silent case, sets the changed flag.
    const Case cases[] = {
        {"nothing entered: silent", -1, "", "", {}}, {"no area", -1, "X-1", "Lathe", {41}},
        {"no code", 0, "", "Lathe", {49}},           {"no item", 0, "X-1", "", {43}},
        {"existing code", 0, "C-1", "Lathe", {50}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The flag is reset for every case so that the check at 364 proves this case set it.
        data().set_changed_flag(false);
        Forget();
        NewCard(c.area, c.code, c.item);
        EXPECT_EQ(port.MessageIds(), c.shown);
        EXPECT_EQ(data().card_set_count(), 1u);
        EXPECT_TRUE(data().changed_flag());
    }
    Forget();
    NewCard(0, "", "Lathe");
    EXPECT_EQ(port.messages[0].caption, "Warning");
    EXPECT_EQ(port.messages[0].icon, MessageIcon::kStop);
    EXPECT_EQ(port.messages[0].text, "You have entered a blank inventory code.  Please correct.");
}

// The remembered area "Office" preselects index 2 of the list. The maintenance row's next date is
// computed as 31/12/93 plus 7 days, which gives 07/01/94. The repair row keeps "Leak", and its
// unreadable date "x" draws no message.
TEST_F(MaintCardCommands, NewEntersTheThreeCardsOfASet) {
    program.entries().new_inventory.area = "Office";
    DialogForm inventory, maintenance, repair;
    port.Dialog(Type({{612, "P-7"}, {613, "Press"}, {614, "S9"}}, kIdOk, &inventory))
        .Dialog(Type({{MaintenanceControl(0, kAction), "Oil"},
                      {MaintenanceControl(0, kIntervalDays), "7"},
                      {MaintenanceControl(0, kLastDate), "31/12/93"}},
                     kIdOk, &maintenance))
        .Dialog(Type({{RepairControl(3, kProblem), "Leak"}, {RepairControl(3, kRepairDate), "x"}},
                     kIdOk, &repair));
    Run(kCmdInventoryNew);

    // The area list in its order, preselected on the area chosen last.
    const FormValue* areas = inventory.Find(1002);
    ASSERT_NE(areas, nullptr);
    EXPECT_EQ(areas->choices,
              (std::vector<std::string>{"Field", "Mobile", "Office", "Process", "Warehouse"}));
    EXPECT_EQ(areas->selected, 2);
    // The card dialogs show the new set's header, the code read-only.
    EXPECT_EQ(maintenance.Text(631), "Office");
    EXPECT_EQ(maintenance.Text(632), "P-7");
    EXPECT_TRUE(maintenance.Find(632)->read_only);
    EXPECT_EQ(repair.Text(623), "Press");

    ASSERT_EQ(data().card_set_count(), 1u);
    EXPECT_EQ(data().inventory()[0].serial_no, "S9");
    EXPECT_EQ(data().maintenance()[0].rows[0].next_date, "07/01/94");
    EXPECT_EQ(data().repairs()[0].rows[3].problem, "Leak");
    EXPECT_EQ(data().repairs()[0].rows[0].problem, "");
    // The new set is the only one, so it becomes row 0.
    EXPECT_EQ(program.current_row(), 0);
    EXPECT_TRUE(port.messages.empty());
    // New alone does not open a card for editing.
    EXPECT_FALSE(program.IsEnabled(kCmdMaintenanceCard));
}

// "c-1" passes the duplicate check because codes are compared case-sensitively. Cancelling both
// card dialogs still stores a maintenance and a repair card for the new set. Those cards carry
// area index 0 ("Field") and the item, and every column view grows to two entries.
TEST_F(MaintCardCommands, CancelDuringNewStillStoresEveryCardOfTheSet) {
    AddSet(data(), "Office", "Copier", "C-1");
    // A code differing only in letter case is a new code.
    port.Dialog(Fill({{612, "c-1"}, {613, "Copier"}}, {{1002, 0}}))
        .Dialog(Press(kIdCancel))
        .Dialog(Press(kIdCancel));
    Run(kCmdInventoryNew);
    ASSERT_EQ(data().card_set_count(), 2u);
    EXPECT_EQ(data().maintenance().size(), 2u);
    EXPECT_EQ(data().repairs().size(), 2u);
    EXPECT_EQ(data().maintenance()[1].area, "Field");
    EXPECT_EQ(data().repairs()[1].item, "Copier");
    EXPECT_EQ(InventoryColumns(data().inventory())[kInvCode].size(), 2u);
    EXPECT_EQ(data().maintenance_columns()[0].size(), 2u);
}

TEST_F(MaintCardCommands, NewWithoutAreasAndWhileAListingIsShownIsRefused) {
    ShowAListing();
    Run(kCmdInventoryNew);
    Run(kCmdSelectEdit);
    EXPECT_EQ(port.MessageIds(), (std::vector<int>{44, 44}));

    // The names are copied into a new vector first, because DeleteArea changes the list being
    // looped over.
    for (const auto& area : std::vector<std::string>(data().areas().names.texts.items()))
        data().DeleteArea(area);
    program.Reports().HeaderClosed();
    program.Reports().BodyClosed();
    Forget();
    Run(kCmdInventoryNew);
    // With no areas left and the windows closed, Inventory New stops at message 39.
    EXPECT_EQ(port.MessageIds(), std::vector<int>{39});
}

// --- Select/Edit -------------------------------------------------------------------------

TEST_F(MaintCardCommands, EachEntryOfTheItemListOpensItsOwnCard) {
    // Rows are numbered in insertion order: P-2 is 0, F-1 is 1, P-1 is 2, D-1 is 3 and D-2 is 4.
    // The Office list holds only Office items in sorted order, and the repeated name "Desk" is
    // told apart by its code. Picking entry 2 ("Pump") opens row 2.
    AddSet(data(), "Office", "Pump 2", "P-2");
    AddSet(data(), "Field", "Pump", "F-1");
    AddSet(data(), "Office", "Pump", "P-1");
    AddSet(data(), "Office", "Desk", "D-1");
    AddSet(data(), "Office", "Desk", "D-2");
    DialogForm list, card;
    port.Dialog(Type({{kAreaBoxControl, "Office"}}))
        .Dialog(Pick(kItemListControl, 2, kIdOk, &list))
        .Dialog(Press(kIdCancel, &card));
    Run(kCmdSelectEdit);
    EXPECT_EQ(list.Text(kItemListAreaControl), "Office");
    EXPECT_EQ(list.Find(kItemListControl)->choices,
              (std::vector<std::string>{"Desk (D-1)", "Desk (D-2)", "Pump", "Pump 2"}));
    EXPECT_EQ(card.Text(603), "Pump");
    EXPECT_EQ(card.Text(602), "P-1");
    EXPECT_EQ(program.current_row(), 2);

    // The next list opens on the entry chosen last; the twin opens its own card.
    port.Dialog(Type({{kAreaBoxControl, "Office"}}))
        .Dialog(Pick(kItemListControl, 1, kIdOk, &list))
        .Dialog(Press(kIdCancel, &card));
    Run(kCmdSelectEdit);
    // The list opens on the entry picked last, index 2.
    EXPECT_EQ(list.Find(kItemListControl)->selected, 2);
    EXPECT_EQ(card.Text(602), "D-2");
    EXPECT_EQ(program.current_row(), 4);
}

// An empty area gives message 37 and the box opens again. Then "office" gives 42. A pick of -1
// gives 35 and still sets the changed flag, but no card becomes editable.
TEST_F(MaintCardCommands, SelectEditRefusals) {
    AddSet(data(), "Office", "Copier", "C-1");
    // An empty area asks again; an area differing in case has no cards.
    port.Dialog(Type({{kAreaBoxControl, ""}})).Dialog(Type({{kAreaBoxControl, "office"}}));
    Run(kCmdSelectEdit);
    EXPECT_EQ(port.MessageIds(), (std::vector<int>{37, 42}));

    Forget();
    data().set_changed_flag(false);
    port.Dialog(Type({{kAreaBoxControl, "Office"}})).Dialog(Pick(kItemListControl, -1));
    Run(kCmdSelectEdit);
    EXPECT_EQ(port.MessageIds(), std::vector<int>{35});
    EXPECT_EQ(port.messages[0].text, "You did not select  an item.  Please try again.");
    EXPECT_TRUE(data().changed_flag());
    EXPECT_FALSE(program.IsEnabled(kCmdMaintenanceCard));
}

// With no cards, an untitled set asks for an area before showing message 38. Once the untitled
// flag is cleared, 38 appears straight away.
TEST_F(MaintCardCommands, SelectEditWithoutCardsAsksForAnAreaOnlyInAnUntitledSet) {
    port.Dialog(Type({{kAreaBoxControl, "Office"}}));
    Run(kCmdSelectEdit);
    EXPECT_EQ(port.Kinds(), (std::vector<std::string>{"dialog", "message"}));
    EXPECT_EQ(port.MessageIds(), std::vector<int>{38});

    Forget();
    data().set_untitled_flag(false);
    Run(kCmdSelectEdit);
    EXPECT_EQ(port.Kinds(), std::vector<std::string>{"message"});
    EXPECT_EQ(port.MessageIds(), std::vector<int>{38});
}

// The stored card's blank fields are shown as "N.A." and "0", and those defaults are stored on OK.
// Control 602 is read-only, so "CHANGED" is dropped and the code stays "C-1". The area "Office"
// was deleted from the list, yet its card is still found by that name.
TEST_F(MaintCardCommands, TheInventoryCardShowsDefaultsAndStoresItsEdits) {
    InventoryCard stored = Inventory("Office", "Copier", "C-1");
    stored.comments = "by the door";
    data().AddCardSet(stored, {}, {});
    data().DeleteArea("Office");  // its cards can still be chosen by name
    DialogForm shown;
    port.Dialog(Type({{kAreaBoxControl, "Office"}}))
        .Dialog(Pick(kItemListControl, 0))
        .Dialog(Type({{601, "Yard"}, {602, "CHANGED"}, {606, "120"}}, kIdOk, &shown));
    Run(kCmdSelectEdit);
    EXPECT_EQ(shown.Text(604), "N.A.");
    EXPECT_EQ(shown.Text(605), "N.A.");
    EXPECT_EQ(shown.Text(607), "0");
    EXPECT_EQ(shown.Text(609), "by the door");
    EXPECT_TRUE(shown.Find(602)->read_only);

    const InventoryCard& card = data().inventory()[0];
    EXPECT_EQ(card.area, "Yard");  // free text, also an area not in the list
    EXPECT_EQ(card.inventory_code, "C-1");
    EXPECT_EQ(card.price, "120");
    EXPECT_EQ(card.serial_no, "N.A.");
    EXPECT_EQ(card.present_value, "0");
    EXPECT_EQ(InventoryColumns(data().inventory())[kInvArea][0], "Yard");
    EXPECT_TRUE(program.IsEnabled(kCmdMaintenanceCard));
    EXPECT_TRUE(program.IsEnabled(kCmdRepairCard));
    // The card headers keep what Select/Edit filled in.
    EXPECT_EQ(program.entries().maintenance.area, "Office");
}

// One set has an empty code, and its item is then blanked. The list shows "" and "Desk" with no
// codes attached, since the two names differ. The maintenance card of the blanked set still stores
// its edit without any message.
TEST_F(MaintCardCommands, AnEmptyItemOrCodeDisturbsNothing) {
    AddSet(data(), "Office", "Copier", "");
    AddSet(data(), "Office", "Desk", "D-1");
    port.Dialog(Type({{kAreaBoxControl, "Office"}}))
        .Dialog(Pick(kItemListControl, 0))
        .Dialog(Type({{603, ""}}));
    Run(kCmdSelectEdit);
    EXPECT_EQ(data().inventory()[0].item, "");
    DialogForm list;
    port.Dialog(Type({{kAreaBoxControl, "Office"}}))
        .Dialog(Pick(kItemListControl, 0, kIdOk, &list))
        .Dialog(Press(kIdCancel));
    Run(kCmdSelectEdit);
    EXPECT_EQ(list.Find(kItemListControl)->choices, (std::vector<std::string>{"", "Desk"}));
    port.Dialog(Type({{MaintenanceControl(0, kAction), "Dust"}}));
    Run(kCmdMaintenanceCard);
    EXPECT_EQ(data().maintenance()[0].rows[0].action, "Dust");
    EXPECT_TRUE(port.messages.empty());
}

// --- Delete set -------------------------------------------------------------------------

TEST_F(MaintCardCommands, DeleteAsksAndRemovesTheWholeSet) {
    AddSet(data(), "Office", "Copier", "C-1");
    AddSet(data(), "Office", "Desk", "D-1");
    // Selecting the first set once beforehand lets the checks below show that deleting clears the
    // card headers.
    SelectSet("Office", 0);
    data().set_changed_flag(false);
    Forget();
    SelectSet("Office", 0, kIdDelete, {kIdNo});
    EXPECT_EQ(data().card_set_count(), 2u);

    // Answering Yes removes all three cards of the first set together. Row 0 becomes the Desk set,
    // and the card headers are emptied.
    SelectSet("Office", 0, kIdDelete, {kIdYes});
    ASSERT_EQ(data().card_set_count(), 1u);
    EXPECT_EQ(data().inventory()[0].item, "Desk");
    EXPECT_EQ(data().maintenance()[0].item, "Desk");
    EXPECT_EQ(data().repair_columns()[0].size(), 1u);
    EXPECT_EQ(program.current_row(), 0);
    EXPECT_TRUE(data().changed_flag());
    EXPECT_TRUE(program.entries().maintenance.inventory_code.empty());
    EXPECT_TRUE(program.entries().repair.area.empty());
    const Message& question = port.messages.back();
    EXPECT_EQ(question.string_id, 66);
    EXPECT_EQ(question.caption, "Warning!");
    EXPECT_EQ(question.icon, MessageIcon::kStop);
    EXPECT_EQ(question.buttons, MessageButtons::kYesNo);

    // The card commands refuse until a set is chosen again.
    Forget();
    Run(kCmdMaintenanceCard);
    Run(kCmdRepairCard);
    EXPECT_EQ(port.MessageIds(), (std::vector<int>{48, 48}));
}

// Deleting row 1, the last set, leaves current_row at 1, one past the only remaining set. Both
// card commands then refuse with message 48.
TEST_F(MaintCardCommands, DeletingTheLastSetLeavesNoSetSelected) {
    AddSet(data(), "Office", "Copier", "C-1");
    AddSet(data(), "Office", "Desk", "D-1");
    port.Dialog(Type({{kAreaBoxControl, "Office"}}))
        .Dialog(Pick(kItemListControl, 1))
        .Press(kIdDelete)
        .Press(kIdYes);
    Run(kCmdSelectEdit);
    EXPECT_EQ(port.MessageIds(), std::vector<int>{66});
    EXPECT_EQ(port.messages[0].default_button, kIdNo);  // Enter keeps the cards
    EXPECT_EQ(data().card_set_count(), 1u);
    EXPECT_EQ(program.current_row(), 1);
    Forget();
    Run(kCmdMaintenanceCard);
    Run(kCmdRepairCard);
    EXPECT_EQ(port.MessageIds(), (std::vector<int>{48, 48}));
}

// --- Maintenance card ---------------------------------------------------------------------

TEST_F(MaintCardCommands, TheDatePassShowsTheDialogAgainUntilEveryLastDateReads) {
    // The first OK stops at row 1's "32/12/93" with one error message. The dialog reopens with row
    // 0's next date already filled and row 2's still empty, because rows after the bad one are not
    // yet processed. Row 2 is computed as 15/06/93 minus 30 days, which gives 16/05/93.
    AddSet(data(), "Office", "Press", "P-1");
    SelectSet("Office", 0);
    DialogForm again;
    port.Dialog(Type({{MaintenanceControl(0, kAction), "Oil"},
                      {MaintenanceControl(0, kIntervalDays), "7"},
                      {MaintenanceControl(0, kLastDate), " 31/12/93\t"},
                      {MaintenanceControl(1, kAction), "Belt"},
                      {MaintenanceControl(1, kLastDate), "32/12/93"},
                      {MaintenanceControl(2, kAction), "Filter"},
                      {MaintenanceControl(2, kIntervalDays), "-30"},
                      {MaintenanceControl(2, kLastDate), "15/06/93"},
                      {MaintenanceControl(3, kNextDate), "by hand "}}))
        .Dialog(Type({{MaintenanceControl(1, kLastDate), "01/02/94"}}, kIdOk, &again));
    Run(kCmdMaintenanceCard);

    ASSERT_EQ(port.messages.size(), 1u);
    EXPECT_EQ(port.messages[0].text,
              "Not a valid date entry.  Date format should be dd/mm/yy.  Try again");
    EXPECT_EQ(port.messages[0].caption, "Error");
    EXPECT_EQ(port.messages[0].icon, MessageIcon::kExclamation);
    // The rows before the bad one show their new next date already.
    EXPECT_EQ(again.Text(MaintenanceControl(0, kNextDate)), "07/01/94");
    EXPECT_EQ(again.Text(MaintenanceControl(2, kNextDate)), "");

    const auto& rows = data().maintenance()[0].rows;
    // A date reads, and is kept, without the blanks around it.
    EXPECT_EQ(rows[0].last_date, "31/12/93");
    EXPECT_EQ(rows[0].next_date, "07/01/94");
    EXPECT_EQ(rows[1].next_date, "01/02/94");  // no interval: the last date itself
    EXPECT_EQ(rows[2].next_date, "16/05/93");
    EXPECT_EQ(rows[3].next_date, "by hand");  // no last date: not checked
    // The column view reflects the same next date as the stored row.
    EXPECT_EQ(data().maintenance_columns()[RowColumn(0, kNextDate)][0], "07/01/94");
}

// A next date that the date format cannot hold is not written: it stays the
// last date, and a message for each such row says so once the card is taken.
TEST_F(MaintCardCommands, ANextDateBeyondTheDateFormatStaysTheLastDateAndIsSaid) {
    // Belt gives 25/12/68 plus 10 days, which is 04/01/69, and the Oil row also leaves the
    // format's range. Both keep their last date and are reported with one message each. Filter
    // gives 15/06/93 plus 10 days, which is 25/06/93, and is written as usual.
    AddSet(data(), "Office", "Press", "P-1");
    SelectSet("Office", 0);
    port.Dialog(Type({{MaintenanceControl(0, kAction), "Oil"},
                      {MaintenanceControl(0, kIntervalDays), "999"},
                      {MaintenanceControl(0, kLastDate), "01/06/68"},
                      {MaintenanceControl(1, kAction), "Belt"},
                      {MaintenanceControl(1, kIntervalDays), "10"},
                      {MaintenanceControl(1, kLastDate), "25/12/68"},
                      {MaintenanceControl(2, kAction), "Filter"},
                      {MaintenanceControl(2, kIntervalDays), "10"},
                      {MaintenanceControl(2, kLastDate), "15/06/93"}}));
    Run(kCmdMaintenanceCard);
    const auto& rows = data().maintenance()[0].rows;
    EXPECT_EQ(rows[0].next_date, "01/06/68");
    EXPECT_EQ(rows[1].next_date, "25/12/68");  // 2069 would read back as 1969
    EXPECT_EQ(rows[2].next_date, "25/06/93");
    ASSERT_EQ(port.messages.size(), 2u);
    EXPECT_EQ(port.messages[0].text,
              "The next date of \"Oil\" (01/06/68 plus 999 days) lies outside the years the date "
              "format dd/mm/yy can hold; it stays 01/06/68.");
    EXPECT_EQ(port.messages[1].text,
              "The next date of \"Belt\" (25/12/68 plus 10 days) lies outside the years the date "
              "format dd/mm/yy can hold; it stays 25/12/68.");
    EXPECT_EQ(port.messages[0].caption, "Next date");
    EXPECT_EQ(port.messages[0].icon, MessageIcon::kExclamation);
    // Every scripted dialog was used, so no extra dialog opened for the message rows.
    EXPECT_TRUE(port.ScriptDone());
}

// Row 1 has an action, so it is loaded. Row 2 has none, so it is shown blank and the blank is
// stored over it. "Yard" typed in 631 changes only the maintenance card's area. Control 632 is
// read-only, so "X-9" is ignored.
TEST_F(MaintCardCommands, TheMaintenanceCardLoadsOnlyRowsWithAnAction) {
    MaintenanceCard m;
    m.rows[1] = {
        .action = "Oil", .interval_days = "30", .last_date = "01/01/94", .next_date = "31/01/94"};
    m.rows[2] = {.last_date = "05/05/93", .next_date = "05/06/93"};
    AddSet(data(), "Office", "Press", "P-1", m);
    SelectSet("Office", 0);
    DialogForm shown;
    port.Dialog(Type({{631, "Yard"}, {632, "X-9"}}, kIdOk, &shown));
    Run(kCmdMaintenanceCard);
    EXPECT_EQ(shown.Text(MaintenanceControl(1, kAction)), "Oil");
    EXPECT_EQ(shown.Text(MaintenanceControl(1, kIntervalDays)), "30");
    EXPECT_EQ(shown.Text(MaintenanceControl(2, kLastDate)), "");
    // Storing empties the row without an action; the header's area is the
    // maintenance card's own, and the code cannot be changed.
    const MaintenanceCard& stored = data().maintenance()[0];
    EXPECT_EQ(stored.rows[2].last_date, "");
    EXPECT_EQ(stored.rows[1].next_date, "31/01/94");
    EXPECT_EQ(stored.area, "Yard");
    EXPECT_EQ(data().inventory()[0].area, "Office");
    EXPECT_EQ(program.entries().maintenance.inventory_code, "P-1");
}

TEST_F(MaintCardCommands, CancelInTheMaintenanceCardStoresNothing) {
    AddSet(data(), "Office", "Press", "P-1");
    SelectSet("Office", 0);
    port.Dialog(Type({{MaintenanceControl(0, kAction), "Oil"}}, kIdCancel));
    Run(kCmdMaintenanceCard);
    EXPECT_EQ(data().maintenance()[0].rows[0].action, "");
}

// Row 0 holds a problem but no date, so it is shown and stored empty. Row 3's date is stored
// without its trailing blank, and the two-line problem keeps its CR LF. On reopening, row 3 shows
// its down hours and an empty action.
TEST_F(MaintCardCommands, TheRepairCardKeepsRowPositionsAndLoadsDatedRows) {
    RepairCard r;
    r.rows[0] = {.problem = "Noise"};
    AddSet(data(), "Office", "Press", "P-1", {}, r);
    SelectSet("Office", 0);
    DialogForm shown;
    port.Dialog(Type({{RepairControl(3, kRepairDate), "03/03/94 "},
                      {RepairControl(3, kProblem), "Leak\r\nat valve"},
                      {RepairControl(3, kDownHours), "2.5"}},
                     kIdOk, &shown));
    Run(kCmdRepairCard);
    EXPECT_EQ(shown.Text(RepairControl(0, kProblem)), "");
    EXPECT_EQ(shown.Text(622), "P-1");
    EXPECT_TRUE(shown.Find(622)->read_only);
    const RepairCard& stored = data().repairs()[0];
    EXPECT_EQ(stored.rows[0].problem, "");
    EXPECT_EQ(stored.rows[3].problem, "Leak\r\nat valve");
    EXPECT_EQ(stored.rows[3].down_hours, "2.5");
    EXPECT_EQ(data().repair_columns()[RowColumn(3, kRepairDate)][0], "03/03/94");

    port.Dialog(Press(kIdOk, &shown));
    Run(kCmdRepairCard);
    EXPECT_EQ(shown.Text(RepairControl(3, kActionTaken)), "");
    EXPECT_EQ(shown.Text(RepairControl(3, kDownHours)), "2.5");
}

TEST_F(MaintCardCommands, OpeningAnotherDataSetForgetsTheSelectedSet) {
    AddSet(data(), "Office", "Press", "P-1");
    SelectSet("Office", 0);
    // No answers the first question Open asks, and the example file is then chosen.
    port.Press(kIdNo).ChooseFile(std::string(ZORE_SOURCE_DIR) + "/examples/plant.zo1");
    Run(kCmdOpen);
    ASSERT_GT(data().card_set_count(), 0u);
    Forget();
    Run(kCmdMaintenanceCard);
    Run(kCmdRepairCard);
    // After the new data set is open, both card commands refuse with message 48.
    EXPECT_EQ(port.MessageIds(), (std::vector<int>{48, 48}));
}

}  // namespace
}  // namespace zore::maint::testing
