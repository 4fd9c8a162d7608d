// Where a program dialog opens: centred over its parent window, or centred
// on the screen when it does not fit the parent.
#pragma once

namespace zore {

struct Rect {
    int left = 0, top = 0, width = 0, height = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

// All in screen pixels. The dialog's size is cut to the screen's; the
// position is not kept inside the screen.
Rect PlaceDialog(int screen_width, int screen_height, int dialog_width, int dialog_height,
                 const Rect& parent);

}  // namespace zore
