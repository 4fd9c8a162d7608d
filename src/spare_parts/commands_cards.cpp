// Card commands: New spare part, Search by item, Search by code, Find parts
// of equipment, the spare card dialog and Delete.
#include "common/listings/listing_text.h"
#include "spare_parts/card_rules.h"
#include "spare_parts/dialogs.h"
#include "spare_parts/program.h"
#include "spare_parts/strings.h"

namespace zore::spare {
namespace {

// Stored by FillIfEmpty in each optional field that a new card leaves empty.
constexpr std::string_view kNotAvailable = "N.A.";

void FillIfEmpty(FieldText& field) {
    if (field.empty()) field = kNotAvailable;
}

}  // namespace

// True while a listing is shown, after telling the user so; the card commands then return at once.
bool SparePartsProgram::RefuseWhileListing() {
    if (!ListingOpen()) return false;
    ShowString(port_, kListingDisplayed);
    return true;
}

// Shared start of the spare searches and of the equipment-using-part listing. It clears both forms
// and the area, and goes on only when at least one spare card exists.
bool SparePartsProgram::StartSpareSelection() {
    if (RefuseWhileListing()) return false;
    ClearForms();
    current_area_.clear();
    if (!data_.spare_parts().empty()) return true;
    ShowString(port_, kNoDataForSelection);
    return false;
}

void SparePartsProgram::ClearForms() {
    new_spare_form_ = {};
    spare_card_form_ = {};
}

// Scans all spare cards; only a match of the whole code counts.
bool SparePartsProgram::CodeInUse(std::string_view code) const {
    for (const auto& card : data_.spare_parts())
        if (card.inventory_code == code) return true;
    return false;
}

// --- Dialogs ---------------------------------------------------------------------

int SparePartsProgram::RunAreaBox() {
    DialogForm form;
    FormValue& box = form[kAreaBox];
    box.choices = data_.areas().names.texts.items();
    box.text = current_area_;
    int button = port_.RunDialog(kAreaDialog, form);
    if (button == kIdOk)
        current_area_ = form.Text(kAreaBox).substr(0, kAreaDialog.controls[0].width);
    return button;
}

// Returns nullopt when the dialog closes with any button but OK. It returns -1 on OK with no valid
// entry, and otherwise the entry index. Only a valid choice updates last_choice, so the next
// dialog preselects it.
std::optional<int> SparePartsProgram::RunListDialog(const DialogLayout& dialog,
                                                    const SelectionList& list, int& last_choice) {
    DialogForm form;
    // Only the inventory list dialog shows the area its list was drawn from.
    if (dialog.resource == kInventoryListDialogId) form[kAreaShown].text = current_area_;
    FillListBox(form, kItemListBox, list, last_choice);
    if (port_.RunDialog(dialog, form) != kIdOk) return std::nullopt;
    int chosen = ChosenEntry(form, kItemListBox, list.size());
    if (chosen >= 0) last_choice = chosen;
    return chosen;
}

// --- Selection lists: one entry per card, each reaching exactly its card -----

SelectionList SparePartsProgram::EquipmentOfArea() const {
    // Lists the equipment whose area equals the area last chosen in the area box.
    const std::string& area = current_area_;
    return SelectCards(data_.inventory(), &InventoryCard::item, &InventoryCard::inventory_code,
                       [&](const InventoryCard& card) { return card.area == area; });
}

SelectionList SparePartsProgram::SparesAll() const {
    return SelectCards(data_.spare_parts(), &SparePartCard::item, &SparePartCard::inventory_code,
                       [](const SparePartCard&) { return true; });
}

SelectionList SparePartsProgram::SparesUsedBy(std::string_view inventory_code) const {
    return SelectCards(
        data_.spare_parts(), &SparePartCard::item, &SparePartCard::inventory_code,
        [&](const SparePartCard& card) { return ContainsKey(card.use, inventory_code); });
}

// --- New spare part --------------------------------------------------------------

void SparePartsProgram::NewSparePart() {
    if (RefuseWhileListing()) return;
    // Set before any check, so even a cancelled or refused card marks the data as changed.
    data_.set_changed_flag(true);
    ClearForms();
    if (data_.areas().names.texts.empty()) {
        ShowString(port_, kNoAreasDefined);
        return;
    }
    DialogForm form;
    FillCardForm(form, new_spare_form_, false);
    if (port_.RunDialog(kSpareCardDialog, form) != kIdOk) return;
    // new_spare_form_ keeps what was typed until the next ClearForms.
    new_spare_form_ = ReadCardForm(form);
    SparePartCard card = new_spare_form_;

    // A card with no code, no part code and no price counts as nothing entered and is dropped
    // without a message.
    if (card.inventory_code.empty() && card.part_code.empty() && card.price.empty()) return;
    // Stops at the first refusal in kRequiredSpareFields order. For example, an empty code and an
    // empty item show only the no-code message. A code already in use is refused before the item
    // is looked at.
    for (const RequiredSpareField& required : kRequiredSpareFields) {
        if ((card.*kSparePartFields[required.field].member).empty()) {
            port_.ShowMessage(required.refusal());
            return;
        }
        if (required.field == kSpareCode && CodeInUse(card.inventory_code)) {
            ShowString(port_, kExistingInventoryCode);
            return;
        }
    }
    for (FieldText* field :
         {&card.price, &card.use, &card.in_stock, &card.order_at, &card.quantity})
        FillIfEmpty(*field);
    // The card is moved in; when the list is full, the message shows and the card is not kept.
    if (data_.AddSparePart(std::move(card)) != AddResult::kAdded) ShowFixed(port_, kSpareListFull);
}

// --- Searches ------------------------------------------------------------------------

void SparePartsProgram::SearchByItem() {
    if (!StartSpareSelection()) return;
    OpenChosenSpare(SparesAll());
}

void SparePartsProgram::SearchByCode() {
    if (!StartSpareSelection()) return;
    // The codes in list order, one entry per card.
    SelectionList list;
    // Entry i reaches card i, because the list is built in list order.
    for (std::size_t i = 0; i < data_.spare_parts().size(); ++i) {
        list.entries.push_back(data_.spare_parts()[i].inventory_code.str());
        list.cards.push_back(i);
    }
    OpenChosenSpare(list);
}

void SparePartsProgram::OpenChosenSpare(const SelectionList& list) {
    std::optional<int> chosen = RunListDialog(kSelectionDialog, list, last_spare_choice_);
    if (!chosen) return;
    data_.set_changed_flag(true);
    // OK with nothing selected has already set the changed flag.
    if (*chosen < 0) {
        ShowString(port_, kNoItemSelected);
        return;
    }
    // list.cards turns the entry index into the card's row in the spare list.
    current_row_ = static_cast<std::ptrdiff_t>(list.cards[static_cast<std::size_t>(*chosen)]);
    RunSpareCardDialog();
}

SparePartsProgram::EquipmentChoice SparePartsProgram::ChooseEquipment() {
    const bool no_equipment = data_.inventory().empty();
    // A titled set with no equipment stops before the area box. An untitled one still shows the
    // box and reports the missing data only after an area is chosen.
    if (!data_.untitled_flag() && no_equipment) {
        ShowString(port_, kNoDataForSelection);
        return {EquipmentChoice::kStopped};
    }
    // Makes the card dialog that may follow open without Delete; RunSpareCardDialog clears the
    // flag only after OK or Delete.
    via_equipment_flag_ = true;
    if (RunAreaBox() != kIdOk) return {EquipmentChoice::kStopped};
    if (current_area_.empty()) {
        ShowString(port_, kNoAreaSelected);
        return {EquipmentChoice::kNoArea};
    }
    if (no_equipment) {
        ShowString(port_, kNoDataForSelection);
        return {EquipmentChoice::kStopped};
    }
    SelectionList list = EquipmentOfArea();
    if (list.empty()) {
        ShowString(port_, kNoDataInArea);
        return {EquipmentChoice::kStopped};
    }
    std::optional<int> chosen = RunListDialog(kInventoryListDialog, list, last_equipment_choice_);
    if (!chosen) return {EquipmentChoice::kStopped};
    // kNoneChosen means OK with no entry; kStopped means the dialog was cancelled.
    if (*chosen < 0) return {EquipmentChoice::kNoneChosen};
    return {EquipmentChoice::kChosen, list.cards[static_cast<std::size_t>(*chosen)]};
}

void SparePartsProgram::FindPartsOfEquipment() {
    // Loops only when the area box closes with OK and no area chosen; every other outcome returns.
    for (;;) {
        if (RefuseWhileListing()) return;
        ClearForms();
        current_area_.clear();
        EquipmentChoice equipment = ChooseEquipment();
        if (equipment.step == EquipmentChoice::kNoArea) continue;  // the area box again
        if (equipment.step == EquipmentChoice::kStopped) return;
        data_.set_changed_flag(true);
        if (equipment.step == EquipmentChoice::kNoneChosen) {
            ShowString(port_, kNoItemSelected);
            return;
        }
        SelectionList spares = SparesUsedBy(data_.inventory()[equipment.card].inventory_code);
        if (spares.empty()) {
            ShowString(port_, kNoDataInArea);
            return;
        }
        OpenChosenSpare(spares);
        return;
    }
}

// --- The spare card dialog -------------------------------------------------------------

void SparePartsProgram::RunSpareCardDialog() {
    // Works on a copy; the stored card changes only through the OK branch below.
    spare_card_form_ = data_.spare_parts()[static_cast<std::size_t>(current_row_)];
    const FieldText code = spare_card_form_.inventory_code;
    // A card found through an equipment item can be edited but not deleted.
    const DialogLayout& dialog = via_equipment_flag_ ? kSpareCardDialog : kSparePartsCardDialog;
    DialogForm form;
    // The card is stored under its own code only, so the code cannot be edited.
    FillCardForm(form, spare_card_form_, true);

    int button = port_.RunDialog(dialog, form);

    if (button == kIdOk) {
        spare_card_form_ = ReadCardForm(form);
        // Replaces the card only when the code read back equals the code shown.
        if (spare_card_form_.inventory_code == code)
            data_.ReplaceSparePart(current_row_, spare_card_form_);
    } else if (button == kIdDelete && dialog.has_delete && dialog.delete_enabled) {
        DeleteSparePart();
    } else {
        return;  // cancelled: via_equipment_flag keeps its value
    }
    via_equipment_flag_ = false;
}

void SparePartsProgram::DeleteSparePart() {
    // The card is removed only after a Yes to the question.
    if (ShowString(port_, kDeleteSetQuestion) != kIdYes) return;
    data_.DeleteSparePart(current_row_);
}

}  // namespace zore::spare
