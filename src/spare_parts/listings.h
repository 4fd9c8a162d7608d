// The spare-parts program's four listings: all spare parts, the spare parts
// of one equipment item, the equipment of one area, and the equipment using
// one spare part. The two spare-part listings can also be printed or filed.
//
// A listing shows every card that belongs to it once, ordered by item name
// byte by byte, cards with equal names in list order. The model computes
// that order once per change of the data set and serves the report text,
// the report windows and the command-line tool alike.
#pragma once

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/listings/listing_model.h"
#include "common/listings/listing_text.h"
#include "common/program/port.h"
#include "common/program/report_output.h"
#include "common/text/dates.h"
#include "spare_parts/data_set.h"

namespace zore::spare {

enum class ListingKind : std::uint8_t {
    kAllSpareParts,
    kSparesOfEquipment,
    kEquipmentOfArea,
    kEquipmentUsingPart,
};
inline constexpr std::size_t kListingKindCount = 4;

struct ListingKindInfo {
    ListingKind kind;
    // Header window: the title at (3, 9) and the listing's parameter at
    // (parameter_x, 9), when it has one.
    std::string_view screen_title;
    int parameter_x;
    bool order_legend;  // "* = Order due" beside the date
    bool spare_rows;    // rows of spare-part cards, else of inventory cards
    // Report text (spare-part listings only): the heading reads title,
    // parameter, spaces up to `parameter_width` characters, "Date: ", date.
    std::string_view text_title;
    int parameter_width;
};

// In the order of the enumeration.
inline constexpr ListingKindInfo kListingKinds[] = {
    {.kind = ListingKind::kAllSpareParts,
     .screen_title = "Complete spare parts listing: ",
     .parameter_x = 0,
     .order_legend = true,
     .spare_rows = true,
     .text_title = "Complete spare parts listing: ",
     .parameter_width = 33},
    {.kind = ListingKind::kSparesOfEquipment,
     .screen_title = "Spare parts listing for ",
     .parameter_x = 150,
     .order_legend = true,
     .spare_rows = true,
     .text_title = "Spare parts listing for ",
     .parameter_width = 40},
    {.kind = ListingKind::kEquipmentOfArea,
     .screen_title = "Inventory listing - Area: ",
     .parameter_x = 190,
     .order_legend = false,
     .spare_rows = false,
     .text_title = "",
     .parameter_width = 0},
    {.kind = ListingKind::kEquipmentUsingPart,
     .screen_title = "Equipment using spare part: ",
     .parameter_x = 200,
     .order_legend = false,
     .spare_rows = false,
     .text_title = "",
     .parameter_width = 0},
};
const ListingKindInfo& InfoOf(ListingKind kind);

// The order of the kinds in the header window, in the body window and in
// the report text.
inline constexpr ListingKind kHeaderOrder[] = {
    ListingKind::kEquipmentOfArea, ListingKind::kSparesOfEquipment, ListingKind::kAllSpareParts,
    ListingKind::kEquipmentUsingPart};
inline constexpr ListingKind kBodyOrder[] = {
    ListingKind::kEquipmentOfArea, ListingKind::kAllSpareParts, ListingKind::kSparesOfEquipment,
    ListingKind::kEquipmentUsingPart};
inline constexpr ListingKind kTextKinds[] = {ListingKind::kAllSpareParts,
                                             ListingKind::kSparesOfEquipment};

// Report files of the spare-part listings.
inline constexpr std::string_view kReportFilePattern = "*.spl";

using KindFlags = std::bitset<kListingKindCount>;
using zore::FlagOf;
inline KindFlags FlagsOf(ListingKind kind) {
    return zore::FlagsOf<kListingKindCount>(kind);
}

// What each kind lists.
struct ListingParameters {
    std::string equipment_code;  // spare parts of one equipment item: its inventory code
    std::string heading_name;    // ... and its item name
    std::string area;            // equipment of one area
    std::string part_item;       // equipment using one spare part: the part's item
    std::string part_use;        // ... and its use
    friend bool operator==(const ListingParameters&, const ListingParameters&) = default;
};

// The listing state of the program.
struct ListingState : ListingMarks {
    KindFlags kinds;  // the listings the report windows show
    ListingParameters parameters;
    bool Has(ListingKind kind) const { return kinds.test(FlagOf(kind)); }
};

// --- The model ---------------------------------------------------------------

class ListingModel {
  public:
    explicit ListingModel(const DataSet& data) : data_(data) {}

    const DataSet& data() const { return data_; }

    // Each list stays valid until the data set changes.
    const RowList& AllSpareParts();
    // Spare cards whose use contains `equipment_code`.
    const RowList& SparesOfEquipment(std::string_view equipment_code);
    // Inventory cards whose area equals `area` exactly.
    const RowList& EquipmentOfArea(std::string_view area);
    // Inventory cards whose inventory code occurs in `part_use`.
    const RowList& EquipmentUsingPart(std::string_view part_use);
    const RowList& Rows(ListingKind kind, const ListingParameters& parameters);

  private:
    // What the lists derive from one version of the data set.
    struct Lists {
        std::optional<RowList> all_spare_parts;
        RowsByKey spares_of_equipment;
        RowsByKey equipment_of_area;
        RowsByKey equipment_using_part;
    };
    Lists& Current() { return lists_.At(data_.version()); }

    const DataSet& data_;
    VersionedCache<Lists> lists_;
};

// --- Rules -------------------------------------------------------------------

// A part is due for ordering when its stock and its order level both read
// as numbers (blanks around them, an optional sign, decimal digits with at
// most one decimal point or comma) and the stock is at most the level. A
// text that is not a number ("N.A.", empty, words) never marks a part.
// Every listing, on screen, on paper and in files, marks by this rule.
bool OrderDue(std::string_view in_stock, std::string_view order_at);

// --- Report text -------------------------------------------------------------

// The report text of the spare-part kinds in `kinds` (the others have no
// text): every heading first, all spare parts before those of one item,
// then the rows of each kind in the same order.
std::string ReportText(ListingModel& model, KindFlags kinds, const ListingParameters& parameters,
                       DayNumber today);
// The text of one spare-part listing for spare cards given in listing order.
std::string ReportTextOfRows(const DataSet& data, ListingKind kind,
                             const ListingParameters& parameters, const RowList& rows,
                             DayNumber today);

// Writes the report text of the spare-part listing `kind` (with
// `parameters` for one item's spare parts) to the temporary file, then
// prints it or offers it as a report file. The other kinds have no text:
// kFailed, and nothing is output.
ReportOutcome PrintOrFileListing(Port& port, ListingModel& model, ListingKind kind,
                                 const ListingParameters& parameters, ReportTarget target,
                                 const std::string& temp_path = {});

// --- Report window lines -------------------------------------------------------

struct ScreenLine {
    ListingKind kind;
    std::uint32_t card;  // a spare card or an inventory card, as the kind lists
    friend bool operator==(const ScreenLine&, const ScreenLine&) = default;
};

// The body's lines: the rows of each kind set, in body order, one below the
// other; line i lies at BodyLineY(i).
std::vector<ScreenLine> ScreenLines(ListingModel& model, KindFlags kinds,
                                    const ListingParameters& parameters);

}  // namespace zore::spare
