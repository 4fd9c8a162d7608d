// Card commands of the spare-parts program: New spare part, the searches,
// the card dialogs and Delete.
#include <string>
#include <vector>

#include "commands/spare_fixture.h"

namespace zore::spare::test {
namespace {

// Adds to the spare-command fixture a way to mark a listing as shown. Card commands check for a
// shown listing before anything else.
class SpareCardCommandsTest : public SpareCommandTest {
  protected:
    // Pretends the report windows show a listing.
    void ShowListing() { program.listing().body_mark = true; }
};

// --- New spare part ------------------------------------------------------------------

struct NewCase {
    const char* name;
    std::vector<TypedField> typed;
    std::vector<int> messages;  // string ids; 0 for the missing part code
    // Whether a second card exists afterwards. Every case starts with the single part B1.
    bool stored;
};

// Each case types its fields into the card dialog and runs New spare part once.
class SpareNewCommandTest : public SpareCardCommandsTest,
                            public ::testing::WithParamInterface<NewCase> {};

TEST_P(SpareNewCommandTest, ChecksInOrder) {
    const NewCase& c = GetParam();
    // One existing part, B1, so that a duplicate code can be tried.
    OpenWith({}, {Spare("B1", "Bearing")});
    port.Dialog(EditCard(c.typed));
    program.Dispatch(kCmdNewSpare);
    EXPECT_EQ(port.MessageIds(), c.messages);
    EXPECT_EQ(program.data().spare_parts().size(), c.stored ? 2u : 1u);
    EXPECT_TRUE(program.data().changed_flag());  // marked at the start, whatever follows
}

// Traced from the cases: with nothing typed, or with only an item, nothing is stored and nothing
// is said. A part code alone gives kNoCodeGiven. B1 is refused as existing, but B10 is stored, so
// codes are compared whole. A missing item is refused, and so is a missing part code.
INSTANTIATE_TEST_SUITE_P(
    Checks, SpareNewCommandTest,
    ::testing::Values(
        NewCase{"NothingTyped", {}, {}, false},
        NewCase{"CodePartCodeAndPriceEmpty", {{kSpareItem, "Belt"}}, {}, false},
        NewCase{"OnlyPartCode", {{kSparePartCode, "P1"}}, {kNoCodeGiven}, false},
        NewCase{"ExistingCode",
                {{kSpareCode, "B1"}, {kSparePartCode, "P1"}, {kSpareItem, "Belt"}},
                {kExistingInventoryCode},
                false},
        NewCase{"CodeContainingAnExistingOneIsNew",
                {{kSpareCode, "B10"}, {kSparePartCode, "P1"}, {kSpareItem, "Belt"}},
                {},
                true},
        NewCase{"NoItem", {{kSpareCode, "B2"}, {kSparePartCode, "P1"}}, {kNoItemGiven}, false},
        NewCase{"NoPartCode", {{kSpareCode, "B2"}, {kSpareItem, "Belt"}}, {0}, false},
        NewCase{"Complete",
                {{kSpareCode, "B2"}, {kSparePartCode, "P1"}, {kSpareItem, "Belt"}},
                {},
                true}),
    [](const auto& info) { return std::string(info.param.name); });

// New fills the fields left empty with "N.A." before storing, while typed fields such as use keep
// their text.
TEST_F(SpareCardCommandsTest, NewFillsEmptyFieldsAndOpensTheDialogWithoutDelete) {
    OpenWith({}, {});
    // Look records the dialog it is shown into seen, then answers OK with the typed fields.
    SeenDialog seen;
    port.Dialog(Look(seen, kIdOk,
                     EditCard({{kSpareCode, "B2"},
                               {kSparePartCode, "P1"},
                               {kSpareItem, "Belt"},
                               {kSpareUse, "A1"}})));
    program.Dispatch(kCmdNewSpare);
    EXPECT_EQ(seen.resource, kSpareCardDialogId);
    // A new card must not offer an enabled Delete.
    EXPECT_FALSE(seen.has_delete && seen.delete_enabled);
    // The inventory code is editable on a new card, unlike on cards opened by a search.
    EXPECT_FALSE(seen.form[CardControl(kSpareCode)].read_only);
    ASSERT_EQ(program.data().spare_parts().size(), 1u);
    const SparePartCard& card = program.data().spare_parts()[0];
    EXPECT_EQ(card.price, "N.A.");
    EXPECT_EQ(card.use, "A1");
    EXPECT_EQ(card.in_stock, "N.A.");
    EXPECT_EQ(card.order_at, "N.A.");
    EXPECT_EQ(card.quantity, "N.A.");
    // The column view of the parts must show the filled value too, not only the card.
    EXPECT_EQ(SpareColumns(program.data().spare_parts())[kSpareQuantity].Texts(),
              std::vector<std::string>{"N.A."});
}

// The refusal for a missing part code, id 0 in the case table, has its own text, caption, icon and
// buttons.
TEST_F(SpareCardCommandsTest, NoPartCodeIsRefusedAloud) {
    OpenWith({}, {});
    port.Dialog(EditCard({{kSpareCode, "B2"}, {kSpareItem, "Belt"}}));
    program.Dispatch(kCmdNewSpare);
    ASSERT_EQ(port.messages.size(), 1u);
    EXPECT_EQ(port.messages[0].text, "You did not specify a spare part code.  Please try again.");
    EXPECT_EQ(port.messages[0].caption, "Error");
    EXPECT_EQ(port.messages[0].icon, MessageIcon::kExclamation);
    EXPECT_EQ(port.messages[0].buttons, MessageButtons::kOk);
}

TEST_F(SpareCardCommandsTest, NewRefusals) {
    // Nothing loaded: no areas.
    port.ChooseFile(std::nullopt);
    // Open with no file chosen leaves nothing loaded, so there are no areas to offer.
    program.Dispatch(kCmdOpen);
    program.Dispatch(kCmdNewSpare);
    EXPECT_EQ(port.MessageIds(), std::vector<int>{kNoAreasDefined});
    // The data are marked changed even though New was refused.
    EXPECT_TRUE(program.data().changed_flag());

    // A listing on screen refuses before anything else.
    port.messages.clear();
    // With a listing shown, that refusal comes first and is the only message.
    ShowListing();
    program.Dispatch(kCmdNewSpare);
    EXPECT_EQ(port.MessageIds(), std::vector<int>{kListingDisplayed});

    // Cancel stores nothing, and the data are still marked as changed.
    program.listing().body_mark = false;
    // No answers Clear data's question and discards the data.
    port.Press(kIdNo);
    program.Dispatch(kCmdClearData);
    // Cleared so the check below shows that New itself marks the data, even when its dialog is
    // cancelled.
    program.data().set_changed_flag(false);
    port.Dialog(
        EditCard({{kSpareCode, "B2"}, {kSparePartCode, "P1"}, {kSpareItem, "Belt"}}, kIdCancel));
    program.Dispatch(kCmdNewSpare);
    EXPECT_TRUE(program.data().spare_parts().empty());
    EXPECT_TRUE(program.data().changed_flag());
}

// --- Search by item and by code --------------------------------------------------------

TEST_F(SpareCardCommandsTest, SearchByItemListsEveryCardOnceByNameAndOpensExactlyThatCard) {
    // Five parts: a name contained in another, two equal V-belt names, and a lower-case name,
    // given in an order the list must not keep.
    OpenWith({}, {Spare("F2", "Filter 2"), Spare("F1", "Filter"), Spare("V1", "V-belt"),
                  Spare("V2", "V-belt"), Spare("A1", "axle")});
    SeenDialog list;
    SeenDialog card;
    port.Dialog(Look(list, kIdOk, ChooseEntry("Filter")));
    port.Dialog(Look(card, kIdCancel));
    program.Dispatch(kCmdSearchByItem);

    EXPECT_EQ(list.resource, kSelectionDialogId);
    // The list is sorted, with "axle" after "V-belt", so the sort is not case-insensitive. Equal
    // names get their codes in parentheses.
    EXPECT_EQ(
        list.form[kItemListBox].choices,
        (std::vector<std::string>{"Filter", "Filter 2", "V-belt (V1)", "V-belt (V2)", "axle"}));
    EXPECT_EQ(list.form[kItemListBox].selected, -1);  // nothing chosen before
    EXPECT_EQ(card.resource, kSparePartsCardDialogId);
    EXPECT_TRUE(card.has_delete && card.delete_enabled);
    // Choosing "Filter" opens F1's card, not the card of "Filter 2", which starts with the same
    // text and comes first in the data.
    EXPECT_EQ(card.form[CardControl(kSpareCode)].text, "F1");  // not Filter 2's card
    EXPECT_TRUE(card.form[CardControl(kSpareCode)].read_only);
    // current_row is the card's index in the data. F1 was given second, so the index is 1.
    EXPECT_EQ(program.current_row(), 1);
    EXPECT_TRUE(program.data().changed_flag());  // marked once an entry was chosen

    // The second of two equal names opens its own card, and the list box
    // opens on the position chosen last.
    port.Dialog(Look(list, kIdOk, ChooseEntry("V-belt (V2)")));
    port.Dialog(Look(card, kIdCancel));
    program.Dispatch(kCmdSearchByItem);
    // The list opens on position 0, the entry chosen last time, which is "Filter" in the sorted
    // list.
    EXPECT_EQ(list.form[kItemListBox].selected, 0);
    EXPECT_EQ(card.form[CardControl(kSpareCode)].text, "V2");
}

TEST_F(SpareCardCommandsTest, SearchByCodeListsCodesInListOrder) {
    // Codes are listed in data order, not sorted, so Z9 comes first.
    OpenWith({}, {Spare("Z9", "Belt"), Spare("A1", "Belt"), Spare("M5", "Axle")});
    SeenDialog list;
    SeenDialog card;
    port.Dialog(Look(list, kIdOk, ChooseEntry("A1")));
    port.Dialog(Look(card, kIdCancel));
    program.Dispatch(kCmdSearchByCode);
    EXPECT_EQ(list.form[kItemListBox].choices, (std::vector<std::string>{"Z9", "A1", "M5"}));
    EXPECT_EQ(program.current_row(), 1);
    EXPECT_EQ(card.form[CardControl(kSpareCode)].text, "A1");

    // A list shorter than the position chosen last opens with nothing chosen.
    port.Press(kIdNo);
    // Clearing the data and adding one card leaves a one-entry list, shorter than the position 1
    // chosen last.
    program.Dispatch(kCmdClearData);
    port.Dialog(EditCard({{kSpareCode, "B2"}, {kSparePartCode, "P1"}, {kSpareItem, "Belt"}}));
    program.Dispatch(kCmdNewSpare);
    port.Dialog(Look(list, kIdCancel));
    program.Dispatch(kCmdSearchByCode);
    // Position 1 lies beyond the one-entry list, so nothing is selected.
    EXPECT_EQ(list.form[kItemListBox].selected, -1);
}

TEST_F(SpareCardCommandsTest, SearchRefusalsInOrder) {
    port.ChooseFile(std::nullopt);
    program.Dispatch(kCmdOpen);
    // With nothing loaded, each search is refused first for lack of data and then for the shown
    // listing. Neither refusal marks the data changed.
    for (int command : {kCmdSearchByItem, kCmdSearchByCode}) {
        SCOPED_TRACE(command);
        port.messages.clear();
        program.Dispatch(command);  // no spare parts
        ShowListing();
        program.Dispatch(command);  // a listing on screen
        program.listing().body_mark = false;
        EXPECT_EQ(port.MessageIds(), (std::vector<int>{kNoDataForSelection, kListingDisplayed}));
        EXPECT_FALSE(program.data().changed_flag());
    }

    OpenWith({}, {Spare("B1", "Belt")});
    // Cancelling the list shows nothing and leaves the flag clear.
    port.Dialog([](const DialogLayout&, DialogForm&) { return kIdCancel; });
    program.Dispatch(kCmdSearchByCode);
    EXPECT_TRUE(port.messages.empty());
    EXPECT_FALSE(program.data().changed_flag());
    // OK with no entry chosen is refused, yet by then the data are marked changed.
    port.Dialog(ChooseNothing());
    program.Dispatch(kCmdSearchByItem);
    EXPECT_EQ(port.MessageIds(), std::vector<int>{kNoItemSelected});
    EXPECT_TRUE(program.data().changed_flag());
}

// --- The card dialog -------------------------------------------------------------------

TEST_F(SpareCardCommandsTest, CardDialogStoresOnlyUnderTheSameCode) {
    // A card opened by search and edited under its unchanged code stores both its in-stock value
    // and its item.
    OpenWith({}, {Spare("B1", "Belt"), Spare("B2", "Chain")});
    port.Dialog(ChooseEntry("Chain"));
    port.Dialog(EditCard({{kSpareInStock, "7"}, {kSpareItem, "Chain, roller"}}));
    program.Dispatch(kCmdSearchByItem);
    EXPECT_EQ(program.data().spare_parts()[1].in_stock, "7");
    EXPECT_EQ(SpareColumns(program.data().spare_parts())[kSpareItem][1], "Chain, roller");

    // A changed inventory code stores nothing at all.
    port.Dialog(ChooseEntry("Belt"));
    // With the code changed to B9 none of the edits are stored, so B1 keeps its stock of 4.
    port.Dialog(EditCard({{kSpareCode, "B9"}, {kSpareInStock, "99"}}));
    program.Dispatch(kCmdSearchByItem);
    EXPECT_EQ(program.data().spare_parts()[0].inventory_code, "B1");
    EXPECT_EQ(program.data().spare_parts()[0].in_stock, "4");
    EXPECT_EQ(Items(), (std::vector<std::string>{"Belt", "Chain, roller"}));
}

// answer is the reply to the delete question. items_left lists the item names that must remain.
struct DeleteCase {
    const char* name;
    int answer;
    std::vector<std::string> items_left;
};

class SpareDeleteCommandTest : public SpareCardCommandsTest,
                               public ::testing::WithParamInterface<DeleteCase> {};

// The card is opened by a search, Delete is pressed in the card dialog, and the confirmation gets
// the case's answer.
TEST_P(SpareDeleteCommandTest, AsksOnceAndRemovesTheOpenedCard) {
    const DeleteCase& c = GetParam();
    OpenWith({}, {Spare("B1", "Belt"), Spare("B2", "Chain"), Spare("B3", "Disc")});
    port.Dialog(ChooseEntry("Chain"));
    port.Press(kIdDelete);
    port.Press(c.answer);
    program.Dispatch(kCmdSearchByItem);
    EXPECT_EQ(port.MessageIds(), std::vector<int>{kDeleteSetQuestion});
    EXPECT_EQ(port.messages[0].default_button, kIdNo);  // Enter keeps the card
    EXPECT_EQ(Items(), c.items_left);
    // The code column must shrink with the data, so the column and the parts stay the same length.
    EXPECT_EQ(SpareColumns(program.data().spare_parts())[kSpareCode].size(), c.items_left.size());
    // A card reached by search, not through equipment, leaves the equipment flag cleared.
    EXPECT_FALSE(program.via_equipment_flag());
}

INSTANTIATE_TEST_SUITE_P(Answers, SpareDeleteCommandTest,
                         ::testing::Values(DeleteCase{"Yes", kIdYes, {"Belt", "Disc"}},
                                           DeleteCase{"No", kIdNo, {"Belt", "Chain", "Disc"}}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Find parts of equipment -------------------------------------------------------

TEST_F(SpareCardCommandsTest, FindPartsMatchesCodesInsideUseAndOpensTheCardWithoutDelete) {
    // Use holds equipment codes as text. Drill's "10" and Lathe's "1" both occur in "10, 12", so
    // both find Seal. Saw's "3" finds only Blade.
    OpenWith({Equipment("Office", "Drill", "10"), Equipment("Office", "Lathe", "1"),
              Equipment("Office", "Saw", "3"), Equipment("Field", "Tractor", "2")},
             {Spare("S1", "Seal", "10, 12"), Spare("S2", "Blade", "3")});
    struct Case {
        const char* item;
        std::vector<std::string> spares;
    };
    for (const Case& c :
         {Case{"Drill", {"Seal"}}, Case{"Lathe", {"Seal"}}, Case{"Saw", {"Blade"}}}) {
        SCOPED_TRACE(c.item);
        SeenDialog items, spares, card;
        // Four dialogs in order: the area, the items of that area, the spare parts of the chosen
        // item, then the card.
        port.Dialog(TypeArea("Office"));
        port.Dialog(Look(items, kIdOk, ChooseEntry(c.item)));
        port.Dialog(Look(spares, kIdOk, ChooseEntry(c.spares[0])));
        port.Dialog(Look(card, kIdOk));
        program.Dispatch(kCmdFindSpares);
        EXPECT_EQ(items.resource, kInventoryListDialogId);
        EXPECT_EQ(items.form[kAreaShown].text, "Office");
        // Only the Office equipment is listed, in the order given.
        EXPECT_EQ(items.form[kItemListBox].choices,
                  (std::vector<std::string>{"Drill", "Lathe", "Saw"}));
        EXPECT_EQ(spares.form[kItemListBox].choices, c.spares);
        EXPECT_EQ(card.resource, kSpareCardDialogId);
        EXPECT_FALSE(card.has_delete && card.delete_enabled);
        // A card reached through equipment has a read-only code and no Delete.
        EXPECT_TRUE(card.form[CardControl(kSpareCode)].read_only);
        EXPECT_FALSE(program.via_equipment_flag());  // cleared by OK
    }
    // "10, 12" also belongs to the equipment with code 2, in another area.
    port.Dialog(TypeArea("Field")).Dialog(ChooseEntry("Tractor")).Dialog(ChooseEntry("Seal"));
    // Tractor's code "2" also occurs in "10, 12", so Seal is listed for it and can be opened
    // without any message.
    port.Dialog(EditCard({}, kIdCancel));
    program.Dispatch(kCmdFindSpares);
    EXPECT_TRUE(port.messages.empty());
}

TEST_F(SpareCardCommandsTest, FindPartsRefusalsInOrder) {
    // Press has an empty code and S1 serves code 77 only, so neither Office item has spare parts.
    OpenWith({Equipment("Office", "Drill", "10"), Equipment("Office", "Press", "")},
             {Spare("S1", "Seal", "77")});
    struct Case {
        const char* name;
        std::vector<DialogAnswer> answers;
        std::vector<int> messages;
    };
    // An empty area is refused and the area dialog is shown again, until it is cancelled.
    const Case cases[] = {
        {"AreaCancelled", {[](const DialogLayout&, DialogForm&) { return kIdCancel; }}, {}},
        // An empty area asks for the area again.
        {"NoArea",
         {TypeArea(""), TypeArea(""), [](const DialogLayout&, DialogForm&) { return kIdCancel; }},
         {kNoAreaSelected, kNoAreaSelected}},
        {"AreaWithoutEquipment", {TypeArea("Mobile")}, {kNoDataInArea}},
        {"NoItemChosen", {TypeArea("Office"), ChooseNothing()}, {kNoItemSelected}},
        {"ItemWithoutSpares", {TypeArea("Office"), ChooseEntry("Drill")}, {kNoDataInArea}},
        {"ItemWithoutCodeHasNoSpares", {TypeArea("Office"), ChooseEntry("Press")}, {kNoDataInArea}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        port.messages.clear();
        for (const auto& a : c.answers) port.Dialog(a);
        program.Dispatch(kCmdFindSpares);
        EXPECT_EQ(port.MessageIds(), c.messages);
        // Every scripted answer must have been used, so no case stopped before its last dialog.
        EXPECT_TRUE(port.ScriptDone());
    }
}

TEST_F(SpareCardCommandsTest, FindPartsAfterClearDataShowsTheAreaBoxThenRefuses) {
    OpenWith({Equipment("Office", "Drill", "10")}, {Spare("S1", "Seal", "10")});
    program.Dispatch(kCmdClearData);
    port.Dialog(TypeArea("Office"));
    program.Dispatch(kCmdFindSpares);
    // After Clear data the area dialog still appears, and only then comes the refusal for missing
    // data.
    EXPECT_EQ(DialogsRun(), std::vector<int>{kAreaDialogId});
    EXPECT_EQ(port.MessageIds(), std::vector<int>{kNoDataForSelection});

    // Loaded but without equipment, it refuses at once.
    port.Press(kIdNo);
    // The No scripted above answers the question the program asks while the next set is opened.
    OpenWith({}, {Spare("S1", "Seal", "10")});
    program.Dispatch(kCmdFindSpares);
    // With spare parts but no equipment, the refusal comes before any dialog.
    EXPECT_TRUE(DialogsRun().empty());
    EXPECT_EQ(port.MessageIds(), std::vector<int>{kNoDataForSelection});
}

TEST_F(SpareCardCommandsTest, EquipmentWithEqualNamesShowsCodesAndReachesItsOwnParts) {
    // Two pumps share a name, so the list adds their codes. Choosing P2 must list only the part
    // whose use names P2.
    OpenWith({Equipment("Office", "Pump", "P1"), Equipment("Office", "Pump", "P2")},
             {Spare("S1", "Seal", "P1"), Spare("S2", "Impeller", "P2")});
    SeenDialog items, spares;
    port.Dialog(TypeArea("Office"));
    port.Dialog(Look(items, kIdOk, ChooseEntry("Pump (P2)")));
    port.Dialog(Look(spares, kIdCancel));
    program.Dispatch(kCmdFindSpares);
    EXPECT_EQ(items.form[kItemListBox].choices,
              (std::vector<std::string>{"Pump (P1)", "Pump (P2)"}));
    EXPECT_EQ(spares.form[kItemListBox].choices, std::vector<std::string>{"Impeller"});
}

TEST_F(SpareCardCommandsTest, FindPartsOpensTheChosenPartNotAnotherOfThatName) {
    // Filter 2 comes first and its name contains Filter, but the drill uses Filter only.
    OpenWith({Equipment("Office", "Drill", "D1")},
             {Spare("F2", "Filter 2", "X9"), Spare("F1", "Filter", "D1")});
    SeenDialog spares, card;
    port.Dialog(TypeArea("Office")).Dialog(ChooseEntry("Drill"));
    port.Dialog(Look(spares, kIdOk, ChooseEntry("Filter"))).Dialog(Look(card, kIdCancel));
    program.Dispatch(kCmdFindSpares);
    // Filter 2 serves X9 only, so only Filter is listed for the drill.
    EXPECT_EQ(spares.form[kItemListBox].choices, std::vector<std::string>{"Filter"});
    EXPECT_EQ(card.form[CardControl(kSpareCode)].text, "F1");
    // F1 sits at index 1 in the data, behind Filter 2.
    EXPECT_EQ(program.current_row(), 1);
}

// Cancel on a card reached through equipment leaves the equipment flag set.
TEST_F(SpareCardCommandsTest, CancelledCardLeavesTheEquipmentFlagSoTheNextSearchCannotDelete) {
    OpenWith({Equipment("Office", "Drill", "10")}, {Spare("S1", "Seal", "10")});
    port.Dialog(TypeArea("Office")).Dialog(ChooseEntry("Drill")).Dialog(ChooseEntry("Seal"));
    port.Dialog(EditCard({}, kIdCancel));
    program.Dispatch(kCmdFindSpares);
    EXPECT_TRUE(program.via_equipment_flag());

    SeenDialog card;
    port.Dialog(ChooseEntry("Seal")).Dialog(Look(card, kIdOk));
    // Because the flag is still set, the next search shows the card without Delete. OK on that
    // card clears the flag.
    program.Dispatch(kCmdSearchByItem);
    EXPECT_EQ(card.resource, kSpareCardDialogId);
    EXPECT_FALSE(program.via_equipment_flag());

    port.Dialog(ChooseEntry("Seal")).Dialog(Look(card, kIdCancel));
    program.Dispatch(kCmdSearchByItem);
    // With the flag cleared, a search opens the card with Delete again.
    EXPECT_EQ(card.resource, kSparePartsCardDialogId);
}

}  // namespace
}  // namespace zore::spare::test
