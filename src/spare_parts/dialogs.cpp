/*
 * Moves spare cards and selection lists between the program and a DialogForm. FillCardForm and
 * ReadCardForm copy each field through kSparePartFields, and text read back is cut to the field's
 * width. FillListBox and ChosenEntry preselect a list entry and read it back, turning any
 * selection outside the list into -1.
 */
#include "spare_parts/dialogs.h"

namespace zore::spare {
void FillCardForm(DialogForm& form, const SparePartCard& card, bool code_read_only) {
    for (std::size_t f = 0; f < kSparePartFieldCount; ++f) {
        FormValue& value = form[CardControl(f)];
        value.text = card.*kSparePartFields[f].member;
        value.read_only = code_read_only && f == kSpareCode;
    }
}

SparePartCard ReadCardForm(const DialogForm& form) {
    SparePartCard card;
    for (std::size_t f = 0; f < kSparePartFieldCount; ++f)
        card.*kSparePartFields[f].member =
            form.Text(CardControl(f)).substr(0, kSparePartFields[f].width);
    return card;
}

void FillListBox(DialogForm& form, int control, const SelectionList& list, int last_choice) {
    FormValue& value = form[control];
    value.choices = list.entries;
    value.selected =
        last_choice >= 0 && static_cast<std::size_t>(last_choice) < list.size() ? last_choice : -1;
}

int ChosenEntry(const DialogForm& form, int control, std::size_t list_size) {
    const FormValue* value = form.Find(control);
    if (!value || value->selected < 0 || static_cast<std::size_t>(value->selected) >= list_size)
        return -1;
    return value->selected;
}

}  // namespace zore::spare
