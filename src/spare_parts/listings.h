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
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/listings/listing_model.h"
#include "common/listings/listing_text.h"
#include "common/program/port.h"
#include "common/program/report_output.h"
#include "common/text/dates.h"
#include "spare_parts/data_set.h"
#include "spare_parts/strings.h"

namespace zore::spare {

enum class ListingKind : std::uint8_t {
    kAllSpareParts,
    kSparesOfEquipment,
    kEquipmentOfArea,
    kEquipmentUsingPart,
};
inline constexpr std::size_t kListingKindCount = 4;

// The order of the kinds in the header window and in the body window; the
// report text follows the enumeration.
inline constexpr ListingKind kHeaderOrder[] = {
    ListingKind::kEquipmentOfArea, ListingKind::kSparesOfEquipment, ListingKind::kAllSpareParts,
    ListingKind::kEquipmentUsingPart};
inline constexpr ListingKind kBodyOrder[] = {
    ListingKind::kEquipmentOfArea, ListingKind::kAllSpareParts, ListingKind::kSparesOfEquipment,
    ListingKind::kEquipmentUsingPart};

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
    const ListingParameters& Listed() const { return parameters; }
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

// --- The kinds -------------------------------------------------------------------

using Column = ListingColumn<DataSet, ScreenLine>;

// The cells of a spare-part row: its fields, and the order-due mark.
template <FieldText SparePartCard::*Field>
std::string_view SpareCell(const DataSet& data, const ScreenLine& line, std::string&) {
    return (data.spare_parts()[line.card].*Field).view();
}
std::string_view OrderDueCell(const DataSet& data, const ScreenLine& line, std::string&);

// Every column right aligned at its x but the item; the due mark stands
// before the order level, its legend in the header.
inline constexpr Column kSpareListingColumns[] = {
    {"Item", 3, LeftColumn(3), SpareCell<&SparePartCard::item>},
    {"Code", 354, RightColumn(390, 354), SpareCell<&SparePartCard::inventory_code>},
    {"Part No.", 430, RightColumn(490, 430), SpareCell<&SparePartCard::part_code>},
    {"In stock", 500, RightColumn(550, 500), SpareCell<&SparePartCard::in_stock>},
    {"Order due", std::nullopt, MarkColumn(560, TextAlign::kRight), OrderDueCell},
    {"Order at", 560, RightColumn(610, 560), SpareCell<&SparePartCard::order_at>},
};
inline constexpr auto kEquipmentListingColumns = InventoryCardColumns<DataSet, ScreenLine>();

// The cards a kind lists, in listing order.
using KindRows = const RowList& (*)(ListingModel& model, const ListingParameters& parameters);
const RowList& AllSparePartsRows(ListingModel& model, const ListingParameters& parameters);
const RowList& SparesOfEquipmentRows(ListingModel& model, const ListingParameters& parameters);
const RowList& EquipmentOfAreaRows(ListingModel& model, const ListingParameters& parameters);
const RowList& EquipmentUsingPartRows(ListingModel& model, const ListingParameters& parameters);

// Everything one kind of listing is.
struct ListingKindInfo {
    ListingKind kind;
    std::string_view cli_name;  // `zore-cli report NAME`; none without a text
    int help_context;           // of its Display command; 0 for none
    KindRows rows;
    // Header window: the title at (3, 9) and the listing's parameter (a
    // member of ListingParameters) at (parameter_x, 9), when it has one;
    // the legend of its marks beside the date.
    std::string_view screen_title;
    int parameter_x;
    std::string ListingParameters::*parameter;
    std::string_view screen_legend;
    std::span<const Column> columns;
    // Report text (spare-part listings only): the heading reads title,
    // parameter, spaces up to `parameter_width` characters, "Date: ", date.
    std::string_view text_title;
    int parameter_width;
    std::string_view pattern;  // report files; none without a text
    // Display of a listing with no rows: refused with this message, or
    // shown empty when there is none.
    std::optional<int> empty_message;
};

inline constexpr std::string_view kOrderDueLegend = "* = Order due";
inline constexpr std::string_view kSparePattern = "*.spl";

// In the order of the enumeration.
inline constexpr ListingKindInfo kListingKinds[] = {
    {.kind = ListingKind::kAllSpareParts,
     .cli_name = "spares",
     .help_context = 108,
     .rows = AllSparePartsRows,
     .screen_title = "Complete spare parts listing: ",
     .parameter_x = 0,
     .parameter = nullptr,
     .screen_legend = kOrderDueLegend,
     .columns = kSpareListingColumns,
     .text_title = "Complete spare parts listing: ",
     .parameter_width = 33,
     .pattern = kSparePattern,
     .empty_message = kNoDataForListing},
    {.kind = ListingKind::kSparesOfEquipment,
     .cli_name = "spares",
     .help_context = 108,
     .rows = SparesOfEquipmentRows,
     .screen_title = "Spare parts listing for ",
     .parameter_x = 150,
     .parameter = &ListingParameters::heading_name,
     .screen_legend = kOrderDueLegend,
     .columns = kSpareListingColumns,
     .text_title = "Spare parts listing for ",
     .parameter_width = 40,
     .pattern = kSparePattern,
     .empty_message = kNoDataInArea},
    {.kind = ListingKind::kEquipmentOfArea,
     .cli_name = "",
     .help_context = 0,
     .rows = EquipmentOfAreaRows,
     .screen_title = "Inventory listing - Area: ",
     .parameter_x = 190,
     .parameter = &ListingParameters::area,
     .screen_legend = {},
     .columns = kEquipmentListingColumns,
     .text_title = "",
     .parameter_width = 0,
     .pattern = "",
     .empty_message = kNoDataInArea},
    {.kind = ListingKind::kEquipmentUsingPart,
     .cli_name = "",
     .help_context = 111,
     .rows = EquipmentUsingPartRows,
     .screen_title = "Equipment using spare part: ",
     .parameter_x = 200,
     .parameter = &ListingParameters::part_item,
     .screen_legend = {},
     .columns = kEquipmentListingColumns,
     .text_title = "",
     .parameter_width = 0,
     .pattern = "",
     .empty_message = std::nullopt},
};

constexpr const ListingKindInfo& InfoOf(ListingKind kind) {
    return kListingKinds[FlagOf(kind)];
}
// Whether the kind has a report text, to print or file.
constexpr bool HasText(const ListingKindInfo& info) {
    return !info.pattern.empty();
}

// Every row is complete: a kind with a text has all of it, and the table
// follows the enumeration.
constexpr bool IsComplete(const ListingKindInfo& info) {
    if (!info.rows || info.screen_title.empty() ||
        (info.parameter_x != 0) != (info.parameter != nullptr))
        return false;
    if (HasText(info) &&
        (info.cli_name.empty() || info.text_title.empty() || info.parameter_width <= 0))
        return false;
    return ColumnsComplete(info.columns, kMaxLineColumns);
}
static_assert(std::size(kListingKinds) == kListingKindCount);
// GCC's UndefinedBehaviorSanitizer takes a function's address for no
// constant, so the sanitizer build leaves this check to the tests.
#ifndef __SANITIZE_ADDRESS__
static_assert(KindTableIsSound(kListingKinds));
#endif

}  // namespace zore::spare
