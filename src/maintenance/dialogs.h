// The maintenance program's dialogs as tables: resource number, caption,
// controls with their ids, labels and widths, and the buttons. The card
// dialogs are filled from and read back into the card entries by control id.
#pragma once

#include <array>
#include <cstddef>

#include "common/program/port.h"
#include "maintenance/data_set.h"
#include "maintenance/records.h"

namespace zore::maint {

// --- Control ids -----------------------------------------------------------------

inline constexpr int kAreaBoxControl = 102;       // dialogs 300, 302, 303
inline constexpr int kItemListAreaControl = 601;  // dialog 301
inline constexpr int kItemListControl = 599;      // dialog 301
inline constexpr int kNewAreaControl = 675;       // dialog 305
inline constexpr int kDateFormatControl = 601;    // dialog 600
inline constexpr int kDaysAheadControl = 602;     // dialog 600
inline constexpr int kMarkDoneAreaControl = 701;  // dialog 700
inline constexpr int kDoneDateControl = 711;      // dialogs 710, 711
inline constexpr int kDueJobsControl = 712;       // dialogs 710, 711
inline constexpr int kSheetAreaControl = 721;     // dialog 720
inline constexpr int kSheetDaysControl = 722;     // dialog 720
inline constexpr int kSheetOutputControl = 723;   // dialog 720

// The inventory fields in the order the inventory dialogs show them (the
// code before the item), with each field's control in the New inventory card
// dialog and in the Inventory card dialog.
struct InventoryDialogField {
    InventoryColumn field;
    int new_card_control;
    int card_control;
};
inline constexpr InventoryDialogField kInventoryDialogFields[] = {
    {kInvArea, 1002, 601},        {kInvCode, 612, 602},  {kInvItem, 613, 603},
    {kInvSerialNo, 614, 604},     {kInvYear, 615, 605},  {kInvPrice, 616, 606},
    {kInvDepreciation, 617, 607}, {kInvValue, 618, 608}, {kInvComments, 619, 609},
};
static_assert(std::size(kInventoryDialogFields) == kInventoryFieldCount);

// Chooses the dialog whose controls an inventory form uses.
using InventoryControls = int InventoryDialogField::*;
inline constexpr InventoryControls kNewInventoryControls = &InventoryDialogField::new_card_control;
inline constexpr InventoryControls kInventoryCardControls = &InventoryDialogField::card_control;

// The control of inventory field `field` in the dialog `controls` chooses.
constexpr int InventoryControl(InventoryControls controls, InventoryColumn field) {
    for (const InventoryDialogField& f : kInventoryDialogFields)
        if (f.field == field) return f.*controls;
    return 0;
}

// Area, inventory code and item of the maintenance and repair card dialogs.
using HeaderControls = std::array<int, 3>;
// Per row, the controls of its four fields in the order of the row's field table.
using RowControls = std::array<std::array<int, kRowFieldCount>, kCardRows>;

inline constexpr HeaderControls kMaintenanceHeaderControls = {631, 632, 633};
inline constexpr RowControls kMaintenanceRowControls = {{
    {641, 642, 643, 644},
    {645, 646, 647, 648},
    {651, 652, 653, 654},
    {655, 656, 657, 658},
    {661, 662, 663, 664},
}};
inline constexpr HeaderControls kRepairHeaderControls = {621, 622, 623};
inline constexpr RowControls kRepairRowControls = {{
    {524, 525, 526, 527},
    {528, 529, 530, 531},
    {532, 533, 534, 535},
    {536, 537, 538, 539},
    {540, 541, 542, 543},
}};

// --- Dialogs ---------------------------------------------------------------------

inline constexpr ControlLayout kAreaComboControls[] = {
    {kAreaBoxControl, "", 10, ControlKind::kComboEdit},
};
inline constexpr DialogLayout kInventoryAreaDialog{300, "Inventory area select box",
                                                   kAreaComboControls};
inline constexpr DialogLayout kSelectAreaDialog{
    .resource = 302, .caption = "Select area ", .controls = kAreaComboControls, .has_help = false};
inline constexpr DialogLayout kAreaListDialog{.resource = 303,
                                              .caption = "Inventory area list",
                                              .controls = kAreaComboControls,
                                              .has_help = false,
                                              .has_cancel = false};

inline constexpr ControlLayout kItemListControls[] = {
    ReadOnly(FieldControl(kItemListAreaControl, kInventoryFields[kInvArea])),
    {kItemListControl, "", 0, ControlKind::kListBox},
};
inline constexpr DialogLayout kItemListDialog{301, "Inventory list", kItemListControls};

inline constexpr ControlLayout kInputBoxControls[] = {
    {kNewAreaControl, "Input new inventory area:", 10},
};
inline constexpr DialogLayout kInputBoxDialog{
    .resource = 305, .caption = "Input box", .controls = kInputBoxControls, .has_help = false};

// The depreciation takes the same Alt letter in both inventory dialogs,
// whose Delete button (in one of them only) would otherwise take its D.
inline constexpr std::string_view kDepreciationLabel = "A&nnual depreciation:";

// An inventory dialog's fields, in the dialog's order.
constexpr std::array<ControlLayout, kInventoryFieldCount> InventoryControlLayouts(
    InventoryControls controls) {
    std::array<ControlLayout, kInventoryFieldCount> layouts{};
    for (std::size_t i = 0; i < kInventoryFieldCount; ++i) {
        const InventoryDialogField& f = kInventoryDialogFields[i];
        layouts[i] = FieldControl(f.*controls, kInventoryFields[f.field]);
        if (f.field == kInvDepreciation) layouts[i].label = kDepreciationLabel;
    }
    return layouts;
}

// The area of a new card is picked from the area list.
constexpr std::array<ControlLayout, kInventoryFieldCount> NewInventoryControlLayouts() {
    auto layouts = InventoryControlLayouts(kNewInventoryControls);
    for (ControlLayout& control : layouts)
        if (control.id == InventoryControl(kNewInventoryControls, kInvArea))
            control.kind = ControlKind::kDropDownList;
    return layouts;
}
inline constexpr auto kNewInventoryControlLayouts = NewInventoryControlLayouts();
inline constexpr DialogLayout kNewInventoryDialog{310, "New inventory card",
                                                  kNewInventoryControlLayouts};

// The card dialog spells the year's label in lower case.
inline constexpr std::string_view kInventoryCardYearLabel = "Year purchased:";

// The code names the card set being edited, so it is not editable here.
constexpr std::array<ControlLayout, kInventoryFieldCount> InventoryCardControlLayouts() {
    auto layouts = InventoryControlLayouts(kInventoryCardControls);
    for (ControlLayout& control : layouts) {
        if (control.id == InventoryControl(kInventoryCardControls, kInvCode))
            control.read_only = true;
        if (control.id == InventoryControl(kInventoryCardControls, kInvYear))
            control.label = kInventoryCardYearLabel;
    }
    return layouts;
}
inline constexpr auto kInventoryCardControlLayouts = InventoryCardControlLayouts();
inline constexpr DialogLayout kInventoryCardDialog{.resource = 311,
                                                   .caption = "Inventory card",
                                                   .controls = kInventoryCardControlLayouts,
                                                   .has_delete = true};

// The header (area, read-only code, item) and the five rows of a card
// dialog, as the inventory fields and the row's fields describe them.
template <class Row>
constexpr std::array<ControlLayout, 3 + kRowColumnCount> RowCardControls(
    const HeaderControls& header, const RowControls& rows,
    const TextField<Row> (&fields)[kRowFieldCount],
    const std::array<ControlKind, kRowFieldCount>& kinds) {
    std::array<ControlLayout, 3 + kRowColumnCount> controls{{
        FieldControl(header[0], kInventoryFields[kInvArea]),
        ReadOnly(FieldControl(header[1], kInventoryFields[kInvCode])),
        FieldControl(header[2], kInventoryFields[kInvItem]),
    }};
    for (std::size_t k = 0; k < kCardRows; ++k)
        for (std::size_t f = 0; f < kRowFieldCount; ++f)
            controls[3 + RowColumn(k, f)] = FieldControl(rows[k][f], fields[f], kinds[f]);
    return controls;
}

inline constexpr auto kMaintenanceCardControls = RowCardControls(
    kMaintenanceHeaderControls, kMaintenanceRowControls, kMaintenanceActionFields,
    {ControlKind::kEdit, ControlKind::kEdit, ControlKind::kEdit, ControlKind::kEdit});
inline constexpr DialogLayout kMaintenanceCardDialog{375, "Maintenance card",
                                                     kMaintenanceCardControls};

inline constexpr auto kRepairCardControls =
    RowCardControls(kRepairHeaderControls, kRepairRowControls, kRepairRowFields,
                    {ControlKind::kEdit, ControlKind::kMultiLineEdit, ControlKind::kMultiLineEdit,
                     ControlKind::kEdit});
inline constexpr DialogLayout kRepairCardDialog{320, "Repair record card", kRepairCardControls};

inline constexpr ControlLayout kDateFormatControls[] = {
    {kDateFormatControl, "Select your preferred date format:", 8, ControlKind::kDropDownList},
    {kDaysAheadControl, "Days ahead for the jobs to do:", 4, ControlKind::kEdit,
     FieldAlign::kRight},
};
inline constexpr DialogLayout kDateFormatDialog{.resource = 600,
                                                .caption = "Set date format",
                                                .controls = kDateFormatControls,
                                                .has_help = false,
                                                .has_cancel = false};
// Mark done: first the area (or all areas), then the due jobs to check
// and the day they were done. The entries of the list are the columns below.
inline constexpr ControlLayout kMarkDoneAreaControls[] = {
    {kMarkDoneAreaControl, "Mark the jobs done of:", 10, ControlKind::kDropDownList},
};
inline constexpr DialogLayout kMarkDoneAreaDialog{.resource = 700,
                                                  .caption = "Mark jobs done",
                                                  .controls = kMarkDoneAreaControls,
                                                  .has_help = false};
inline constexpr ControlLayout kDueJobsControls[] = {
    {kDoneDateControl, "Done on:", 10},
    {kDueJobsControl, "Item\tAction\tLast\tNext\tOverdue", 0, ControlKind::kCheckList},
};
// Help on the due jobs' dialog opens the section on marking jobs done.
inline constexpr int kMarkDoneHelpContext = 2032;
inline constexpr DialogLayout kDueJobsDialog{.resource = 710,
                                             .caption = "Mark jobs done",
                                             .controls = kDueJobsControls,
                                             .help_context = kMarkDoneHelpContext};
// All areas: the area first in each entry.
inline constexpr ControlLayout kAllDueJobsControls[] = {
    {kDoneDateControl, "Done on:", 10},
    {kDueJobsControl, "Area\tItem\tAction\tLast\tNext\tOverdue", 0, ControlKind::kCheckList},
};
inline constexpr DialogLayout kAllDueJobsDialog{.resource = 711,
                                                .caption = "Mark jobs done",
                                                .controls = kAllDueJobsControls,
                                                .help_context = kMarkDoneHelpContext};
// Job sheets: the area (or all areas), how many days ahead, and where the
// sheets go.
inline constexpr ControlLayout kJobSheetsControls[] = {
    {kSheetAreaControl, "Sheets of:", 10, ControlKind::kDropDownList},
    {kSheetDaysControl, "Days ahead:", 4},
    {kSheetOutputControl, "Send to:", 10, ControlKind::kDropDownList},
};
inline constexpr int kJobSheetsHelpContext = 2040;
inline constexpr DialogLayout kJobSheetsDialog{.resource = 720,
                                               .caption = "Job sheets",
                                               .controls = kJobSheetsControls,
                                               .help_context = kJobSheetsHelpContext};
// The choices of "Send to:", in this order.
enum class SheetOutput { kPrinter, kPdfFile };
inline constexpr std::string_view kSheetOutputs[] = {"Printer", "PDF file"};

// An overdue job's mark in its last column.
inline constexpr std::string_view kOverdueMark = "*";

// The date formats offered, in this order.
inline constexpr std::string_view kDateFormats[] = {"dd/mm/yy", "mm-dd-yy", "yy.mm.dd"};

// --- Filling the card dialogs ------------------------------------------------------

void PutEntry(DialogForm& form, InventoryControls controls, const InventoryCard& entry);
void TakeEntry(const DialogForm& form, InventoryControls controls, InventoryCard& entry);
void PutEntry(DialogForm& form, const MaintenanceEntry& entry);
void TakeEntry(const DialogForm& form, MaintenanceEntry& entry);
void PutEntry(DialogForm& form, const RepairEntry& entry);
void TakeEntry(const DialogForm& form, RepairEntry& entry);

// The text a list control stands on: its chosen entry when one is chosen,
// otherwise its text.
std::string ChosenText(const DialogForm& form, int id);

}  // namespace zore::maint
