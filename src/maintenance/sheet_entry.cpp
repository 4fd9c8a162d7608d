/*
 * Finds, checks and enters job sheets handed back. An earlier entry of a sheet number is looked
 * for first among the unsaved history events, then in the history file's text. The sheet's card
 * set is found by inventory code, and jobs whose card row changed since printing are flagged.
 * Entering marks the chosen rows done and notes one history event carrying the results summary.
 */
#include "maintenance/sheet_entry.h"

#include "common/exchange/csv_format.h"
#include "common/text/cp1252.h"
#include "common/text/decimal.h"
#include "maintenance/history.h"
#include "maintenance/listings.h"

namespace zore::maint {

// Unsaved events win; they are reported with a fixed time text and an empty user, since no written
// line exists yet. History records without kHistoryColumnCount fields are skipped, and the first
// matching record is returned.
std::optional<SheetEntered> FindSheetEntered(std::string_view history_text, const DataSet& data,
                                             std::string_view number) {
    for (const HistoryEvent& event : data.noted_history())
        if (event.event == kSheetEnteredEvent && event.detail == number)
            return SheetEntered{"this session (not yet saved)", ""};
    CsvRecordReader reader(history_text);
    std::vector<std::string_view> fields;
    while (reader.Next(fields)) {
        if (fields.size() != kHistoryColumnCount) continue;
        if (fields[kHisEvent] == kSheetEnteredEvent && fields[kHisDetail] == number)
            return SheetEntered{std::string(fields[kHisTime]), std::string(fields[kHisUser])};
    }
    return std::nullopt;
}

// The first card with the code is kept unless a later one also matches area and item, which ends
// the search. For example, if cards 2 and 5 have the code and only card 5 matches the sheet's area
// and item, the result is 5.
std::optional<SheetOnCards> FindSheetOnCards(const DataSet& data, const RegisteredSheet& sheet) {
    // The code names the card set; among several cards of one code the one
    // of the sheet's area and item.
    std::optional<std::size_t> found;
    for (std::size_t i = 0; i < data.inventory().size(); ++i) {
        const InventoryCard& card = data.inventory()[i];
        if (card.inventory_code != sheet.inventory_code) continue;
        const bool same = card.area == sheet.area && card.item == sheet.item;
        if (!found || same) found = i;
        if (same) break;
    }
    if (!found) return std::nullopt;
    SheetOnCards on_cards{*found, {}};
    const MaintenanceCard& card = MaintenanceOf(data, *found);
    for (const RegisteredJob& job : sheet.jobs) {
        const MaintenanceAction& row = card.rows[job.row];
        // done_since compares the row's current action and next date with those printed on the
        // sheet.
        on_cards.jobs.push_back({job, row.action != job.action || row.next_date != job.next_date});
    }
    return on_cards;
}

// Empty parts are omitted, so an all-empty result gives an empty text.
std::string SheetResultsText(const SheetResults& results) {
    std::string text;
    const auto add = [&text](std::string_view part) {
        if (!text.empty()) text += "; ";
        text += part;
    };
    if (!results.hours.empty()) add("time spent " + results.hours + " h");
    if (!results.downtime.empty()) add("downtime " + results.downtime + " h");
    if (!results.note.empty()) add("note: " + results.note);
    return text;
}

// Rows that MarkJobDone declines are left out of the result. The history event is noted even when
// no row was marked, with the day written in the data's date mask.
std::vector<JobDone> EnterSheet(DataSet& data, const RegisteredSheet& sheet, std::size_t card_set,
                                const std::vector<std::size_t>& rows, const SheetResults& results) {
    std::vector<JobDone> done;
    for (std::size_t row : rows)
        if (std::optional<JobDone> marked = MarkJobDone(data, card_set, row, results.day))
            done.push_back(*marked);
    const InventoryCard& card = data.inventory()[card_set];
    data.NoteHistoryEvent(
        {kSheetEnteredEvent, card.area.str(), card.item.str(), card.inventory_code.str(),
         sheet.number, DayNumberToText(data.date_mask(), results.day), SheetResultsText(results)});
    return done;
}

// Empty text is allowed. Otherwise only a non-negative decimal up to 9999 inclusive passes. kMost
// is read once, on the first call.
std::optional<std::string> HoursProblem(std::string_view text) {
    if (text.empty()) return std::nullopt;
    const std::optional<Decimal> hours = ReadDecimal(text);
    static const Decimal kMost = *ReadDecimal("9999");
    if (!hours || hours->negative || Compare(*hours, kMost) > 0)
        return "\"" + Cp1252ToUtf8(text) + "\" is not a number of hours from 0 to 9999";
    return std::nullopt;
}

}  // namespace zore::maint
