// How the maintenance program's windows draw: the title window's words, and
// for each listing kind its header and body lines in the report windows.
#pragma once

#include <string>

#include "common/listing_view.h"
#include "maintenance/listings.h"
#include "maintenance/strings.h"

namespace zore::maint {

class ListingView final
    : public ListingViewBase<ListingModel, ListingState, ScreenLine, ListedAreas> {
  public:
    ListingView(ListingModel& model, ListingState& state);
};

}  // namespace zore::maint
