// How the maintenance program's windows draw: the title window's words, and
// for each listing kind its header and body lines in the report windows.
#pragma once

#include <string>

#include <cstdint>
#include <optional>

#include "common/program/listing_view.h"
#include "maintenance/downtime.h"
#include "maintenance/listings.h"
#include "maintenance/strings.h"

namespace zore::maint {

class ListingView final : public ListingViewBase<ListingTypes> {
  public:
    ListingView(ListingModel& model, ListingState& state);
};

// The words of the program's title window, for every view of the report windows.
const TitleWindowText& MaintenanceTitleWindow();

// The downtime summary of the state's listing area in the report windows:
// the heading and column heads in the header window, a line per item and
// the area's total in the body. It shares the listing marks, so the
// listing commands see it as a listing on screen.
class DowntimeView final : public ReportView {
  public:
    DowntimeView(ListingModel& model, ListingState& state) : model_(model), state_(state) {}

    // Whether the report windows show the summary rather than the listings.
    bool shown() const { return shown_; }
    void Show(bool shown = true) { shown_ = shown; }

    void PaintTitle(Canvas& canvas) override;
    void PaintHeader(Canvas& canvas) override;
    void PaintBody(Canvas& canvas, int top, int bottom) override;
    int BodyHeight() override;
    // Closing either window ends the summary.
    void HeaderClosed() override;
    void BodyClosed() override;

  private:
    // The figures, worked out again only when the data or the area changed.
    const DowntimeFigures& Figures();

    ListingModel& model_;
    ListingState& state_;
    bool shown_ = false;
    std::optional<std::pair<std::uint64_t, std::string>> figures_key_;
    DowntimeFigures figures_;
};

}  // namespace zore::maint
