// The cache behind both programs' listing models.
#include "common/listings/listing_model.h"

#include <gtest/gtest.h>

namespace zore {
namespace {

TEST(VersionedCacheTest, KeepsTheRowsOfEachKeyUntilTheVersionChanges) {
    VersionedCache<RowsByKey> cache;
    std::uint32_t builds = 0;
    auto rows_of = [&](std::uint64_t version, std::string_view key) {
        return RowsFor(cache.At(version), key, [&] { return RowList{++builds}; });
    };
    // Version 0 is a version like any other: the first look builds.
    EXPECT_EQ(rows_of(0, "Office"), RowList{1});
    EXPECT_EQ(rows_of(0, "Office"), RowList{1});
    EXPECT_EQ(rows_of(0, "Field"), RowList{2});
    EXPECT_EQ(rows_of(1, "Office"), RowList{3});
    EXPECT_EQ(rows_of(1, "Field"), RowList{4});
    // Any other version, an older one too, drops what was kept.
    EXPECT_EQ(rows_of(0, "Office"), RowList{5});
}

}  // namespace
}  // namespace zore
