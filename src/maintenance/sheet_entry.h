// Entering a job sheet handed back: the jobs it listed found again on the
// cards, those done since it was made left out (the later completion
// stands), each job entered marked done, and one history line for the
// sheet with the time spent, the downtime and a note. Used by Mark done and
// by zore-cli done --sheet alike.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/text/dates.h"
#include "maintenance/data_set.h"
#include "maintenance/jobs_done.h"
#include "maintenance/sheet_register.h"

namespace zore::maint {

inline constexpr std::string_view kSheetEnteredEvent = "sheet entered";

// Who entered a sheet, and when, as the history line says.
struct SheetEntered {
    std::string time, user;
};

// The entry of sheet `number` in the history text (UTF-8 CSV) or among the
// events `data` holds for its next save; nothing when it was never entered.
std::optional<SheetEntered> FindSheetEntered(std::string_view history_text, const DataSet& data,
                                             std::string_view number);

// A job of the sheet as it stands on the cards now.
struct SheetJobNow {
    RegisteredJob job;
    bool done_since = false;  // its action or next date differs from the sheet's
};

// The sheet's card set and jobs as the cards have them now; nothing when no
// inventory card has the sheet's code any more.
struct SheetOnCards {
    std::size_t card_set = 0;
    std::vector<SheetJobNow> jobs;
};
std::optional<SheetOnCards> FindSheetOnCards(const DataSet& data, const RegisteredSheet& sheet);

// What the sheet brings back beside the jobs; texts in Windows-1252.
struct SheetResults {
    DayNumber day = kNoDate;
    std::string hours, downtime, note;
};

// Marks done on `results.day` every job of `jobs` (card rows of the sheet's
// card set) and notes the sheet's history line; the jobs marked, in order.
std::vector<JobDone> EnterSheet(DataSet& data, const RegisteredSheet& sheet, std::size_t card_set,
                                const std::vector<std::size_t>& rows, const SheetResults& results);

// "time spent 2.5 h; downtime 0.5 h; note: ...": the history line's value.
std::string SheetResultsText(const SheetResults& results);

// Why an hours text is refused; nothing when it is empty or a decimal of
// hours from 0 to 9999.
std::optional<std::string> HoursProblem(std::string_view text);

}  // namespace zore::maint
