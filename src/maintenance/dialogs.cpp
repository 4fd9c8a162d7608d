/*
 * Copies card entries into dialog forms by control id, and reads them back the same way. The
 * inventory card goes field by field through kInventoryDialogFields, where a member pointer picks
 * which dialog's control ids apply. The maintenance and repair cards share header and row helpers,
 * driven by their control tables and row field tables. Filling and reading use the same tables, so
 * each control's text goes back to the member it came from. The exceptions are that the inventory
 * code in maintenance and repair headers is never read back, and that their dates are trimmed of
 * surrounding blanks.
 */
#include "maintenance/dialogs.h"

#include "common/text/dates.h"

namespace zore::maint {

namespace {

template <class Entry>
void PutHeader(DialogForm& form, const HeaderControls& ids, const Entry& entry) {
    // ids holds area, inventory code and item, in that order.
    form[ids[0]].text = entry.area;
    form[ids[1]].text = entry.inventory_code;
    // The code is filled in and also locked, since the dialog edits the set it names.
    form[ids[1]].read_only = true;
    form[ids[2]].text = entry.item;
}

// The code is not read back: it names the set the dialog was opened for.
template <class Entry>
void TakeHeader(const DialogForm& form, const HeaderControls& ids, Entry& entry) {
    entry.area = form.Text(ids[0]);
    entry.item = form.Text(ids[2]);
}

template <class Entry, class Row>
void PutRows(DialogForm& form, const RowControls& ids, const Entry& entry,
             const TextField<Row> (&fields)[kRowFieldCount]) {
    // fields[f].member is a pointer to a member of Row, so this one loop fills both maintenance
    // actions and repair rows, kRowFieldCount controls for each of the kCardRows rows.
    for (std::size_t k = 0; k < kCardRows; ++k)
        for (std::size_t f = 0; f < kRowFieldCount; ++f)
            form[ids[k][f]].text = entry.rows[k].*fields[f].member;
}

template <class Entry, class Row>
void TakeRows(const DialogForm& form, const RowControls& ids, Entry& entry,
              const TextField<Row> (&fields)[kRowFieldCount]) {
    // Uses the same ids and field order as PutRows, so every row control returns its text to the
    // member it was filled from.
    for (std::size_t k = 0; k < kCardRows; ++k)
        for (std::size_t f = 0; f < kRowFieldCount; ++f)
            entry.rows[k].*fields[f].member = form.Text(ids[k][f]);
}

// Dates are read as typed but for the blanks around them, which a field
// does not show.
void TrimDate(FieldText& date) {
    // The trimmed view points into date itself, so it is copied into a string before being
    // assigned back.
    date = std::string(TrimBlanks(date.view()));
}

}  // namespace

// An id with no value in the form gives an empty string. A selection is used only when its index
// lies within choices: with two choices, a selected of -1 or 3 falls back to the typed text.
std::string ChosenText(const DialogForm& form, int id) {
    const FormValue* v = form.Find(id);
    if (!v) return {};
    if (v->selected >= 0 && static_cast<std::size_t>(v->selected) < v->choices.size())
        return v->choices[static_cast<std::size_t>(v->selected)];
    return v->text;
}

void PutEntry(DialogForm& form, InventoryControls controls, const InventoryCard& entry) {
    // f.*controls picks this field's id in the chosen dialog, and kInventoryFields[f.field].member
    // is the InventoryCard member it shows.
    for (const InventoryDialogField& f : kInventoryDialogFields)
        form[f.*controls].text = entry.*kInventoryFields[f.field].member;
}

void TakeEntry(const DialogForm& form, InventoryControls controls, InventoryCard& entry) {
    // ChosenText is used so that drop-down controls, such as the area of a new card, give their
    // chosen entry rather than their text.
    for (const InventoryDialogField& f : kInventoryDialogFields)
        entry.*kInventoryFields[f.field].member = ChosenText(form, f.*controls);
}

void PutEntry(DialogForm& form, const MaintenanceEntry& entry) {
    PutHeader(form, kMaintenanceHeaderControls, entry);
    PutRows(form, kMaintenanceRowControls, entry, kMaintenanceActionFields);
}

void TakeEntry(const DialogForm& form, MaintenanceEntry& entry) {
    TakeHeader(form, kMaintenanceHeaderControls, entry);
    TakeRows(form, kMaintenanceRowControls, entry, kMaintenanceActionFields);
    // Dates are trimmed only after every row has been taken; the other row fields keep their
    // blanks.
    for (MaintenanceAction& row : entry.rows) {
        TrimDate(row.last_date);
        TrimDate(row.next_date);
    }
}

void PutEntry(DialogForm& form, const RepairEntry& entry) {
    PutHeader(form, kRepairHeaderControls, entry);
    PutRows(form, kRepairRowControls, entry, kRepairRowFields);
}

void TakeEntry(const DialogForm& form, RepairEntry& entry) {
    TakeHeader(form, kRepairHeaderControls, entry);
    TakeRows(form, kRepairRowControls, entry, kRepairRowFields);
    for (RepairRow& row : entry.rows) TrimDate(row.date);
}

}  // namespace zore::maint
