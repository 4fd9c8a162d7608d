// How the spare-parts program's windows draw: its title window, and the
// header and rows of each listing kind, spare parts or equipment.
#pragma once

#include <string>

#include "common/program/listing_view.h"
#include "spare_parts/listings.h"
#include "spare_parts/strings.h"

namespace zore::spare {

class ListingView final : public ListingViewBase<ListingTypes> {
  public:
    ListingView(ListingModel& model, ListingState& state);
};

}  // namespace zore::spare
