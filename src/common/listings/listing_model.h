// The cache behind the listing models of both programs: what a model derives
// from its data set (which cards a listing shows, in which order) is kept
// until the data set's version moves on.
#pragma once

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "common/listings/listing_text.h"

namespace zore {

// One set-or-clear flag per kind of a program's listings; several may be
// set at once. `Count` is how many kinds the program has.
template <class Kind>
constexpr std::size_t FlagOf(Kind kind) {
    return static_cast<std::size_t>(kind);
}
template <std::size_t Count, class Kind>
std::bitset<Count> FlagsOf(Kind kind) {
    return std::bitset<Count>{}.set(FlagOf(kind));
}

// A value derived from a data set, kept for one version of it.
template <class Value>
class VersionedCache {
  public:
    // The value kept for `version`; a default one when it was kept for an
    // older version or never filled.
    Value& At(std::uint64_t version) {
        if (!fresh_ || version_ != version) {
            value_ = Value{};
            version_ = version;
            fresh_ = true;
        }
        return value_;
    }

  private:
    Value value_{};
    std::uint64_t version_ = 0;
    bool fresh_ = false;
};

// The rows of a listing for each of its parameters (an area, a code).
using RowsByKey = std::map<std::string, RowList, std::less<>>;

// The rows kept under `key`, built with `build()` the first time.
template <class Build>
const RowList& RowsFor(RowsByKey& rows, std::string_view key, Build build) {
    auto found = rows.find(key);
    if (found != rows.end()) return found->second;
    return rows.emplace(std::string(key), build()).first->second;
}

}  // namespace zore
