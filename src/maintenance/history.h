// The kept history of a data set: NAME.zoh beside its four files, one CSV
// line (UTF-8, RFC 4180 quoting, LF) per change a save stored: a job done,
// a repair row added or changed, a card set added or deleted. The changes
// are found by comparing each card set with its state when the set was last
// read or written; card sets are matched by the identity they keep in
// memory, so a deletion shifts nothing and a renamed item stays the same.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/files/stream.h"
#include "maintenance/records.h"

namespace zore::maint {

inline constexpr std::string_view kHistoryExtension = ".zoh";
inline constexpr std::string_view kHistoryHeader =
    "time,program,user,event,area,item,inventory_code,detail,date,value";

// The columns of a history record, in the header's order.
enum HistoryColumn : std::size_t {
    kHisTime,
    kHisProgram,
    kHisUser,
    kHisEvent,
    kHisArea,
    kHisItem,
    kHisCode,
    kHisDetail,
    kHisDate,
    kHisValue,
    kHistoryColumnCount,
};

// The history file of the set whose .zo1 is `path`.
std::string HistoryPath(const std::string& path);

// One change; the texts as the data hold them (Windows-1252).
struct HistoryEvent {
    std::string_view event;  // done, repair, added, deleted
    std::string area, item, inventory_code, detail, date, value;
    friend bool operator==(const HistoryEvent&, const HistoryEvent&) = default;
};

// A change of the date format since the base was read or written.
struct DateFormatChange {
    std::string from, to;
};

// The card sets as last read or written: the three card files' bytes as
// read or as written, and the identity of the set at each position (rising).
// The cards are read from the bytes while they are compared, so that the
// base holds no copy of a card.
struct HistoryBase {
    StoredFile inventory, maintenance, repair;
    std::vector<std::uint64_t> ids;
    // Applied to the stored dates in order: a change of format alone is no
    // change of a date.
    std::vector<DateFormatChange> date_formats;
};

// The card sets now: their identities (rising) and cards, by position; a
// card missing from a shorter list is empty.
struct CardSetsNow {
    std::span<const std::uint64_t> ids;
    std::span<const InventoryCard> inventory;
    std::span<const MaintenanceCard> maintenance;
    std::span<const RepairCard> repair;
};

// What changed from `before` to `now`: per card set in order, the rows
// whose last date changed, the repair rows added or changed, or the set
// added or deleted.
std::vector<HistoryEvent> HistoryChanges(const HistoryBase& before, const CardSetsNow& now);

// Who saved, and when: the same for every line of a save.
struct HistoryStamp {
    std::string time;  // YYYY-MM-DDThh:mm:ss+hh:mm
    std::string program;
    std::string user;
};
// The stamp of a save by `program` now, by the effective user.
HistoryStamp StampNow(std::string_view program);
// Local time with its offset from UTC.
std::string HistoryTime(std::time_t when);

// The lines of `events` in UTF-8, the header first when `with_header`.
std::string HistoryLines(const std::vector<HistoryEvent>& events, const HistoryStamp& stamp,
                         bool with_header);

}  // namespace zore::maint
