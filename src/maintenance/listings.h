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
#include <span>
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

class ListingModel;
struct ScreenLine;

// The program's listing types, for its report view.
struct ListingTypes {
    using Model = ListingModel;
    using State = ListingState;
    using Line = ScreenLine;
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

// What a line of the body window is.
enum class LineRole : std::uint8_t {
    kItem,        // the card set's first line: its item, or the whole inventory card
    kRow,         // one row of its maintenance or repair card
    kNoProblems,  // "No problems on record"
    kBlank,       // the empty line after a repair card
    kArea,        // all areas: the area of the card sets that follow
};

// One line of the body window.
struct ScreenLine {
    std::uint32_t card = 0;
    ListingKind kind = ListingKind::kInventory;
    LineRole role = LineRole::kItem;
    std::uint8_t row = 0;      // kRow: that row of the maintenance or repair card
    bool overdue = false;      // jobs to do now: the row is overdue
    bool shared_name = false;  // kItem: another card set of the listing has its name
    friend bool operator==(const ScreenLine&, const ScreenLine&) = default;
};

// The lines of the body window, in order; line i lies at BodyLineY(i).
std::vector<ScreenLine> ScreenLines(ListingModel& model, KindFlags kinds, std::string_view area,
                                    DayNumber today, int days_ahead = kDefaultDaysAhead);
// The jobs to do of all areas: for each area with a due job, an area line
// (naming the area of its card) and then that area's lines.
std::vector<ScreenLine> AllAreasScreenLines(const DataSet& data, DayNumber today, int days_ahead);

// --- The kinds -------------------------------------------------------------------

// What the lines of one card set depend on besides the card set.
struct ListingDay {
    RememberingDateReader& dates;
    DayNumber today;
    int days_ahead;
};
// Appends the report text lines of card set i.
using TextLines = void (*)(std::string& out, const DataSet& data, std::uint32_t i,
                           const ListingDay& day);
// Appends the body window's lines of card set i.
using BodyLines = void (*)(std::vector<ScreenLine>& lines, const DataSet& data, std::uint32_t i,
                           DayNumber today, int days_ahead);
using Column = ListingColumn<DataSet, ScreenLine>;

void AppendInventoryLines(std::string& out, const DataSet& data, std::uint32_t i,
                          const ListingDay& day);
void AppendMaintenanceLines(std::string& out, const DataSet& data, std::uint32_t i,
                            const ListingDay& day);
void AppendRepairLines(std::string& out, const DataSet& data, std::uint32_t i,
                       const ListingDay& day);
void AppendToDoLines(std::string& out, const DataSet& data, std::uint32_t i, const ListingDay& day);
void AddInventoryLines(std::vector<ScreenLine>& lines, const DataSet& data, std::uint32_t i,
                       DayNumber today, int days_ahead);
void AddMaintenanceLines(std::vector<ScreenLine>& lines, const DataSet& data, std::uint32_t i,
                         DayNumber today, int days_ahead);
void AddRepairLines(std::vector<ScreenLine>& lines, const DataSet& data, std::uint32_t i,
                    DayNumber today, int days_ahead);
void AddToDoLines(std::vector<ScreenLine>& lines, const DataSet& data, std::uint32_t i,
                  DayNumber today, int days_ahead);

// The item of the card set of a line; a name that another card set of the
// listing shares shows its inventory code after it, as selection lists do.
std::string_view ItemCell(const DataSet& data, const ScreenLine& line, std::string& scratch);
// The cells of a maintenance card row, of a repair card row, and the
// overdue mark.
std::string_view ActionCell(const DataSet& data, const ScreenLine& line, std::string&);
std::string_view LastDateCell(const DataSet& data, const ScreenLine& line, std::string&);
std::string_view NextDateCell(const DataSet& data, const ScreenLine& line, std::string&);
std::string_view OverdueCell(const DataSet& data, const ScreenLine& line, std::string&);
std::string_view RepairDateCell(const DataSet& data, const ScreenLine& line, std::string&);
std::string_view ProblemCell(const DataSet& data, const ScreenLine& line, std::string&);
std::string_view ActionTakenCell(const DataSet& data, const ScreenLine& line, std::string&);
std::string_view DownHoursCell(const DataSet& data, const ScreenLine& line, std::string&);

// The body shows dates of at most this many characters, but the jobs to do
// show them whole.
inline constexpr std::size_t kScreenDateWidth = 8;

inline constexpr auto kInventoryListingColumns = InventoryCardColumns<DataSet, ScreenLine>();
inline constexpr Column kMaintenanceListingColumns[] = {
    {"Item", 3, LeftColumn(3), ItemCell},
    {"Action", 90, LeftColumn(90), ActionCell, ColumnLine::kRow},
    {"Last", 494, LeftColumn(482), LastDateCell, ColumnLine::kRow, kScreenDateWidth},
    {"Next", 560, LeftColumn(548), NextDateCell, ColumnLine::kRow, kScreenDateWidth},
};
// The overdue mark stands before the last date; its legend is in the header.
inline constexpr Column kToDoListingColumns[] = {
    {"Item", 3, LeftColumn(3), ItemCell},
    {"Action", 90, LeftColumn(90), ActionCell, ColumnLine::kRow},
    {"Overdue", std::nullopt, MarkColumn(472, TextAlign::kLeft), OverdueCell, ColumnLine::kRow},
    {"Last", 494, LeftColumn(482), LastDateCell, ColumnLine::kRow},
    {"Next", 560, LeftColumn(548), NextDateCell, ColumnLine::kRow},
};
// The repair date stands under the item's head, on the rows' lines.
inline constexpr Column kRepairListingColumns[] = {
    {"Item", 3, LeftColumn(3), ItemCell},
    {"Date", std::nullopt, LeftColumn(3), RepairDateCell, ColumnLine::kRow, kScreenDateWidth},
    {"Problem", 70, LeftColumn(65), ProblemCell, ColumnLine::kRow},
    {"Action", 345, LeftColumn(340), ActionTakenCell, ColumnLine::kRow},
    {"Down", 572, RightColumn(605, 572), DownHoursCell, ColumnLine::kRow},
};

// How the area box of Display sounds its beep: after the box closes, or
// only before an empty area is refused.
enum class AreaBoxBeep : std::uint8_t { kAfterBox, kBeforeRefusal };

// Everything one kind of listing is.
struct ListingKindInfo {
    ListingKind kind;
    std::string_view cli_name;  // `zore-cli report NAME`
    int help_context;           // of its Print and File commands
    // Report text: the heading reads title, area, spaces up to `area_width`
    // characters, then "Date: " and the date; the legend and the heads
    // follow. A card set takes about `card_bytes` of text.
    std::string_view text_title;
    int area_width;
    TextLegend text_legend;
    std::string_view text_heads;
    std::string_view pattern;  // report files of this kind
    std::size_t card_bytes;
    TextLines text_lines;
    // Report windows: the header's title, the area at `screen_area_x`, the
    // legend of its marks, the heads of its columns; the body's lines.
    std::string_view screen_title;
    int screen_area_x;
    std::string_view screen_legend;
    BodyLines body_lines;
    std::span<const Column> columns;
    // Display: when the area box beeps. An area without card sets is
    // refused with "No data in this area"; an area whose card sets have
    // nothing to list shows the heads alone.
    AreaBoxBeep beep;
};

inline constexpr TextLegend kOverdueTextLegend{62, "* = Overdue"};
inline constexpr std::string_view kOverdueLegend = "* = Overdue";
inline constexpr std::string_view kActionHeads =
    "Item                Action                                   Last      Next";

// In the order in which several kinds are listed together, which is the
// order of the enumeration.
inline constexpr ListingKindInfo kListingKinds[] = {
    {.kind = ListingKind::kInventory,
     .cli_name = "inventory",
     .help_context = 2014,
     .text_title = "Inventory listing - Area: ",
     .area_width = 38,
     .text_legend = {},
     .text_heads = "Item                                     Code Year    Price   Deprec.   Value",
     .pattern = "*.inv",
     .card_bytes = 82,
     .text_lines = AppendInventoryLines,
     .screen_title = "Inventory listing - Area: ",
     .screen_area_x = 183,
     .screen_legend = {},
     .body_lines = AddInventoryLines,
     .columns = kInventoryListingColumns,
     .beep = AreaBoxBeep::kBeforeRefusal},
    {.kind = ListingKind::kMaintenance,
     .cli_name = "maintenance",
     .help_context = 2014,
     .text_title = "Maintenance report - Area: ",
     .area_width = 37,
     .text_legend = {},
     .text_heads = kActionHeads,
     .pattern = "*.mnt",
     .card_bytes = 6 * 82,
     .text_lines = AppendMaintenanceLines,
     .screen_title = "Report on maintenance - Area: ",
     .screen_area_x = 207,
     .screen_legend = {},
     .body_lines = AddMaintenanceLines,
     .columns = kMaintenanceListingColumns,
     .beep = AreaBoxBeep::kAfterBox},
    {.kind = ListingKind::kRepairs,
     .cli_name = "repairs",
     .help_context = 2014,
     .text_title = "Repair record report - Area: ",
     .area_width = 33,
     .text_legend = {},
     .text_heads = "Item      Problem                             Action",
     .pattern = "*.rep",
     .card_bytes = 7 * 92,
     .text_lines = AppendRepairLines,
     .screen_title = "Report on repairs - Area: ",
     .screen_area_x = 183,
     .screen_legend = {},
     .body_lines = AddRepairLines,
     .columns = kRepairListingColumns,
     .beep = AreaBoxBeep::kAfterBox},
    {.kind = ListingKind::kToDo,
     .cli_name = "todo",
     .help_context = 2013,
     .text_title = "Maintenance jobs to do now - Area: ",
     .area_width = 27,
     .text_legend = kOverdueTextLegend,
     .text_heads = kActionHeads,
     .pattern = "*.now",
     .card_bytes = 6 * 82,
     .text_lines = AppendToDoLines,
     .screen_title = "Maintenance jobs to do now - Area: ",
     .screen_area_x = 240,
     .screen_legend = kOverdueLegend,
     .body_lines = AddToDoLines,
     .columns = kToDoListingColumns,
     .beep = AreaBoxBeep::kAfterBox},
};

constexpr const ListingKindInfo& InfoOf(ListingKind kind) {
    return kListingKinds[FlagOf(kind)];
}

// Every row is complete, and the table follows the enumeration.
constexpr bool IsComplete(const ListingKindInfo& info) {
    if (info.cli_name.empty() || info.help_context == 0 || info.text_title.empty() ||
        info.area_width <= 0 || info.text_heads.empty() || info.pattern.empty() ||
        info.card_bytes == 0 || !info.text_lines || info.screen_title.empty() ||
        info.screen_area_x <= 0 || !info.body_lines)
        return false;
    return ColumnsComplete(info.columns, kMaxLineColumns);
}
static_assert(std::size(kListingKinds) == kListingKindCount);
// GCC's UndefinedBehaviorSanitizer takes a function's address for no
// constant, so the sanitizer build leaves this check to the tests.
#ifndef __SANITIZE_ADDRESS__
static_assert(KindTableIsSound(kListingKinds));
#endif

}  // namespace zore::maint
