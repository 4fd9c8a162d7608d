// How the spare-parts program's windows draw: its title window, and the
// header and rows of each listing kind, spare parts or equipment.
#pragma once

#include <string>

#include "common/listing_view.h"
#include "spare_parts/listings.h"
#include "spare_parts/strings.h"

namespace zore::spare {

class ListingView final
    : public ListingViewBase<ListingModel, ListingState, ScreenLine, ListingParameters> {
  public:
    // `current_area` is the program's area-box text (owned with the card
    // commands' state).
    ListingView(ListingModel& model, ListingState& state, std::string& current_area);
};

}  // namespace zore::spare
