// The spare-parts program's dialogs as tables, and how the card forms are
// filled from a card and read back into one.
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "common/listings/selection_list.h"
#include "common/program/port.h"
#include "spare_parts/records.h"

namespace zore::spare {

// Dialog resources.
inline constexpr int kSelectionDialogId = 300;      // spare-part items or codes
inline constexpr int kInventoryListDialogId = 301;  // equipment items of an area
inline constexpr int kAreaDialogId = 302;
inline constexpr int kSparePartsCardDialogId = 550;  // with Delete
inline constexpr int kSpareCardDialogId = 560;       // without Delete

// Control ids.
inline constexpr int kAreaBox = 102;
inline constexpr int kItemListBox = 599;
inline constexpr int kAreaShown = 601;
inline constexpr int kFirstCardControl = 551;  // 551 to 558, in card field order

// The control of card field `field` (a SpareColumn).
constexpr int CardControl(std::size_t field) {
    return kFirstCardControl + static_cast<int>(field);
}

// The card dialogs' fields, from the card's field table.
constexpr std::array<ControlLayout, kSparePartFieldCount> MakeCardControls() {
    std::array<ControlLayout, kSparePartFieldCount> controls{};
    for (std::size_t f = 0; f < kSparePartFieldCount; ++f)
        controls[f] = FieldControl(CardControl(f), kSparePartFields[f]);
    return controls;
}
inline constexpr auto kCardControls = MakeCardControls();

inline constexpr ControlLayout kSelectionControls[] = {
    {kItemListBox, "", 0, ControlKind::kListBox},
};
inline constexpr ControlLayout kInventoryListControls[] = {
    ReadOnly(FieldControl(kAreaShown, kInventoryFields[kInvArea])),
    {kItemListBox, "", 0, ControlKind::kListBox},
};
inline constexpr ControlLayout kAreaControls[] = {
    {kAreaBox, "", 10, ControlKind::kComboEdit},
};

inline constexpr DialogLayout kSelectionDialog{kSelectionDialogId, "Selection box",
                                               kSelectionControls};
inline constexpr DialogLayout kInventoryListDialog{kInventoryListDialogId, "Inventory list",
                                                   kInventoryListControls};
inline constexpr DialogLayout kAreaDialog{kAreaDialogId, "Select area ", kAreaControls};
inline constexpr DialogLayout kSparePartsCardDialog{.resource = kSparePartsCardDialogId,
                                                    .caption = "Spare parts card",
                                                    .controls = kCardControls,
                                                    .has_delete = true};
inline constexpr DialogLayout kSpareCardDialog{.resource = kSpareCardDialogId,
                                               .caption = "Spare card",
                                               .controls = kCardControls,
                                               .has_delete = true,
                                               .delete_enabled = false};

// Fills the eight card fields; `code_read_only` makes the inventory code
// uneditable (a card found by a search keeps its code).
void FillCardForm(DialogForm& form, const SparePartCard& card, bool code_read_only);
// The card the form holds, each field cut to its width.
SparePartCard ReadCardForm(const DialogForm& form);

// Puts a selection list into a list box, selecting `last_choice` when the
// list is that long.
void FillListBox(DialogForm& form, int control, const SelectionList& list, int last_choice);
// The chosen entry of a list box, or -1.
int ChosenEntry(const DialogForm& form, int control, std::size_t list_size);

}  // namespace zore::spare
