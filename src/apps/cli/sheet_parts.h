// The spare parts on job sheets, read from a set's spare-part cards: the
// cards whose use names the item's inventory code, in listing order.
#pragma once

#include "maintenance/job_sheets.h"
#include "spare_parts/data_set.h"

namespace zore::cli {

class SpareCardParts final : public maint::SheetPartsSource {
  public:
    explicit SpareCardParts(const spare::DataSet& data) : data_(data) {}
    std::vector<maint::SheetPart> PartsOf(std::string_view inventory_code) const override;

  private:
    const spare::DataSet& data_;
};

}  // namespace zore::cli
