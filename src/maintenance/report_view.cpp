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
constexpr PlacedText kOverdueLegend{524, kLegendY, "* = Overdue"};

// Body window: the item at the left; amounts right aligned at their x.
constexpr int kItemX = 3;
struct RightColumn {
    int right;
    FieldText InventoryCard::*field;
};
constexpr RightColumn kInventoryColumns[] = {
    {360, &InventoryCard::inventory_code}, {402, &InventoryCard::year_purchased},
    {468, &InventoryCard::price},          {532, &InventoryCard::annual_depreciation},
    {600, &InventoryCard::present_value},
};
constexpr int kActionX = 90;
constexpr int kOverdueMarkX = 472;
constexpr int kLastDateX = 482;
constexpr int kNextDateX = 548;
constexpr int kRepairDateX = 3;
constexpr int kProblemX = 65;
constexpr int kActionTakenX = 340;
constexpr int kDownHoursRight = 605;
constexpr PlacedText kNoProblems{70, 0, "No problems on record"};
// The body shows dates of at most this many characters.
constexpr std::size_t kScreenDateWidth = 8;

std::string_view ScreenDate(std::string_view date) {
    return date.substr(0, kScreenDateWidth);
}

void DrawLeft(Canvas& canvas, int x, int y, std::string_view text) {
    DrawField(canvas, x, y, text, TextAlign::kLeft);
}

void DrawInventoryLine(Canvas& canvas, const InventoryCard& card, int y) {
    DrawLeft(canvas, kItemX, y, card.item);
    for (const auto& column : kInventoryColumns)
        DrawField(canvas, column.right, y, card.*column.field, TextAlign::kRight);
}

void DrawActionLine(Canvas& canvas, const MaintenanceAction& row, int y, bool shorten_dates) {
    DrawLeft(canvas, kActionX, y, row.action);
    DrawLeft(canvas, kLastDateX, y,
             shorten_dates ? ScreenDate(row.last_date) : row.last_date.view());
    DrawLeft(canvas, kNextDateX, y,
             shorten_dates ? ScreenDate(row.next_date) : row.next_date.view());
}

void DrawRepairLine(Canvas& canvas, const RepairRow& row, int y) {
    DrawLeft(canvas, kRepairDateX, y, ScreenDate(row.date));
    DrawLeft(canvas, kProblemX, y, row.problem);
    DrawLeft(canvas, kActionTakenX, y, row.action_taken);
    DrawField(canvas, kDownHoursRight, y, row.down_hours, TextAlign::kRight);
}

void DrawHeader(Canvas& canvas, const ListingState& state, std::string_view date) {
    for (const auto& info : kListingKinds) {
        if (!state.Has(info.kind)) continue;
        DrawLeft(canvas, kTitleX, kTitleY, info.screen_title);
        DrawLeft(canvas, info.screen_area_x, kTitleY, state.listing_area);
        DrawLeft(canvas, kDateLabelX, kTitleY, kDateLabel);
        DrawLeft(canvas, kDateX, kTitleY, date);
        if (info.kind == ListingKind::kToDo)
            DrawLeft(canvas, kOverdueLegend.x, kOverdueLegend.y, kOverdueLegend.text);
        for (const auto& head : info.screen_heads) DrawLeft(canvas, head.x, kHeadsY, head.text);
    }
}

std::vector<ScreenLine> LayOut(ListingModel& model, const ListingView::LayoutKey& key) {
    return ScreenLines(model, key.kinds, key.listed, key.today);
}

void DrawLine(Canvas& canvas, const ListingModel& model, const ScreenLine& line, int y) {
    const DataSet& data = model.data();
    if (line.row == ScreenLine::kItem) {
        const InventoryCard& card = data.inventory()[line.card];
        if (line.kind == ListingKind::kInventory)
            DrawInventoryLine(canvas, card, y);
        else
            DrawLeft(canvas, kItemX, y, card.item);
        return;
    }
    if (line.row == ScreenLine::kNoProblems) {
        DrawLeft(canvas, kNoProblems.x, y, kNoProblems.text);
        return;
    }
    if (line.row == ScreenLine::kBlank) return;
    const auto k = static_cast<std::size_t>(line.row);
    switch (line.kind) {
        case ListingKind::kMaintenance:
            DrawActionLine(canvas, MaintenanceOf(data, line.card).rows[k], y, true);
            break;
        case ListingKind::kToDo:
            if (line.overdue) DrawLeft(canvas, kOverdueMarkX, y, "*");
            DrawActionLine(canvas, MaintenanceOf(data, line.card).rows[k], y, false);
            break;
        case ListingKind::kRepairs:
            DrawRepairLine(canvas, RepairsOf(data, line.card).rows[k], y);
            break;
        case ListingKind::kInventory:
            break;
    }
}

