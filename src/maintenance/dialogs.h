// The maintenance program's dialogs as tables: resource number, caption,
// controls with their ids, labels and widths, and the buttons. The card
// dialogs are filled from and read back into the card entries by control id.
#pragma once

#include <array>
#include <cstddef>

#include "common/port.h"
#include "maintenance/data_set.h"
#include "maintenance/records.h"

namespace zore::maint {

// --- Control ids -----------------------------------------------------------------

inline constexpr int kAreaBoxControl = 102;       // dialogs 300, 302, 303
inline constexpr int kItemListAreaControl = 601;  // dialog 301
inline constexpr int kItemListControl = 599;      // dialog 301
inline constexpr int kNewAreaControl = 675;       // dialog 305
inline constexpr int kDateFormatControl = 601;    // dialog 600

// The nine inventory texts in the order of kInventoryEntryFields.
inline constexpr std::array<int, 9> kNewInventoryControls = {1002, 612, 613, 614, 615,
                                                             616,  617, 618, 619};
inline constexpr std::array<int, 9> kInventoryCardControls = {601, 602, 603, 604, 605,
                                                              606, 607, 608, 609};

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
inline constexpr DialogLayout kSelectAreaDialog{302, "Select area ", kAreaComboControls,
                                                /*has_delete=*/false, /*has_help=*/false};
inline constexpr DialogLayout kAreaListDialog{303,
                                              "Inventory area list",
                                              kAreaComboControls,
                                              /*has_delete=*/false,
                                              /*has_help=*/false,
                                              /*has_cancel=*/false};

inline constexpr ControlLayout kItemListControls[] = {
    {kItemListAreaControl, "Area:", 10, ControlKind::kEdit, FieldAlign::kLeft, true},
    {kItemListControl, "", 0, ControlKind::kListBox},
};
inline constexpr DialogLayout kItemListDialog{301, "Inventory list", kItemListControls};

inline constexpr ControlLayout kInputBoxControls[] = {
    {kNewAreaControl, "Input new inventory area:", 10},
};
inline constexpr DialogLayout kInputBoxDialog{305, "Input box", kInputBoxControls,
                                              /*has_delete=*/false, /*has_help=*/false};

inline constexpr ControlLayout kNewInventoryControlLayouts[] = {
    {1002, "Area:", 10, ControlKind::kDropDownList},
    {612, "Inventory code:", 10},
    {613, "Item:", 35},
    {614, "Serial No.:", 15, ControlKind::kEdit, FieldAlign::kRight},
    {615, "Year Purchased:", 4, ControlKind::kEdit, FieldAlign::kRight},
    {616, "Price:", 10, ControlKind::kEdit, FieldAlign::kRight},
    {617, "Annual depreciation:", 10, ControlKind::kEdit, FieldAlign::kRight},
    {618, "Present value:", 10, ControlKind::kEdit, FieldAlign::kRight},
    {619, "Comments:", 30, ControlKind::kEdit, FieldAlign::kRight},
};
inline constexpr DialogLayout kNewInventoryDialog{310, "New inventory card",
                                                  kNewInventoryControlLayouts};

// The code names the card set being edited, so it is not editable here.
inline constexpr ControlLayout kInventoryCardControlLayouts[] = {
    {601, "Area:", 10},
    {602, "Inventory code:", 10, ControlKind::kEdit, FieldAlign::kLeft, true},
    {603, "Item:", 35},
    {604, "Serial No.:", 15, ControlKind::kEdit, FieldAlign::kRight},
    {605, "Year purchased:", 4, ControlKind::kEdit, FieldAlign::kRight},
    {606, "Price:", 10, ControlKind::kEdit, FieldAlign::kRight},
    {607, "Annual depreciation:", 10, ControlKind::kEdit, FieldAlign::kRight},
    {608, "Present value:", 10, ControlKind::kEdit, FieldAlign::kRight},
    {609, "Comments:", 30, ControlKind::kEdit, FieldAlign::kRight},
};
inline constexpr DialogLayout kInventoryCardDialog{311, "Inventory card",
                                                   kInventoryCardControlLayouts,
                                                   /*has_delete=*/true};

// The header (area, read-only code, item) and the five rows of a card
// dialog, labels and widths taken from the row's field table.
template <class Row>
constexpr std::array<ControlLayout, 3 + kRowColumnCount> RowCardControls(
    const HeaderControls& header, const RowControls& rows,
    const TextField<Row> (&fields)[kRowFieldCount],
    const std::array<ControlKind, kRowFieldCount>& kinds) {
    std::array<ControlLayout, 3 + kRowColumnCount> controls{{
        {header[0], "Area:", 10},
        {header[1], "Inventory code:", 10, ControlKind::kEdit, FieldAlign::kLeft, true},
        {header[2], "Item:", 35},
    }};
    for (std::size_t k = 0; k < kCardRows; ++k)
        for (std::size_t f = 0; f < kRowFieldCount; ++f)
            controls[3 + RowColumn(k, f)] = {rows[k][f], fields[f].label, fields[f].width,
                                             kinds[f]};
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
};
inline constexpr DialogLayout kDateFormatDialog{600,
                                                "Set date format",
                                                kDateFormatControls,
                                                /*has_delete=*/false,
                                                /*has_help=*/false,
                                                /*has_cancel=*/false};
// The date formats offered, in this order.
inline constexpr std::string_view kDateFormats[] = {"dd/mm/yy", "mm-dd-yy", "yy.mm.dd"};

// --- Filling the card dialogs ------------------------------------------------------

void PutEntry(DialogForm& form, const std::array<int, 9>& controls, const InventoryEntry& entry);
void TakeEntry(const DialogForm& form, const std::array<int, 9>& controls, InventoryEntry& entry);
void PutEntry(DialogForm& form, const MaintenanceEntry& entry);
void TakeEntry(const DialogForm& form, MaintenanceEntry& entry);
void PutEntry(DialogForm& form, const RepairEntry& entry);
void TakeEntry(const DialogForm& form, RepairEntry& entry);

// The text a list control stands on: its chosen entry when one is chosen,
// otherwise its text.
std::string ChosenText(const DialogForm& form, int id);

}  // namespace zore::maint
