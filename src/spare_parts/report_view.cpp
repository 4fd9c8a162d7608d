#include "spare_parts/report_view.h"

namespace zore::spare {

namespace {

// Header window.
constexpr int kTitleY = 9;
constexpr int kHeadsY = 45;
constexpr int kTitleX = 3;
constexpr PlacedText kDateLabel{524, kTitleY, "Date:"};
constexpr int kDateX = 564;
constexpr int kLegendX = 524;
constexpr int kLegendY = 27;

void DrawHeader(Canvas& canvas, const ListingState& state, std::string_view date) {
    for (ListingKind kind : kHeaderOrder) {
        if (!state.Has(kind)) continue;
        const ListingKindInfo& info = InfoOf(kind);
        DrawField(canvas, kTitleX, kTitleY, info.screen_title, TextAlign::kLeft);
        // The parameter runs up to the date, however long it is.
        if (info.parameter)
            DrawField(canvas, info.parameter_x, kTitleY, state.parameters.*info.parameter,
                      TextAlign::kLeft, kDateLabel.x - info.parameter_x);
        DrawPlacedTexts(canvas, std::span(&kDateLabel, 1));
        DrawField(canvas, kDateX, kTitleY, date, TextAlign::kLeft);
        DrawField(canvas, kLegendX, kLegendY, info.screen_legend, TextAlign::kLeft);
        DrawColumnHeads(canvas, info.columns, kHeadsY);
    }
}

std::vector<ScreenLine> LayOut(ListingModel& model, const ListingView::LayoutKey& key) {
    return ScreenLines(model, key.kinds, key.listed);
}

// Every line is one card, all of its columns on it.
void DrawLine(Canvas& canvas, const ListingModel& model, const ScreenLine& line, int y) {
    DrawColumns(canvas, InfoOf(line.kind).columns, ColumnLine::kItem, model.data(), line, y);
}

// Closing the header window ends the listings of all spare parts and of an
// area's equipment; no listing changes with the day.
constexpr TitleWindowText kTitleWindowText{
    "VESKAR", 20, 22, {"Spare parts", "inventory", "management"}, kProgramVersion};
const ListingView::Setup kSetup{.title = kTitleWindowText,
                                .ended_by_header = FlagsOf(ListingKind::kEquipmentOfArea) |
                                                   FlagsOf(ListingKind::kAllSpareParts),
                                .by_day = false,
                                .draw_header = DrawHeader,
                                .lay_out = LayOut,
                                .draw_line = DrawLine};

}  // namespace

ListingView::ListingView(ListingModel& model, ListingState& state)
    : ListingViewBase(model, state, kSetup) {}

}  // namespace zore::spare
