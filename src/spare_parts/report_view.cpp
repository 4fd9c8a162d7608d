#include "spare_parts/report_view.h"

namespace zore::spare {

namespace {

// Header window.
constexpr int kTitleY = 9;
constexpr int kHeadsY = 45;
constexpr int kTitleX = 3;
constexpr PlacedText kDateLabel{524, kTitleY, "Date:"};
constexpr int kDateX = 564;
constexpr PlacedText kOrderLegend{524, 27, "* = Order due"};
constexpr PlacedText kSpareHeads[] = {
    {3, kHeadsY, "Item"},       {354, kHeadsY, "Code"},     {430, kHeadsY, "Part No."},
    {500, kHeadsY, "In stock"}, {560, kHeadsY, "Order at"},
};
constexpr PlacedText kEquipmentHeads[] = {
    {3, kHeadsY, "Item"},    {324, kHeadsY, "Code"},    {368, kHeadsY, "Year"},
    {428, kHeadsY, "Price"}, {486, kHeadsY, "Deprec."}, {560, kHeadsY, "Value"},
};

// Body window: the item at the left, every other column right aligned at
// its x, under its head; every text is clipped to its column (see
// ColumnRoom).
constexpr int kItemX = 3;
constexpr ScreenColumn kSpareColumns[] = {
    LeftColumn(kItemX),
    RightColumn(390, kSpareHeads[1].x),
    RightColumn(490, kSpareHeads[2].x),
    RightColumn(550, kSpareHeads[3].x),
    RightColumn(610, kSpareHeads[4].x),
};
constexpr FieldText SparePartCard::*kSpareShown[] = {
    &SparePartCard::item,     &SparePartCard::inventory_code, &SparePartCard::part_code,
    &SparePartCard::in_stock, &SparePartCard::order_at,
};
constexpr int kDueMarkRight = 560;
constexpr auto kEquipmentColumns = InventoryScreenColumns(kEquipmentHeads);
static_assert(std::size(kSpareShown) == std::size(kSpareColumns));

std::string_view HeaderParameter(ListingKind kind, const ListingParameters& parameters) {
    switch (kind) {
        case ListingKind::kSparesOfEquipment:
            return parameters.heading_name;
        case ListingKind::kEquipmentOfArea:
            return parameters.area;
        case ListingKind::kEquipmentUsingPart:
            return parameters.part_item;
        case ListingKind::kAllSpareParts:
            break;
    }
    return {};
}

template <class Card, std::size_t N>
void DrawRow(Canvas& canvas, const Card& card, const ScreenColumn (&columns)[N],
             FieldText Card::*const (&fields)[N], int y) {
    for (std::size_t i = 0; i < N; ++i) DrawInColumn(canvas, columns, i, y, card.*fields[i]);
}

void DrawHeader(Canvas& canvas, const ListingState& state, std::string_view date) {
    for (ListingKind kind : kHeaderOrder) {
        if (!state.Has(kind)) continue;
        const ListingKindInfo& info = InfoOf(kind);
        DrawField(canvas, kTitleX, kTitleY, info.screen_title, TextAlign::kLeft);
        // The parameter runs up to the date, however long it is.
        if (info.parameter_x != 0)
            DrawField(canvas, info.parameter_x, kTitleY, HeaderParameter(kind, state.parameters),
                      TextAlign::kLeft, kDateLabel.x - info.parameter_x);
        DrawPlacedTexts(canvas, std::span(&kDateLabel, 1));
        DrawField(canvas, kDateX, kTitleY, date, TextAlign::kLeft);
        if (info.order_legend) DrawPlacedTexts(canvas, std::span(&kOrderLegend, 1));
        if (info.spare_rows)
            DrawPlacedTexts(canvas, kSpareHeads);
        else
            DrawPlacedTexts(canvas, kEquipmentHeads);
    }
}

std::vector<ScreenLine> LayOut(ListingModel& model, const ListingView::LayoutKey& key) {
    return ScreenLines(model, key.kinds, key.listed);
}

void DrawLine(Canvas& canvas, const ListingModel& model, const ScreenLine& line, int y) {
    if (!InfoOf(line.kind).spare_rows) {
        DrawInventoryCardLine(canvas, kEquipmentColumns, model.data().inventory()[line.card], y);
        return;
    }
    const SparePartCard& card = model.data().spare_parts()[line.card];
    DrawRow(canvas, card, kSpareColumns, kSpareShown, y);
    if (OrderDue(card.in_stock, card.order_at))
        canvas.DrawText(kDueMarkRight, y, "*", TextAlign::kRight);
}

// Closing the header window ends the listings of all spare parts and of an
// area's equipment; no listing changes with the day.
constexpr TitleWindowText kTitleWindowText{
    "VESKAR", 20, 22, {"Spare parts", "inventory", "management"}, kProgramVersion};
const ListingView::Setup kSetup{
    .title = kTitleWindowText,
    .ended_by_header =
        FlagsOf(ListingKind::kEquipmentOfArea) | FlagsOf(ListingKind::kAllSpareParts),
    .listed = [](const ListingState& state) -> const ListingParameters& {
        return state.parameters;
    },
    .by_day = false,
    .draw_header = DrawHeader,
    .lay_out = LayOut,
    .draw_line = DrawLine};

}  // namespace

ListingView::ListingView(ListingModel& model, ListingState& state)
    : ListingViewBase(model, state, kSetup) {}

}  // namespace zore::spare
