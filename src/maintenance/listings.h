// The four listings of one inventory area: the inventory listing, the
// maintenance report, the repair report and the maintenance jobs to do now.
//
// A listing shows every card set whose area equals the listed area exactly,
// once, ordered by item name byte by byte, card sets with equal names in
// list order. The model computes that order once per change of the data set
// and serves the report text, the report windows and the command-line tool
// alike. What depends on the day (the jobs due, the heading date) is worked
// out with Today() whenever a text is made or a window painted.
#pragma once

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/files/byte_sink.h"
#include "common/listings/listing_model.h"
#include "common/listings/listing_text.h"
#include "common/program/port.h"
#include "common/program/report_output.h"
#include "common/text/dates.h"
#include "maintenance/data_set.h"

namespace zore::maint {

enum class ListingKind : std::uint8_t { kInventory, kMaintenance, kRepairs, kToDo };
inline constexpr std::size_t kListingKindCount = 4;

// How many days ahead the jobs to do look: three unless the user chose
// another horizon, from none (today only) to about ten years.
inline constexpr int kDefaultDaysAhead = 3;
inline constexpr int kMinDaysAhead = 0;
inline constexpr int kMaxDaysAhead = 3650;

// Days ahead written as a whole number of days within those limits;
// nothing for any other text.
std::optional<int> ReadDaysAhead(std::string_view text);

// A column head of a report window, left aligned at x on the heads' line.
struct ColumnHead {
    int x;
    std::string_view text;
};

struct ListingKindInfo {
    ListingKind kind;
    // Report text: the heading reads title, area, spaces up to `area_width`
    // characters, then "Date: " and the date.
    std::string_view text_title;
    int area_width;
    std::string_view text_heads;
    std::string_view pattern;  // report files of this kind
    // Report windows.
    std::string_view screen_title;
    int screen_area_x;
    std::array<ColumnHead, 6> screen_heads;
};

// In the order in which several kinds are listed together.
inline constexpr ListingKindInfo kListingKinds[] = {
    {ListingKind::kInventory,
     "Inventory listing - Area: ",
     38,
     "Item                                     Code Year    Price   Deprec.   Value",
     "*.inv",
     "Inventory listing - Area: ",
     183,
     {{{3, "Item"},
       {324, "Code"},
       {368, "Year"},
       {428, "Price"},
       {486, "Deprec."},
       {560, "Value"}}}},
    {ListingKind::kMaintenance,
     "Maintenance report - Area: ",
     37,
     "Item                Action                                   Last      Next",
     "*.mnt",
     "Report on maintenance - Area: ",
     207,
     {{{3, "Item"}, {90, "Action"}, {494, "Last"}, {560, "Next"}}}},
    {ListingKind::kRepairs,
     "Repair record report - Area: ",
     33,
     "Item      Problem                             Action",
     "*.rep",
     "Report on repairs - Area: ",
     183,
     {{{3, "Item"}, {70, "Problem"}, {345, "Action"}, {572, "Down"}}}},
    {ListingKind::kToDo,
     "Maintenance jobs to do now - Area: ",
     27,
     "Item                Action                                   Last      Next",
     "*.now",
     "Maintenance jobs to do now - Area: ",
     240,
     {{{3, "Item"}, {90, "Action"}, {494, "Last"}, {560, "Next"}}}},
};

const ListingKindInfo& InfoOf(ListingKind kind);

using KindFlags = std::bitset<kListingKindCount>;
using zore::FlagOf;
inline KindFlags FlagsOf(ListingKind kind) {
    return zore::FlagsOf<kListingKindCount>(kind);
}

// What the report windows list: the kinds' area, or the jobs to do of all
// areas, and how far ahead those look.
struct ListedAreas {
    std::string area;
    bool all_areas = false;
    int days_ahead = kDefaultDaysAhead;
    friend bool operator==(const ListedAreas&, const ListedAreas&) = default;
};

// The listing state of the program.
struct ListingState : ListingMarks {
    KindFlags kinds;                     // the listings the report windows show
    std::string listing_area;            // the area the report windows show
    bool all_areas = false;              // the jobs to do of every area instead
    int days_ahead = kDefaultDaysAhead;  // the horizon of the jobs to do shown
    bool Has(ListingKind kind) const { return kinds.test(FlagOf(kind)); }
    ListedAreas Listed() const { return {listing_area, all_areas, days_ahead}; }
};

// --- The model ---------------------------------------------------------------

class ListingModel {
  public:
    explicit ListingModel(const DataSet& data) : data_(data) {}

    const DataSet& data() const { return data_; }
    // The card sets of `area`, in listing order. The list stays valid until
    // the data set changes.
    const RowList& Rows(std::string_view area) const;
    bool HasArea(std::string_view area) const { return !Rows(area).empty(); }