// Closing either report window ends the listing; the jobs to do change
// with the day.
constexpr TitleWindowText kTitleWindowText{
    "Z O R", 33, 20, {"Maintenance", "management", "system"}, kProgramVersion};
const ListingView::Setup kSetup{
    kTitleWindowText, KindFlags{}.set(), &ListingState::listing_area, true, DrawHeader,
    LayOut,           DrawLine};

}  // namespace

ListingView::ListingView(ListingModel& model, ListingState& state)
    : ListingViewBase(model, state, kSetup) {}

// --- Downtime summary ----------------------------------------------------------

namespace {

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

void DrawFigures(Canvas& canvas, const DowntimeLine& line, int y) {
    DrawField(canvas, kRepairsRight, y, std::to_string(line.repairs), TextAlign::kRight);
    DrawField(canvas, kHoursSumRight, y, ToText(line.down_hours), TextAlign::kRight);
    if (const std::optional<Decimal> mean = line.mean_hours())
        DrawField(canvas, kMeanRight, y, ToText(*mean), TextAlign::kRight);
}

}  // namespace

void DowntimeView::PaintTitle(Canvas& canvas) {
    PaintTitleWindow(canvas, kTitleWindowText);
}

void DowntimeView::PaintHeader(Canvas& canvas) {
    state_.header_mark = true;
    DrawLeft(canvas, kTitleX, kTitleY, kDowntimeTitle);
    DrawLeft(canvas, kDowntimeAreaX, kTitleY, state_.listing_area);
    DrawLeft(canvas, kDateLabelX, kTitleY, kDateLabel);
    DrawLeft(canvas, kDateX, kTitleY, DayNumberToText(model_.data().date_mask(), Today()));
    for (const auto& head : kDowntimeHeads) DrawLeft(canvas, head.x, kHeadsY, head.text);
}

// Lines: one per item, an empty one, then the total.
void DowntimeView::PaintBody(Canvas& canvas, int top, int bottom) {
    state_.body_mark = true;
    const DowntimeFigures& figures = Figures();
    const std::size_t count = figures.items.size() + 2;
    const LineRange visible = VisibleLines(count, top, bottom);
    for (std::size_t i = visible.first; i < visible.end; ++i) {
        const int y = BodyLineY(i);
        if (i < figures.items.size()) {
            const ItemDowntime& item = figures.items[i];
            const InventoryCard& card = model_.data().inventory()[item.card];
            DrawLeft(canvas, kItemX, y, card.item);
            DrawField(canvas, kCodeRight, y, card.inventory_code, TextAlign::kRight);
            DrawFigures(canvas, item.figures, y);
        } else if (i == count - 1) {
            DrawLeft(canvas, kItemX, y, kTotalName);
            DrawFigures(canvas, figures.total, y);
        }
    }
}

int DowntimeView::BodyHeight() {
    return BodyContentHeight(Figures().items.size() + 2);
}

void DowntimeView::HeaderClosed() {
    state_.header_mark = false;
    shown_ = state_.listing_open();
}

void DowntimeView::BodyClosed() {
    state_.body_mark = false;
    shown_ = state_.listing_open();
}

const DowntimeFigures& DowntimeView::Figures() {
    std::pair<std::uint64_t, std::string> key{model_.data().version(), state_.listing_area};
    if (figures_key_ != key) {
        figures_ = Downtime(model_, state_.listing_area, DayRange{});
        figures_key_ = std::move(key);
    }
    return figures_;
}

}  // namespace zore::maint
