/*
 * Checks where PlaceDialog puts a dialog on a 1024 by 768 screen. A dialog that fits its parent is
 * centred on it, even when the parent lies partly off the screen. One wider or taller than the
 * parent is centred on the screen instead. One larger than the screen is cut to the screen's size
 * at its edge.
 */
#include "common/program/dialog_placement.h"

#include <gtest/gtest.h>

namespace zore {
namespace {

struct PlacementCase {
    const char* name;
    int dialog_width, dialog_height;
    // Rects are x, y, width, height. For the first case, 200 by 100 on parent {100, 50, 600, 400}:
    // x = 100 + (600 - 200) / 2 = 300 and y = 50 + (400 - 100) / 2 = 200.
    Rect parent;
    Rect expected;
};

// Screen of 1024 x 768 throughout.
const PlacementCase kCases[] = {
    {"smaller than the parent: centred on it", 200, 100, {100, 50, 600, 400}, {300, 200, 200, 100}},
    {"centred on a parent partly off the screen",
     200,
     100,
     {-300, -100, 600, 400},
     {-100, 50, 200, 100}},
    {"wider than a small parent: centred on the screen",
     300,
     100,
     {10, 10, 200, 400},
     {362, 334, 300, 100}},
    {"taller than a small parent: centred on the screen",
     100,
     500,
     {10, 10, 400, 300},
     {462, 134, 100, 500}},
    {"exactly the parent's size: lies on it", 400, 300, {50, 60, 400, 300}, {50, 60, 400, 300}},
    {"wider than the screen: cut and at its left edge",
     2000,
     100,
     {0, 0, 1024, 768},
     {0, 334, 1024, 100}},
    {"taller than the screen: cut and at its top edge",
     100,
     1000,
     {0, 0, 1024, 768},
     {462, 0, 100, 768}},
};

TEST(DialogPlacement, FollowsTheParentOrTheScreen) {
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // Screen-centred cases use the screen size: a 300 by 100 dialog gets x = (1024 - 300) / 2
        // = 362 and y = (768 - 100) / 2 = 334.
        EXPECT_EQ(PlaceDialog(1024, 768, c.dialog_width, c.dialog_height, c.parent), c.expected);
    }
}

}  // namespace
}  // namespace zore
