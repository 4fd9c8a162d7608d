// The Area menu: list, add and delete the names of the inventory areas.
#include <algorithm>

#include "maintenance/dialogs.h"
#include "maintenance/program.h"
#include "maintenance/strings.h"

namespace zore::maint {

int MaintenanceProgram::RunAreaBox(const DialogLayout& dialog) {
    DialogForm form;
    FormValue& box = form[kAreaBoxControl];
    // The box sorts its list; a loaded area list keeps the order it was stored in.
    box.choices = data_.areas().names.texts.items();
    std::sort(box.choices.begin(), box.choices.end());
    box.text = current_area_;
    const int result = port_.RunDialog(dialog, form);
    if (result == kIdOk) current_area_ = form.Text(kAreaBoxControl);
    return result;
}

void MaintenanceProgram::ListAreas() {
    RunAreaBox(kAreaListDialog);
}

void MaintenanceProgram::AddArea() {
    DialogForm form;
    form[kNewAreaControl].text = new_area_name_;
    if (port_.RunDialog(kInputBoxDialog, form) != kIdOk) return;
    new_area_name_ = form.Text(kNewAreaControl);
    // An existing name is not added twice, without a word.
    if (!new_area_name_.empty()) data_.AddArea(new_area_name_);
}

void MaintenanceProgram::DeleteArea() {
    if (RunAreaBox(kSelectAreaDialog) != kIdOk) return;
    if (current_area_.empty()) {
        ShowString(port_, kStrings, kNoAreaToDelete);
        return;
    }
    port_.Beep();
    if (ShowString(port_, kStrings, kDeleteAreaQuestion) != kIdYes) return;
    // The cards of the area keep its name; it is only no longer offered.
    if (data_.DeleteArea(current_area_)) current_area_.clear();
}

}  // namespace zore::maint
