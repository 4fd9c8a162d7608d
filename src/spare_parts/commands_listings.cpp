// Listing commands: they check the data, let the user choose what to list,
// and hand the choice to the listings, which show it in the report windows,
// print it or store it as a report file. None of them changes the data.
#include "spare_parts/dialogs.h"
#include "spare_parts/program.h"
#include "spare_parts/strings.h"

namespace zore::spare {

bool SparePartsProgram::ListingOpen() const {
    return listing_.listing_open();
}

ReportView& SparePartsProgram::Reports() {
    return view_;
}

// Only a display waits until the report windows are closed. The choice
// writes the kind's parameters straight into the listing state, once the
// user has chosen.
void SparePartsProgram::DisplayListing(ListingKind kind) {
    if (RefuseWhileListing()) return;
    if (!ChooseListing(kind, true, listing_.parameters)) return;
    listing_.kinds.set(FlagOf(kind));
    WaitCursor wait(port_);
    listing_.Opened();
    port_.OpenReportWindows();
    // Once a listing shows, the next area box opens empty.
    current_area_.clear();
}

// A listing shown in the report windows meanwhile keeps its flags and
// parameters.
void SparePartsProgram::PrintOrFile(ListingKind kind, ReportTarget target) {
    ListingParameters parameters;
    if (!ChooseListing(kind, false, parameters)) return;
    PrintOrFileListing(port_, listings_, kind, parameters, target, temp_report_path_);
}

bool SparePartsProgram::ChooseListing(ListingKind kind, bool display,
                                      ListingParameters& parameters) {
    using P = SparePartsProgram;
    // In the order of the kinds.
    static constexpr ListingChoice kChoices[] = {
        &P::ChooseAllSpares,
        &P::ChooseSparesOfEquipment,
        &P::ChooseEquipmentOfArea,
        &P::ChooseEquipmentUsingPart,
    };
    static_assert(std::size(kChoices) == kListingKindCount);
    return (this->*kChoices[FlagOf(kind)])(display, parameters);
}

// --- All spare parts ---------------------------------------------------------------

bool SparePartsProgram::ChooseAllSpares(bool, ListingParameters&) {
    if (!data_.spare_parts().empty()) return true;
    ShowString(port_, *InfoOf(ListingKind::kAllSpareParts).empty_message);
    return false;
}

// --- Spare parts of one equipment item -----------------------------------------------

bool SparePartsProgram::ChooseSparesOfEquipment(bool display, ListingParameters& parameters) {
    ClearForms();
    current_area_.clear();
    EquipmentChoice equipment = ChooseEquipment();
    if (equipment.step == EquipmentChoice::kNoneChosen) ShowString(port_, kNoItemSelected);
    if (equipment.step != EquipmentChoice::kChosen) return false;
    if (data_.spare_parts().empty()) {
        ShowString(port_, kNoDataForListing);
        return false;
    }
    const InventoryCard& item = data_.inventory()[equipment.card];
    // A display needs a part to show; a printout shows its heading alone.
    if (display && listings_.SparesOfEquipment(item.inventory_code).empty()) {
        ShowString(port_, *InfoOf(ListingKind::kSparesOfEquipment).empty_message);
        return false;
    }
    parameters.equipment_code = item.inventory_code;
    parameters.heading_name = item.item;
    return true;
}

// --- Equipment of one area ---------------------------------------------------------------

bool SparePartsProgram::ChooseEquipmentOfArea(bool, ListingParameters& parameters) {
    if (data_.inventory().empty()) {
        ShowString(port_, kNoDataForListing);
        return false;
    }
    // The area box opens with the area last chosen.
    if (RunAreaBox() != kIdOk) return false;
    if (current_area_.empty()) {
        port_.Beep();
        ShowString(port_, kNoListingArea);
        return false;
    }
    if (listings_.EquipmentOfArea(current_area_).empty()) {
        ShowString(port_, *InfoOf(ListingKind::kEquipmentOfArea).empty_message);
        return false;
    }
    parameters.area = current_area_;
    return true;
}

// --- Equipment using one spare part ----------------------------------------------------------

bool SparePartsProgram::ChooseEquipmentUsingPart(bool, ListingParameters& parameters) {
    if (!StartSpareSelection()) return false;
    SelectionList list = SparesAll();
    std::optional<int> chosen = RunListDialog(kSelectionDialog, list, last_spare_choice_);
    if (!chosen) return false;
    if (*chosen < 0) {
        ShowString(port_, kNoItemSelected);
        return false;
    }
    spare_card_form_ = data_.spare_parts()[list.cards[static_cast<std::size_t>(*chosen)]];
    parameters.part_item = spare_card_form_.item;
    parameters.part_use = spare_card_form_.use;
    return true;
}

}  // namespace zore::spare
