// Small data sets built with the library's own operations, for seeds of the
// fuzz corpus and for the tests that save, damage and load whole sets.
#pragma once

#include <cstddef>
#include <string_view>

#include "maintenance/data_set.h"
#include "spare_parts/data_set.h"

namespace zore::fuzz {

// A maintenance data set of `card_sets` card sets. Every file of two sets
// made with different tags differs (the tag is an area and part of every
// item name).
maint::DataSet SampleMaintenanceSet(std::size_t card_sets, std::string_view tag);

// A spare-parts data set (no file read) holding `cards` spare-part cards.
spare::DataSet SampleSpareSet(std::size_t cards, std::string_view tag);

}  // namespace zore::fuzz
