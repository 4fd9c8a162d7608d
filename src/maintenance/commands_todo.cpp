// The jobs to do of all areas (Display, Print and File) and Mark done, which
// records on the maintenance cards that checked jobs were done on a day.
#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string_view>

#include "common/listings/selection_list.h"
#include "maintenance/dialogs.h"
#include "maintenance/jobs_done.h"
#include "maintenance/program.h"
#include "maintenance/strings.h"

namespace zore::maint {

namespace {

// A data text as one cell of a checklist entry.
void AppendCell(std::string& entry, std::string_view text) {
    if (!entry.empty()) entry += kColumnSeparator;
    for (char c : text) entry += c == kColumnSeparator ? ' ' : c;
}

// The item names that more than one card set of `jobs` bears: their
// entries show the inventory code too, so that the user can tell them apart.
std::set<std::string_view> SharedItemNames(const DataSet& data, const std::vector<DueJob>& jobs) {
    std::map<std::string_view, std::size_t> first_card;
    std::set<std::string_view> shared;
    for (const DueJob& job : jobs) {
        const std::string_view item = data.inventory()[job.card_set].item.view();
        const auto [found, added] = first_card.emplace(item, job.card_set);
        if (!added && found->second != job.card_set) shared.insert(item);
    }
    return shared;
}

std::string JobEntry(const DataSet& data, const DueJob& job, bool with_area,
                     const std::set<std::string_view>& shared_names) {
    const InventoryCard& card = data.inventory()[job.card_set];
    const MaintenanceAction& row = MaintenanceOf(data, job.card_set).rows[job.row];
    std::string entry;
    if (with_area) AppendCell(entry, card.area);
    AppendCell(entry, shared_names.contains(card.item.view())
                          ? EntryWithCode(card.item, card.inventory_code)
                          : card.item.str());
    for (std::string_view cell : {row.action.view(), row.last_date.view(), row.next_date.view()})
        AppendCell(entry, cell);
    AppendCell(entry, job.overdue ? kOverdueMark : std::string_view());
    return entry;
}

// The day a typed date names under the mask; kNoDate when it names none.
DayNumber ReadDoneDate(std::string_view mask, std::string_view typed) {
    const std::string_view text = TrimBlanks(typed);
    if (!ParseDateText(mask, text).valid) return kNoDate;
    return TextToDayNumber(mask, text);
}

}  // namespace

int MaintenanceProgram::DaysAhead() const {
    const std::optional<int> days = port_.DaysAhead();
    if (!days || *days < kMinDaysAhead || *days > kMaxDaysAhead) return kDefaultDaysAhead;
    return *days;
}

bool MaintenanceProgram::AllAreasHaveJobs() {
    if (data_.card_set_count() == 0) {
        ShowString(port_, kStrings, kNoDataForListing);
        return false;
    }
    bool due = false;
    {
        WaitCursor wait(port_);
        due = !DueRowsByArea(data_, Today(), DaysAhead()).empty();
    }
    if (!due) ShowFixed(port_, kNothingDue);
    return due;
}

void MaintenanceProgram::DisplayAllAreas() {
    if (ListingOpen()) {
        ShowString(port_, kStrings, kListingsDisplayed);
        return;
    }
    if (!AllAreasHaveJobs()) return;
    listing_.kinds = FlagsOf(ListingKind::kToDo);
    listing_.listing_area.clear();
    listing_.all_areas = true;
    listing_.days_ahead = DaysAhead();
    OpenListingWindows();
}

void MaintenanceProgram::PrintOrFileAll(ReportTarget target) {
    if (!AllAreasHaveJobs()) return;
    PrintOrFileAllAreas(port_, data_, target, DaysAhead());
}

std::optional<std::string> MaintenanceProgram::ChooseMarkDoneArea() {
    std::vector<std::string> areas = AllAreas(data_);
    DialogForm form;
    FormValue& box = form[kMarkDoneAreaControl];
    box.choices.emplace_back(kAllAreasName);
    box.choices.insert(box.choices.end(), areas.begin(), areas.end());
    // The area last chosen in an area box, when it is there; else all areas.
    const auto current = std::find(areas.begin(), areas.end(), current_area_);
    box.selected = current == areas.end() ? 0 : static_cast<int>(current - areas.begin()) + 1;
    if (port_.RunDialog(kMarkDoneAreaDialog, form) != kIdOk) return std::nullopt;
    const FormValue* picked = form.Find(kMarkDoneAreaControl);
    if (!picked || picked->selected <= 0 || picked->selected > std::ssize(areas))
        return std::string();
    return areas[static_cast<std::size_t>(picked->selected - 1)];
}

void MaintenanceProgram::MarkDone() {
    if (data_.card_set_count() == 0) {
        ShowString(port_, kStrings, kNoDataForListing);
        return;
    }
    const std::optional<std::string> area = ChooseMarkDoneArea();
    if (!area) return;
    const bool all_areas = area->empty();
    const std::string mask = data_.date_mask();
    const DayNumber today = Today();
    const std::vector<DueJob> jobs =
        DueJobs(listings_, all_areas ? std::nullopt : std::optional<std::string_view>(*area), today,
                DaysAhead());
    if (jobs.empty()) {
        ShowFixed(port_, kNothingDue);
        return;
    }
    DialogForm form;
    form[kDoneDateControl].text = DayNumberToText(mask, today);
    FormValue& list = form[kDueJobsControl];
    const std::set<std::string_view> shared_names = SharedItemNames(data_, jobs);
    for (const DueJob& job : jobs)
        list.choices.push_back(JobEntry(data_, job, all_areas, shared_names));
    list.checked.assign(jobs.size(), false);
    // Shown again, checks kept, after a date that does not read.
    DayNumber day = kNoDate;
    for (;;) {
        if (port_.RunDialog(all_areas ? kAllDueJobsDialog : kDueJobsDialog, form) != kIdOk) return;
        day = ReadDoneDate(mask, form.Text(kDoneDateControl));
        if (day != kNoDate) break;
        port_.ShowMessage(InvalidDateMessage(mask));
    }
    const std::vector<bool>& checked = form[kDueJobsControl].checked;
    // One box names every job whose next date stays, however many there are.
    std::vector<JobDone> kept;
    for (std::size_t j = 0; j < jobs.size() && j < checked.size(); ++j) {
        if (!checked[j]) continue;
        const std::optional<JobDone> done = MarkJobDone(data_, jobs[j].card_set, jobs[j].row, day);
        if (done && done->next_status == NextDateStatus::kOutOfRange) kept.push_back(*done);
    }
    if (!kept.empty()) port_.ShowMessage(NextDateKeptMessage(NextDatesKeptText(data_, kept)));
}

}  // namespace zore::maint
