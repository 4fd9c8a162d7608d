// A canvas that records its draw calls, for tests of painting code.
#pragma once

#include <string>
#include <vector>

#include "common/listings/canvas.h"

namespace zore::test {

struct DrawCall {
    std::string op;    // "text", "line", "rect", "pen", "brush", "text-color", "background", "font"
    int x = 0, y = 0;  // position (first point)
    int x2 = 0, y2 = 0;
    std::string text;  // drawn text (Windows-1252) or font family
    TextAlign align = TextAlign::kLeft;
    Color color;
    int size = 0;  // pen width or font height
    bool bold = false;
    friend bool operator==(const DrawCall&, const DrawCall&) = default;
};

class RecordingCanvas : public Canvas {
  public:
    static DrawCall Call(std::string op, int x = 0, int y = 0, int x2 = 0, int y2 = 0) {
        DrawCall c;
        c.op = std::move(op);
        c.x = x;
        c.y = y;
        c.x2 = x2;
        c.y2 = y2;
        return c;
    }

    // The call DrawText records.
    static DrawCall TextCall(int x, int y, std::string_view text,
                             TextAlign align = TextAlign::kLeft) {
        DrawCall c = Call("text", x, y);
        c.text = std::string(text);
        c.align = align;
        return c;
    }

    std::vector<DrawCall> calls;
    // The clip width of each text call, in the order of Texts(); kept apart
    // so that comparing calls stays a matter of what is drawn where.
    std::vector<int> clip_widths;

    // Only the text calls, for the common case of checking what is written where.
    std::vector<DrawCall> Texts() const {
        std::vector<DrawCall> texts;
        for (const auto& c : calls)
            if (c.op == "text") texts.push_back(c);
        return texts;
    }

    void DrawText(int x, int y, std::string_view text, TextAlign align,
                  int clip_width = kNoClip) override {
        calls.push_back(TextCall(x, y, text, align));
        clip_widths.push_back(clip_width);
    }
    // Every character is kCharWidth pixels wide, so that where a text
    // drawn whole ends is known.
    static constexpr int kCharWidth = 7;
    int TextWidth(std::string_view text) override {
        return kCharWidth * static_cast<int>(text.size());
    }
    void DrawLine(int x1, int y1, int x2, int y2) override {
        calls.push_back(Call("line", x1, y1, x2, y2));
    }
    void DrawRect(int l, int t, int r, int b) override {
        calls.push_back(Call("rect", l, t, r, b));
    }
    void SetPen(Color color, int width) override {
        DrawCall c = Call("pen");
        c.color = color;
        c.size = width;
        calls.push_back(c);
    }
    void SetBrush(Color color) override {
        DrawCall c = Call("brush");
        c.color = color;
        calls.push_back(c);
    }
    void SetTextColor(Color color) override {
        DrawCall c = Call("text-color");
        c.color = color;
        calls.push_back(c);
    }
    void SetTextBackground(Color color) override {
        DrawCall c = Call("background");
        c.color = color;
        calls.push_back(c);
    }
    void SetFont(const FontChoice& font) override {
        DrawCall c = Call("font");
        c.text = std::string(font.family);
        c.size = font.pixel_height;
        c.bold = font.bold;
        calls.push_back(c);
    }
};

}  // namespace zore::test
