/*
 * Supplies the maintenance program's drawing for the shared listing and report views. The listing
 * view gets one fixed setup whose callbacks draw the header of each kind the state holds, choose
 * how the body's screen lines are laid out, and draw a single line by its role. Closing the header
 * ends every kind. The downtime view paints its own title, header and body from figures cached on
 * the data's version and the listing area. Its close handlers clear the shared listing marks, so
 * it stays shown only as long as listing_open says a listing is open.
 */
#include "maintenance/report_view.h"

namespace zore::maint {

namespace {

// Header window.
constexpr int kTitleY = 9;
constexpr int kLegendY = 27;
constexpr int kHeadsY = 45;
constexpr int kTitleX = 3;
constexpr int kDateLabelX = 524;
constexpr int kDateX = 564;
constexpr std::string_view kDateLabel = "Date:";
constexpr int kLegendX = 524;

// Body window: each kind's columns (see kListingKinds) on the card set's
// first line and on its rows' lines; lines of their own below.
constexpr int kItemX = 3;
// Only x and text are used; the line's y comes from the caller.
constexpr PlacedText kNoProblems{70, 0, "No problems on record"};
// All areas: each area's lines follow a line naming it.
constexpr std::string_view kAreaLabel = "Area:";
constexpr int kAreaNameX = 45;

void DrawLeft(Canvas& canvas, int x, int y, std::string_view text) {
    DrawField(canvas, x, y, text, TextAlign::kLeft);
}

// Draws a title, the listed area (or the all-areas name), the date, legend and column heads for
// each kind the state holds, all at the same header positions. The area field's width is
// kDateLabelX minus the kind's area x; for example, an area starting at x = 200 gets 524 - 200 =
// 324.
void DrawHeader(Canvas& canvas, const ListingState& state, std::string_view date) {
    for (const auto& info : kListingKinds) {
        if (!state.Has(info.kind)) continue;
        DrawLeft(canvas, kTitleX, kTitleY, info.screen_title);
        // The area runs up to the date, however long it is.
        DrawField(canvas, info.screen_area_x, kTitleY,
                  state.all_areas ? kAllAreasName : std::string_view(state.listing_area),
                  TextAlign::kLeft, kDateLabelX - info.screen_area_x);
        DrawLeft(canvas, kDateLabelX, kTitleY, kDateLabel);
        DrawLeft(canvas, kDateX, kTitleY, date);
        DrawLeft(canvas, kLegendX, kLegendY, info.screen_legend);
        DrawColumnHeads(canvas, info.columns, kHeadsY);
    }
}

// The areas are laid out together only when the key asks for all areas and for the to-do kind
// alone. Any other mix goes through ScreenLines with the single listed area, even when all areas
// are asked for.
std::vector<ScreenLine> LayOut(ListingModel& model, const ListingView::LayoutKey& key) {
    const ListedAreas& listed = key.listed;
    if (listed.all_areas && key.kinds == FlagsOf(ListingKind::kToDo))
        return AllAreasScreenLines(model.data(), key.today, listed.days_ahead);
    return ScreenLines(model, key.kinds, listed.area, key.today, listed.days_ahead);
}

// Item and row lines draw their kind's columns and differ only in the column line asked for. Blank
// lines draw nothing. Area lines look up the area name through the line's card index into the
// inventory.
void DrawLine(Canvas& canvas, const ListingModel& model, const ScreenLine& line, int y) {
    const DataSet& data = model.data();
    switch (line.role) {
        case LineRole::kItem:
            DrawColumns(canvas, InfoOf(line.kind).columns, ColumnLine::kItem, data, line, y);
            break;
        case LineRole::kRow:
            DrawColumns(canvas, InfoOf(line.kind).columns, ColumnLine::kRow, data, line, y);
            break;
        case LineRole::kNoProblems:
            DrawLeft(canvas, kNoProblems.x, y, kNoProblems.text);
            break;
        case LineRole::kBlank:
            break;
        case LineRole::kArea:
            DrawLeft(canvas, kItemX, y, kAreaLabel);
            DrawLeft(canvas, kAreaNameX, y, data.inventory()[line.card].area);
            break;
    }
}

// Closing either report window ends the listing; the jobs to do change
// with the day.
constexpr TitleWindowText kTitleWindowText{
    "Z O R", 33, 20, {"Maintenance", "management", "system"}, kProgramVersion};
// KindFlags{}.set() sets every kind's flag, so closing the header ends whichever kinds are on
// screen.
const ListingView::Setup kSetup{.title = kTitleWindowText,
                                .ended_by_header = KindFlags{}.set(),
                                .by_day = true,
                                .draw_header = DrawHeader,
                                .lay_out = LayOut,
                                .draw_line = DrawLine};

}  // namespace

ListingView::ListingView(ListingModel& model, ListingState& state)
    : ListingViewBase(model, state, kSetup) {}

const TitleWindowText& MaintenanceTitleWindow() {
    return kTitleWindowText;
}

// --- Downtime summary ----------------------------------------------------------

namespace {

struct ColumnHead {
    int x;
    std::string_view text;
};

constexpr std::string_view kDowntimeTitle = "Downtime summary - Area:";
constexpr int kDowntimeAreaX = 170;
constexpr ColumnHead kDowntimeHeads[] = {
    {3, "Item"}, {324, "Code"}, {382, "Repairs"}, {452, "Down hours"}, {560, "Mean"}};
// The code right aligned as in the inventory listing, then the figures.
constexpr int kCodeRight = 360;
constexpr int kRepairsRight = 430;
constexpr int kHoursSumRight = 525;
constexpr int kMeanRight = 600;
constexpr std::string_view kTotalName = "TOTAL";

// Repairs, down hours and mean are right aligned at their column's right edge. The mean is left
// blank when mean_hours gives nothing.
void DrawFigures(Canvas& canvas, const DowntimeLine& line, int y) {
    DrawField(canvas, kRepairsRight, y, std::to_string(line.repairs), TextAlign::kRight);
    DrawField(canvas, kHoursSumRight, y, ToText(line.down_hours()), TextAlign::kRight);
    if (const std::optional<Decimal> mean = line.mean_hours())
        DrawField(canvas, kMeanRight, y, ToText(*mean), TextAlign::kRight);
}

}  // namespace

void DowntimeView::PaintTitle(Canvas& canvas) {
    PaintTitleWindow(canvas, kTitleWindowText);
}

// Unlike the listing header, this has one fixed heading, and its area field is 524 - 170 = 354
// wide. The date is today written in the data's date mask.
void DowntimeView::PaintHeader(Canvas& canvas) {
    DrawLeft(canvas, kTitleX, kTitleY, kDowntimeTitle);
    // The area stops before "Date:", however long it is.
    DrawField(canvas, kDowntimeAreaX, kTitleY, state_.listing_area, TextAlign::kLeft,
              kDateLabelX - kDowntimeAreaX);
    DrawLeft(canvas, kDateLabelX, kTitleY, kDateLabel);
    DrawLeft(canvas, kDateX, kTitleY, DayNumberToText(model_.data().date_mask(), Today()));
    for (const auto& head : kDowntimeHeads) DrawLeft(canvas, head.x, kHeadsY, head.text);
}

// Lines: one per item, an empty one, then the total.
void DowntimeView::PaintBody(Canvas& canvas, int top, int bottom) {
    const DowntimeFigures& figures = Figures();
    const std::size_t count = figures.items.size() + 2;
    const LineRange visible = VisibleLines(count, top, bottom);
    for (std::size_t i = visible.first; i < visible.end; ++i) {
        const int y = BodyLineY(i);
        if (i < figures.items.size()) {
            const ItemDowntime& item = figures.items[i];
            const InventoryCard& card = model_.data().inventory()[item.card];
            // The item stops where the code's head begins, as in every
            // report window.
            DrawField(canvas, kItemX, y, card.item, TextAlign::kLeft, kDowntimeHeads[1].x - kItemX);
            DrawField(canvas, kCodeRight, y, card.inventory_code, TextAlign::kRight);
            DrawFigures(canvas, item.figures, y);
        } else if (i == count - 1) {
            DrawLeft(canvas, kItemX, y, kTotalName);
            DrawFigures(canvas, figures.total, y);
        }
    }
}

// This must count the same lines as PaintBody (the items plus the empty and total lines), or the
// body's height would not match what is painted.
int DowntimeView::BodyHeight() {
    return BodyContentHeight(Figures().items.size() + 2);
}

// Only the header mark is cleared here; shown_ then follows listing_open, read after the mark has
// changed.
void DowntimeView::HeaderClosed() {
    state_.header_mark = false;
    shown_ = state_.listing_open();
}

void DowntimeView::BodyClosed() {
    state_.body_mark = false;
    shown_ = state_.listing_open();
}

// figures_key_ starts empty, so the first call always computes. Later calls recompute only when
// the data's version or the listing area differs from the stored key. Downtime is asked with a
// default DayRange.
const DowntimeFigures& DowntimeView::Figures() {
    std::pair<std::uint64_t, std::string> key{model_.data().version(), state_.listing_area};
    if (figures_key_ != key) {
        figures_ = Downtime(model_, state_.listing_area, DayRange{});
        figures_key_ = std::move(key);
    }
    return figures_;
}

}  // namespace zore::maint
