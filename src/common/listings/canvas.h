// The drawing surface of the report and title windows. Painting code emits
// these calls from the listing model; the desktop maps them onto its painter
// and tests record them.
#pragma once

#include <cstdint>
#include <limits>
#include <string_view>

namespace zore {

enum class TextAlign { kLeft, kRight, kCenter };

struct Color {
    std::uint8_t red = 0, green = 0, blue = 0;
    friend bool operator==(const Color&, const Color&) = default;
};

inline constexpr Color kBlack{0, 0, 0};
inline constexpr Color kWhite{255, 255, 255};
inline constexpr Color kLightGrey{192, 192, 192};
inline constexpr Color kDarkGrey{50, 50, 50};
inline constexpr Color kRed{255, 0, 0};

// The clip width of a text drawn whole.
inline constexpr int kNoClip = std::numeric_limits<int>::max();

// A font by family, pixel height and weight; an empty family is the
// window's default font.
struct FontChoice {
    std::string_view family;
    int pixel_height = 0;
    bool bold = false;
};

class Canvas {
  public:
    virtual ~Canvas() = default;
    // Draws Windows-1252 text with its top edge at y; x is the left edge,
    // the right edge or the centre, as `align` says. `clip_width` is the
    // text's room (from x on, up to x, or around x); the text shows within
    // it, one blank character short of its end, so that a text cut there
    // stays apart from the next column.
    virtual void DrawText(int x, int y, std::string_view text, TextAlign align,
                          int clip_width = kNoClip) = 0;
    // How wide `text` (Windows-1252, one line) is in the current font, in
    // pixels: where a text drawn whole ends, so that its neighbour can stop
    // before it.
    virtual int TextWidth(std::string_view text) = 0;
    virtual void DrawLine(int x1, int y1, int x2, int y2) = 0;
    // A rectangle outlined with the pen and filled with the brush.
    virtual void DrawRect(int left, int top, int right, int bottom) = 0;
    virtual void SetPen(Color color, int width) = 0;
    virtual void SetBrush(Color color) = 0;
    virtual void SetTextColor(Color color) = 0;
    virtual void SetTextBackground(Color color) = 0;
    virtual void SetFont(const FontChoice& font) = 0;
};

// A canvas that takes texts only, for those that read what is drawn (what
// assistive technology is told, what a benchmark counts); the rest of the
// drawing goes nowhere.
class TextCanvas : public Canvas {
  public:
    // An average character's width: where a text drawn whole ends matters
    // to painting only.
    int TextWidth(std::string_view text) override { return 7 * static_cast<int>(text.size()); }
    void DrawLine(int, int, int, int) override {}
    void DrawRect(int, int, int, int) override {}
    void SetPen(Color, int) override {}
    void SetBrush(Color) override {}
    void SetTextColor(Color) override {}
    void SetTextBackground(Color) override {}
    void SetFont(const FontChoice&) override {}
};

}  // namespace zore
