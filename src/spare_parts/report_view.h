// The spare-parts program's report windows and title window: what they draw
// and what closing them does to the listing state.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/port.h"
#include "spare_parts/listings.h"
#include "spare_parts/strings.h"

namespace zore::spare {

// The title window's words.
inline constexpr TitleWindowText kTitleWindowText{
    "VESKAR", 20, 22, {"Spare parts", "inventory", "management"}, kProgramVersion};

class ListingView final : public zore::ReportView {
  public:
    // `current_area` is the program's area-box text (owned with the card
    // commands' state); painting the body empties it.
    ListingView(ListingModel& model, ListingState& state, std::string& current_area)
        : model_(model), state_(state), current_area_(current_area) {}

    void PaintTitle(Canvas& canvas) override;
    void PaintHeader(Canvas& canvas) override;
    void PaintBody(Canvas& canvas, int top, int bottom) override;
    int BodyHeight() override;
    // Closing the header ends the listings of all spare parts and of an
    // area's equipment; closing the body ends every listing.
    void HeaderClosed() override;
    void BodyClosed() override;

  private:
    // The body's lines, worked out again only when the data set or the
    // listing changed; a repaint or a scroll reuses them.
    const std::vector<ScreenLine>& Layout();
    void DrawScreenLine(Canvas& canvas, const ScreenLine& line, int y) const;

    struct LayoutKey {
        std::uint64_t version = 0;
        KindFlags kinds;
        ListingParameters parameters;
        friend bool operator==(const LayoutKey&, const LayoutKey&) = default;
    };

    ListingModel& model_;
    ListingState& state_;
    std::string& current_area_;
    std::optional<LayoutKey> layout_key_;
    std::vector<ScreenLine> layout_;
};

}  // namespace zore::spare
