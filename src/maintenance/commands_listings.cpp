// The listing commands: Display, Print and File of the inventory listing,
// the maintenance report, the repair report and the jobs to do now, the
// downtime summary and the chosen item's history.
#include "common/program/file_commands.h"
#include "maintenance/dialogs.h"
#include "maintenance/downtime.h"
#include "maintenance/program.h"
#include "maintenance/strings.h"

namespace zore::maint {

bool MaintenanceProgram::ListingOpen() const {
    return listing_.listing_open();
}

// A listing is on screen from here until the user closes its windows.
void MaintenanceProgram::OpenListingWindows() {
    listing_.Opened();
    port_.OpenReportWindows();
}

void MaintenanceProgram::DisplayListing(ListingKind kind) {
    if (ListingOpen()) {
        ShowString(port_, kStrings, kListingsDisplayed);
        return;
    }
    if (data_.card_set_count() == 0) {
        ShowString(port_, kStrings, kNoDataForListing);
        return;
    }
    const AreaBoxBeep beep = InfoOf(kind).beep;
    const int result = RunAreaBox(kSelectAreaDialog);
    if (beep == AreaBoxBeep::kAfterBox) port_.Beep();
    if (result != kIdOk) return;
    if (current_area_.empty()) {
        if (beep == AreaBoxBeep::kBeforeRefusal) port_.Beep();
        ShowString(port_, kStrings, kNoListingArea);
        return;
    }
    ShowForArea(current_area_, kind);
}

void MaintenanceProgram::ShowForArea(const std::string& area, ListingKind kind) {
    bool has_area = false;
    {
        WaitCursor wait(port_);
        listing_.listing_area = area;
        listing_.all_areas = false;
        listing_.days_ahead = DaysAhead();
        has_area = listings_.HasArea(area);
    }
    if (!has_area) {
        ShowString(port_, kStrings, kNoDataInArea);
        return;
    }
    listing_.kinds = FlagsOf(kind);
    downtime_view_.Show(false);
    OpenListingWindows();
    // Once a listing shows, the next area box opens empty.
    current_area_.clear();
}

bool MaintenanceProgram::AreaToOutput() {
    if (data_.card_set_count() == 0) {
        ShowString(port_, kStrings, kNoDataForListing);
        return false;
    }
    const int result = RunAreaBox(kSelectAreaDialog);
    port_.Beep();
    if (result != kIdOk) return false;
    if (current_area_.empty()) {
        ShowString(port_, kStrings, kNoListingArea);
        return false;
    }
    if (!listings_.HasArea(current_area_)) {
        ShowString(port_, kStrings, kNoDataInArea);
        return false;
    }
    return true;
}

void MaintenanceProgram::PrintOrFile(ListingKind kind, ReportTarget target) {
    if (!AreaToOutput()) return;
    // Only the kind asked for is output: a listing shown in the report
    // windows meanwhile keeps its flags and goes on showing.
    PrintOrFileListing(port_, listings_, kind, current_area_, target, {}, DaysAhead());
    current_area_.clear();
}

// Shows the summary in the report windows, refused as the listings' Display
// is; the area box's beep comes as with the other listings but the inventory.
void MaintenanceProgram::DisplayDowntimeSummary() {
    if (ListingOpen()) {
        ShowString(port_, kStrings, kListingsDisplayed);
        return;
    }
    if (!AreaToOutput()) return;
    listing_.listing_area = current_area_;
    listing_.kinds.reset();
    downtime_view_.Show();
    OpenListingWindows();
    current_area_.clear();
}

void MaintenanceProgram::PrintOrFileDowntimeSummary(ReportTarget target) {
    if (!AreaToOutput()) return;
    PrintOrFileDowntime(port_, listings_, current_area_, target);
    current_area_.clear();
}

// --- History of the chosen item -----------------------------------------------------

std::optional<std::vector<ItemHistoryLine>> MaintenanceProgram::ChosenItemHistory() {
    if (current_row_ < 0 || static_cast<std::size_t>(current_row_) >= data_.card_set_count()) {
        ShowString(port_, kStrings, kNoCardSetSelected);
        return std::nullopt;
    }
    if (!data_.HasFileName()) return std::vector<ItemHistoryLine>{};
    const InventoryCard& card = data_.inventory()[static_cast<std::size_t>(current_row_)];
    std::optional<std::vector<ItemHistoryLine>> lines;
    {
        WaitCursor wait(port_);
        lines = ReadItemHistory(data_.data_set_path(), card);
    }
    if (!lines) port_.ShowMessage(HistoryUnreadableMessage(HistoryPath(data_.data_set_path())));
    return lines;
}

void MaintenanceProgram::DisplayHistory() {
    if (ListingOpen()) {
        ShowString(port_, kStrings, kListingsDisplayed);
        return;
    }
    std::optional<std::vector<ItemHistoryLine>> lines = ChosenItemHistory();
    if (!lines) return;
    const InventoryCard& card = data_.inventory()[static_cast<std::size_t>(current_row_)];
    history_view_.Show(card.item.str(), std::move(*lines),
                       DayNumberToText(data_.date_mask(), Today()));
    OpenListingWindows();
}

void MaintenanceProgram::PrintOrFileHistory(ReportTarget target) {
    std::optional<std::vector<ItemHistoryLine>> lines = ChosenItemHistory();
    if (!lines) return;
    const InventoryCard& card = data_.inventory()[static_cast<std::size_t>(current_row_)];
    const std::string text =
        ItemHistoryText(card.item, *lines, DayNumberToText(data_.date_mask(), Today()));
    zore::PrintOrFileListing(port_, text,
                             {target,
                              kHistoryPattern,
                              StringMessage(kFileExists),
                              {},
                              StartPathFor(data_, ""),
                              data_.data_set_path()});
}

}  // namespace zore::maint
