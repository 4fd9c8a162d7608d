/*
 * Picks a dialog's rectangle: centred over its parent when it fits, else centred on the screen.
 */
#include "common/program/dialog_placement.h"

#include <algorithm>

namespace zore {

Rect PlaceDialog(int sw, int sh, int dialog_width, int dialog_height, const Rect& parent) {
    int w = std::min(dialog_width, sw);
    int h = std::min(dialog_height, sh);
    int pw = std::min(parent.width, sw);
    int ph = std::min(parent.height, sh);
    // Example: 400x300 over a 600x500 parent at (100,100) opens at (200,200).
    if (w <= pw && h <= ph)
        return {parent.left + pw / 2 - w / 2, parent.top + ph / 2 - h / 2, w, h};
    return {sw / 2 - w / 2, sh / 2 - h / 2, w, h};
}

}  // namespace zore
