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
    FieldText InventoryCard::*member;
};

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
    {617, "Annual depreciation:", 10, kEdit, kR, false, &InventoryCard::annual_depreciation},
    {618, "Present value:", 10, kEdit, kR, false, &InventoryCard::present_value},
    {619, "Comments:", 30, kEdit, kR, false, &InventoryCard::comments},
};
const ShownField kInventoryCardShown[] = {
    {601, "Area:", 10, kEdit, kL, false, &InventoryCard::area},
    {602, "Inventory code:", 10, kEdit, kL, true, &InventoryCard::inventory_code},
    {603, "Item:", 35, kEdit, kL, false, &InventoryCard::item},
    {604, "Serial No.:", 15, kEdit, kR, false, &InventoryCard::serial_no},
    {605, "Year purchased:", 4, kEdit, kR, false, &InventoryCard::year_purchased},
    {606, "Price:", 10, kEdit, kR, false, &InventoryCard::price},
    {607, "Annual depreciation:", 10, kEdit, kR, false, &InventoryCard::annual_depreciation},
    {608, "Present value:", 10, kEdit, kR, false, &InventoryCard::present_value},
    {609, "Comments:", 30, kEdit, kR, false, &InventoryCard::comments},
};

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
    ASSERT_EQ(controls.size(), c.shown.size());
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const ShownField& want = c.shown[i];
        SCOPED_TRACE(want.label);
        EXPECT_EQ(controls[i].id, want.id);
        EXPECT_EQ(controls[i].label, want.label);
        EXPECT_EQ(controls[i].width, want.width);
        EXPECT_EQ(controls[i].kind, want.kind);
        EXPECT_EQ(controls[i].align, want.align);
        EXPECT_EQ(controls[i].read_only, want.read_only);
    }
}

// Every field goes to its own control and comes back into the same field.
TEST_P(InventoryDialogTest, FormCarriesEachFieldThroughItsControl) {
    const InventoryDialogCase& c = GetParam();
    InventoryCard card;
    for (const auto& f : kInventoryFields) card.*f.member = std::string(f.name);
    DialogForm form;
    PutEntry(form, c.controls, card);
    ASSERT_EQ(form.values().size(), c.shown.size());
    for (std::size_t i = 0; i < c.shown.size(); ++i) {
        EXPECT_EQ(form.values()[i].id, c.shown[i].id);
        EXPECT_EQ(form.values()[i].text, card.*c.shown[i].member) << c.shown[i].label;
    }
    InventoryCard back;
    TakeEntry(form, c.controls, back);
    for (const auto& f : kInventoryFields) EXPECT_EQ(back.*f.member, card.*f.member) << f.name;
}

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
    for (const DialogLayout* d : {&kMaintenanceCardDialog, &kRepairCardDialog}) {
        SCOPED_TRACE(d->caption);
        ASSERT_EQ(d->controls.size(), 3 + kRowColumnCount);
        const ControlLayout& area = d->controls[0];
        const ControlLayout& code = d->controls[1];
        const ControlLayout& item = d->controls[2];
        EXPECT_EQ(area.label, "Area:");
        EXPECT_EQ(area.width, 10u);
        EXPECT_FALSE(area.read_only);
        EXPECT_EQ(code.label, "Inventory code:");
        EXPECT_EQ(code.width, 10u);
        EXPECT_TRUE(code.read_only);
        EXPECT_EQ(item.label, "Item:");
        EXPECT_EQ(item.width, 35u);
        for (const ControlLayout* c : {&area, &code, &item}) {
            EXPECT_EQ(c->kind, ControlKind::kEdit);
            EXPECT_EQ(c->align, FieldAlign::kLeft);
        }
    }
    EXPECT_EQ(kMaintenanceCardDialog.controls[0].id, 631);
    EXPECT_EQ(kRepairCardDialog.controls[0].id, 621);
}

}  // namespace
}  // namespace zore::maint
