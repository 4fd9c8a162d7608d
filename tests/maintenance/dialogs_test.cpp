/*
 * Checks the layouts of the inventory dialogs, and how their form carries card fields, against
 * hand-written tables of expected controls. Each ShownField row pairs what one control looks like
 * with the InventoryCard member it shows, and ExpectShown compares one laid-out control with one
 * row. A parameterized suite runs both inventory dialogs through two tests: the controls in layout
 * order, and a round trip in which PutEntry fills a DialogForm from a card and TakeEntry reads it
 * back. A separate test checks the three-control header that the maintenance and repair cards
 * share.
 */
#include "maintenance/dialogs.h"

#include <span>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace zore::maint {
namespace {

// One control of an inventory dialog as the user sees it, and the card field
// it shows.
struct ShownField {
    int id;
    std::string_view label;
    std::size_t width;
    ControlKind kind;
    FieldAlign align;
    bool read_only;
    // A pointer to member lets a test read or write this field on any card as card.*member;
    // ExpectShown does not compare it, and only the round-trip test uses it.
    FieldText InventoryCard::*member;
};

// SCOPED_TRACE adds the label to every failure below, so a mismatch names the control it came
// from.
void ExpectShown(const ControlLayout& control, const ShownField& want) {
    SCOPED_TRACE(want.label);
    EXPECT_EQ(control.id, want.id);
    EXPECT_EQ(control.label, want.label);
    EXPECT_EQ(control.width, want.width);
    EXPECT_EQ(control.kind, want.kind);
    EXPECT_EQ(control.align, want.align);
    EXPECT_EQ(control.read_only, want.read_only);
}

// Short aliases keep each table row on one line.
constexpr auto kL = FieldAlign::kLeft;
constexpr auto kR = FieldAlign::kRight;
constexpr auto kEdit = ControlKind::kEdit;

// Both dialogs show the code before the item.
const ShownField kNewInventoryShown[] = {
    {1002, "Area:", 10, ControlKind::kDropDownList, kL, false, &InventoryCard::area},
    {612, "Inventory code:", 10, kEdit, kL, false, &InventoryCard::inventory_code},
    {613, "Item:", 35, kEdit, kL, false, &InventoryCard::item},
    {614, "Serial No.:", 15, kEdit, kR, false, &InventoryCard::serial_no},
    {615, "Year Purchased:", 4, kEdit, kR, false, &InventoryCard::year_purchased},
    {616, "Price:", 10, kEdit, kR, false, &InventoryCard::price},
    {617, "A&nnual depreciation:", 10, kEdit, kR, false, &InventoryCard::annual_depreciation},
    {618, "Present value:", 10, kEdit, kR, false, &InventoryCard::present_value},
    {619, "Comments:", 30, kEdit, kR, false, &InventoryCard::comments},
};
// Unlike the new-card table, this one has ids 601 to 609, an edit box rather than a drop-down list
// for the area, a read-only inventory code, and "Year purchased" with a lower-case p.
const ShownField kInventoryCardShown[] = {
    {601, "Area:", 10, kEdit, kL, false, &InventoryCard::area},
    {602, "Inventory code:", 10, kEdit, kL, true, &InventoryCard::inventory_code},
    {603, "Item:", 35, kEdit, kL, false, &InventoryCard::item},
    {604, "Serial No.:", 15, kEdit, kR, false, &InventoryCard::serial_no},
    {605, "Year purchased:", 4, kEdit, kR, false, &InventoryCard::year_purchased},
    {606, "Price:", 10, kEdit, kR, false, &InventoryCard::price},
    {607, "A&nnual depreciation:", 10, kEdit, kR, false, &InventoryCard::annual_depreciation},
    {608, "Present value:", 10, kEdit, kR, false, &InventoryCard::present_value},
    {609, "Comments:", 30, kEdit, kR, false, &InventoryCard::comments},
};

// The name becomes the instance suffix, the controls are handed to PutEntry and TakeEntry, and
// shown views one of the tables above in the dialog's own control order.
struct InventoryDialogCase {
    const char* name;
    const DialogLayout* dialog;
    InventoryControls controls;
    std::span<const ShownField> shown;
};

class InventoryDialogTest : public ::testing::TestWithParam<InventoryDialogCase> {};

TEST_P(InventoryDialogTest, ShowsEachFieldInItsPlace) {
    const InventoryDialogCase& c = GetParam();
    const auto& controls = c.dialog->controls;
    // ASSERT stops the test here, so the loop never indexes past the shorter of the two sequences.
    ASSERT_EQ(controls.size(), c.shown.size());
    // Controls are matched by position, so reordering a table row fails even if every field is
    // right.
    for (std::size_t i = 0; i < controls.size(); ++i) ExpectShown(controls[i], c.shown[i]);
}

// Every field goes to its own control and comes back into the same field.
TEST_P(InventoryDialogTest, FormCarriesEachFieldThroughItsControl) {
    const InventoryDialogCase& c = GetParam();
    InventoryCard card;
    // Each field holds its own name as text, so any two swapped fields come back with visibly
    // wrong values.
    for (const auto& f : kInventoryFields) card.*f.member = std::string(f.name);
    DialogForm form;
    PutEntry(form, c.controls, card);
    // The form should hold one value per shown control, in the same order as the table.
    ASSERT_EQ(form.values().size(), c.shown.size());
    for (std::size_t i = 0; i < c.shown.size(); ++i) {
        EXPECT_EQ(form.values()[i].id, c.shown[i].id);
        EXPECT_EQ(form.values()[i].text, card.*c.shown[i].member) << c.shown[i].label;
    }
    InventoryCard back;
    // The card starts default-constructed, so every matching field below must have come through
    // TakeEntry.
    TakeEntry(form, c.controls, back);
    for (const auto& f : kInventoryFields) EXPECT_EQ(back.*f.member, card.*f.member) << f.name;
}

// The lambda gives the instances the names NewCard and Card.
INSTANTIATE_TEST_SUITE_P(
    BothDialogs, InventoryDialogTest,
    ::testing::Values(InventoryDialogCase{"NewCard", &kNewInventoryDialog, kNewInventoryControls,
                                          kNewInventoryShown},
                      InventoryDialogCase{"Card", &kInventoryCardDialog, kInventoryCardControls,
                                          kInventoryCardShown}),
    [](const auto& info) { return std::string(info.param.name); });

// The maintenance and repair cards open with the inventory header: area, the
// code that cannot be changed, and the item.
TEST(RowCardDialogTest, HeaderShowsAreaCodeAndItem) {
    // Each case gives the ids of the area, code and item controls for one dialog.
    const struct {
        const DialogLayout* dialog;
        int area, code, item;
    } cases[] = {{&kMaintenanceCardDialog, 631, 632, 633}, {&kRepairCardDialog, 621, 622, 623}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dialog->caption);
        // The header comes first, then kRowColumnCount row columns; only the three header controls
        // are checked here.
        ASSERT_EQ(c.dialog->controls.size(), 3 + kRowColumnCount);
        const ShownField header[] = {
            {c.area, "Area:", 10, kEdit, kL, false, &InventoryCard::area},
            {c.code, "Inventory code:", 10, kEdit, kL, true, &InventoryCard::inventory_code},
            {c.item, "Item:", 35, kEdit, kL, false, &InventoryCard::item},
        };
        for (std::size_t i = 0; i < std::size(header); ++i)
            ExpectShown(c.dialog->controls[i], header[i]);
    }
}

}  // namespace
}  // namespace zore::maint
