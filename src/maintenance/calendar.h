// The forecast's jobs as an iCalendar file (RFC 5545) for calendar
// programs: one all-day event per job, repeating every interval up to the
// forecast's horizon. Each event keeps its UID from export to export (made of
// the inventory code, the item and the card row), and carries the export time
// as its DTSTAMP and SEQUENCE, so a calendar that reads the file again moves
// the events instead of doubling them.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "common/files/byte_sink.h"
#include "common/text/dates.h"
#include "maintenance/data_set.h"
#include "maintenance/forecast.h"

namespace zore::maint {

inline constexpr std::string_view kCalendarPattern = "*.ics";

// A moment in UTC, to the second.
struct ExportTime {
    DayNumber day = kNoDate;
    int second = 0;  // of the day, 0..86399
    friend bool operator==(const ExportTime&, const ExportTime&) = default;
};

// Exactly "YYYY-MM-DDThh:mm:ssZ" naming a real moment; nothing otherwise.
std::optional<ExportTime> ParseExportTime(std::string_view text);
// The system clock's time in UTC.
ExportTime ExportTimeNow();
// "20261218T033500Z", as DTSTAMP holds it.
std::string IcsDateTime(ExportTime time);
// Seconds from 2000-01-01T00:00:00Z: the SEQUENCE of every event of an
// export, so that a later export supersedes an earlier one.
long SequenceOf(ExportTime time);

// A TEXT value (RFC 5545 3.3.11) of Windows-1252 bytes, in UTF-8: backslash,
// semicolon and comma escaped, every line break (CR LF, CR or LF) written
// \n, other control characters but the tab written as spaces.
std::string IcsText(std::string_view cp1252);
void AppendIcsText(std::string& out, std::string_view cp1252);

// Appends a content line folded at 75 octets (continuation lines start with
// a space), never inside a UTF-8 character, and its CR LF.
void AppendFolded(std::string& out, std::string_view line);

// The UID of the job in card row `row` (0..4) of an item: its inventory code,
// item and row, letters and digits as they are and every other byte of their UTF-8 as
// _XX (no character that a reader might decode),
// joined by dots, "@zore". `copy` above 1 tells apart card sets of the same
// code and item (the second in list order has ".2").
std::string EventUid(std::string_view inventory_code, std::string_view item, std::size_t row,
                     std::size_t copy = 1);

// The calendar of the forecast's jobs, made at `time`. `title` names what it
// holds (an area, or all areas), in Windows-1252.
void WriteCalendar(const DataSet& data, const Forecast& forecast, std::string_view title,
                   ExportTime time, ByteSink& sink);

}  // namespace zore::maint