  private:
    const DataSet& data_;
    // What Rows derives from the data set; it follows the data set's
    // version, so reading through a const model stays honest.
    mutable VersionedCache<RowsByKey> by_area_;
};

// The maintenance and repair card of card set `i`; an empty card when the
// list is shorter.
const MaintenanceCard& MaintenanceOf(const DataSet& data, std::size_t i);
const RepairCard& RepairsOf(const DataSet& data, std::size_t i);

// --- Rules shared by the text and the windows ----------------------------

enum class Due { kNo, kDue, kOverdue };

// A job is due when its next date falls within the next `days_ahead` days,
// today included, or has passed; overdue when it has passed. A next date
// that the date format cannot read is overdue; an empty one is never due.
Due DueState(const MaintenanceAction& row, std::string_view date_mask, DayNumber today,
             int days_ahead = kDefaultDaysAhead);
// The same with the set's date reader, made once for many rows.
Due DueState(const MaintenanceAction& row, RememberingDateReader& dates, DayNumber today,
             int days_ahead);
bool HasDueRow(const MaintenanceCard& card, std::string_view date_mask, DayNumber today,
               int days_ahead = kDefaultDaysAhead);

// How many rows (from the first) a card shows: up to the last row whose
// named field is present.
std::size_t RowsUpToLastAction(const MaintenanceCard& card);
std::size_t RowsUpToLastProblem(const RepairCard& card);
std::size_t RowsUpToLastRepairDate(const RepairCard& card);

// --- Report text -------------------------------------------------------------

// The report text of the kinds in `kinds` for `area`: every heading first,
// then for each card set the lines of each kind. The date is `today` under
// the data set's date format; the jobs to do look `days_ahead` days ahead.
std::string ReportText(ListingModel& model, KindFlags kinds, std::string_view area, DayNumber today,
                       int days_ahead = kDefaultDaysAhead);
// The same for card sets given in listing order.
std::string ReportTextOfRows(const DataSet& data, KindFlags kinds, std::string_view area,
                             const RowList& rows, DayNumber today,
                             int days_ahead = kDefaultDaysAhead);

// Writes the report text of `kind` for `area` to the temporary file, then
// prints it or stores it as a report file of the kind's pattern.
ReportOutcome PrintOrFileListing(Port& port, ListingModel& model, ListingKind kind,
                                 std::string_view area, ReportTarget target,
                                 const std::string& temp_path = {},
                                 int days_ahead = kDefaultDaysAhead);

// --- All areas ---------------------------------------------------------------------

// The areas a listing of all areas goes through, each once: those of the
// area list in the list's order, then those that only cards still name (a
// deleted area keeps its cards) in byte order. A card without an area names
// none.
std::vector<std::string> AllAreas(const DataSet& data);

// The card sets of one area that have a due job, in listing order.
struct AreaRows {
    std::string_view area;
    RowList rows;
};
// Every area with a due job, in the order of AllAreas.
std::vector<AreaRows> DueRowsByArea(const DataSet& data, DayNumber today, int days_ahead);

// The jobs-to-do text of each area with a due job, exactly as that area's
// own listing, one after the other; empty when no area has one.
std::string AllAreasToDoText(const DataSet& data, DayNumber today, int days_ahead);
// The same, made in one pass over the cards and handed to `sink` in chunks.
void WriteAllAreasToDo(const DataSet& data, DayNumber today, int days_ahead, ByteSink& sink);

// Prints AllAreasToDoText or stores it as a report file of the jobs to do.
ReportOutcome PrintOrFileAllAreas(Port& port, const DataSet& data, ReportTarget target,
                                  int days_ahead, const std::string& temp_path = {});

// --- Report window lines -------------------------------------------------------

// One line of the body window: the item line of a card set, one of its card
// rows, or a line of its own.
struct ScreenLine {
    static constexpr std::int8_t kItem = -1;
    static constexpr std::int8_t kNoProblems = -2;  // "No problems on record"
    static constexpr std::int8_t kBlank = -3;       // the empty line after a repair card
    static constexpr std::int8_t kArea = -4;        // all areas: the area of the card's lines

    std::uint32_t card = 0;
    ListingKind kind = ListingKind::kInventory;
    std::int8_t row = kItem;  // 0..4: that row of the maintenance or repair card
    bool overdue = false;     // jobs to do now: the row is overdue
    friend bool operator==(const ScreenLine&, const ScreenLine&) = default;
};

// The lines of the body window, in order; line i lies at BodyLineY(i).
std::vector<ScreenLine> ScreenLines(ListingModel& model, KindFlags kinds, std::string_view area,
                                    DayNumber today, int days_ahead = kDefaultDaysAhead);
// The jobs to do of all areas: for each area with a due job, an area line
// (naming the area of its card) and then that area's lines.
std::vector<ScreenLine> AllAreasScreenLines(const DataSet& data, DayNumber today, int days_ahead);

}  // namespace zore::maint
