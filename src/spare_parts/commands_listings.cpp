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

void SparePartsProgram::OpenListing(ListingKind kind) {
    listing_.kinds.set(FlagOf(kind));
    WaitCursor wait(port_);
    port_.OpenReportWindows();
}

void SparePartsProgram::PrintOrFile(Output output, ListingKind kind,
                                    const ListingParameters& parameters) {
    listing_.to_file_flag = output == Output::kFile;
    OutputSpareListing(port_, model_, listing_, kind, parameters, temp_report_path_);
}

// --- All spare parts ---------------------------------------------------------------

void SparePartsProgram::ListAllSpares(Output output) {
    // Only a display waits until the report windows are closed.
    if (output == Output::kDisplay && RefuseWhileListing()) return;
    if (data_.spare_parts().empty()) {
        ShowString(port_, kNoDataForListing);
        return;
    }
    if (output == Output::kDisplay)
        OpenListing(ListingKind::kAllSpareParts);
    else
        PrintOrFile(output, ListingKind::kAllSpareParts, {});
}


// --- Spare parts of one equipment item -----------------------------------------------

void SparePartsProgram::ListSparesOfEquipment(Output output) {
    if (output == Output::kDisplay && RefuseWhileListing()) return;
    ClearForms();
    current_area_.clear();
    EquipmentChoice equipment = ChooseEquipment();
    if (equipment.step == EquipmentChoice::kNoneChosen) ShowString(port_, kNoItemSelected);
    if (equipment.step != EquipmentChoice::kChosen) return;
    if (data_.spare_parts().empty()) {
        ShowString(port_, kNoDataForListing);
        return;
    }
    const InventoryCard& item = data_.inventory()[equipment.card];
    if (output != Output::kDisplay) {
        ListingParameters parameters;
        parameters.equipment_code = item.inventory_code;
        parameters.heading_name = item.item;
        PrintOrFile(output, ListingKind::kSparesOfEquipment, parameters);
        return;
    }
    // A display needs a part to show; a printout shows its heading alone.
    if (model_.SparesOfEquipment(item.inventory_code).empty()) {
        ShowString(port_, kNoDataInArea);
        return;
    }
    listing_.parameters.equipment_code = item.inventory_code;
    listing_.parameters.heading_name = item.item;
    OpenListing(ListingKind::kSparesOfEquipment);
}


// --- Equipment of one area ---------------------------------------------------------------

void SparePartsProgram::AllEquipment() {
    if (RefuseWhileListing()) return;
    if (data_.inventory().empty()) {
        ShowString(port_, kNoDataForListing);
        return;
    }
    // The area box opens with the area last chosen.
    if (RunAreaBox() != kIdOk) return;
    if (current_area_.empty()) {
        port_.Beep();
        ShowString(port_, kNoAreaToList);
        return;
    }
    if (model_.EquipmentOfArea(current_area_).empty()) {
        ShowString(port_, kNoDataInArea);
        return;
    }
    listing_.parameters.area = current_area_;
    OpenListing(ListingKind::kEquipmentOfArea);
}

// --- Equipment using one spare part ----------------------------------------------------------

void SparePartsProgram::ListEquipment() {
    if (!StartSpareSelection()) return;
    SelectionList list = SparesAll();
    std::optional<int> chosen = RunListDialog(kSelectionDialog, list, last_spare_choice_);
    if (!chosen) return;
    if (*chosen < 0) {
        ShowString(port_, kNoItemSelected);
        return;
    }
    spare_card_form_ = data_.spare_parts()[list.cards[static_cast<std::size_t>(*chosen)]];
    listing_.parameters.part_item = spare_card_form_.item;
    listing_.parameters.part_use = spare_card_form_.use;
    OpenListing(ListingKind::kEquipmentUsingPart);
}

}  // namespace zore::spare
