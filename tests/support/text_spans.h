// Where the texts a RecordingCanvas recorded show on their lines, for
// tests that figures and marks are drawn whole.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/recording_canvas.h"

namespace zore::test {

// Where a recorded text shows on its line: a cut text stops one character
// short of its room.
struct TextSpan {
    int y, left, right;
    std::string text;
    bool whole;  // shown uncut
};

inline std::vector<TextSpan> TextSpans(const RecordingCanvas& canvas) {
    constexpr int w = RecordingCanvas::kCharWidth;
    std::vector<TextSpan> spans;
    const std::vector<DrawCall> texts = canvas.Texts();
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const DrawCall& t = texts[i];
        const int width = w * static_cast<int>(t.text.size());
        const int clip = canvas.clip_widths[i];
        const int shown = clip == kNoClip || clip >= width ? width : std::max(0, clip - w);
        const int left = t.align == TextAlign::kRight ? t.x - width : t.x;
        spans.push_back({t.y, left, left + shown, t.text, shown == width});
    }
    return spans;
}

// Each of `whole` is drawn uncut, and every text to its left on its line
// stops before it.
inline void ExpectWholeAndYieldedTo(const RecordingCanvas& canvas,
                                    const std::vector<std::string>& whole) {
    const std::vector<TextSpan> spans = TextSpans(canvas);
    for (const std::string& text : whole) {
        const auto it = std::find_if(spans.begin(), spans.end(),
                                     [&](const TextSpan& s) { return s.text == text; });
        ASSERT_NE(it, spans.end()) << text;
        EXPECT_TRUE(it->whole) << text;
        for (const TextSpan& other : spans)
            if (other.y == it->y && other.left < it->left)
                EXPECT_LE(other.right, it->left) << other.text << " runs into " << text;
    }
}

}  // namespace zore::test
