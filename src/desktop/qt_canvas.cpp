#include "desktop/qt_canvas.h"

#include <algorithm>

#include <QFontMetrics>

#include "desktop/qt_text.h"

namespace zore::desktop {
namespace {

QColor ToQColor(Color c) {
    return QColor(c.red, c.green, c.blue);
}

}  // namespace

QFont FontFor(const FontChoice& choice, const QFont& default_font) {
    QFont font = default_font;
    if (!choice.family.empty()) {
        QString family = FromUtf8(choice.family);
        // "Helv" was the classic proportional Swiss face; Helvetica is its
        // heir, and the style hint picks any sans-serif face when it is missing.
        if (family.compare(QLatin1String("Helv"), Qt::CaseInsensitive) == 0)
            family = QStringLiteral("Helvetica");
        font = QFont(family);
        font.setStyleHint(QFont::SansSerif, QFont::PreferQuality);
    }
    font.setBold(choice.bold);
    if (choice.pixel_height > 0) {
        // The height is that of the character cell, ascent and descent
        // together, as the painting code expects; Qt's pixel size is the em.
        font.setPixelSize(choice.pixel_height);
        int cell = QFontMetrics(font).height();
        if (cell > choice.pixel_height)
            font.setPixelSize(std::max(1, choice.pixel_height * choice.pixel_height / cell));
    }
    return font;
}

QtCanvas::QtCanvas(QPainter& painter, const QFont& default_font, const QColor& background)
    : painter_(painter),
      default_font_(default_font),
      pen_(Qt::black),
      text_background_(background) {
    painter_.setFont(default_font_);
    painter_.setPen(pen_);
    painter_.setBrush(Qt::NoBrush);
}

void QtCanvas::DrawText(int x, int y, std::string_view text, TextAlign align, int clip_width) {
    if (text.empty() || clip_width <= 0) return;
    QString shown = FromCp1252(text);
    QFontMetrics metrics(painter_.font(), painter_.device());
    int width = metrics.horizontalAdvance(shown);
    const auto left_of = [&](int span) {
        if (align == TextAlign::kRight) return x - span;
        if (align == TextAlign::kCenter) return x - span / 2;
        return x;
    };
    int left = left_of(width);
    // A text that does not fit its room stops one blank character short of
    // it, so that it never runs into the next column's text.
    const int room = clip_width == kNoClip ? kNoClip : clip_width - metrics.averageCharWidth();
    if (room <= 0) return;
    const bool clipped = room < width;
    if (clipped) {
        painter_.save();
        painter_.setClipRect(QRect(left_of(room), y, room, metrics.height()), Qt::IntersectClip);
    }
    painter_.fillRect(QRect(left, y, width, metrics.height()), text_background_);
    painter_.setPen(text_color_);
    painter_.drawText(left, y + metrics.ascent(), shown);
    painter_.setPen(pen_);
    if (clipped) painter_.restore();
}

int QtCanvas::TextWidth(std::string_view text) {
    return QFontMetrics(painter_.font(), painter_.device()).horizontalAdvance(FromCp1252(text));
}

void QtCanvas::DrawLine(int x1, int y1, int x2, int y2) {
    painter_.drawLine(x1, y1, x2, y2);
}

void QtCanvas::DrawRect(int left, int top, int right, int bottom) {
    // The rectangle covers [left, right) x [top, bottom), outline included.
    painter_.drawRect(QRect(left, top, right - left - 1, bottom - top - 1));
}

void QtCanvas::SetPen(Color color, int width) {
    pen_ = QPen(ToQColor(color), width < 1 ? 1 : width);
    painter_.setPen(pen_);
}

void QtCanvas::SetBrush(Color color) {
    painter_.setBrush(ToQColor(color));
}
void QtCanvas::SetTextColor(Color color) {
    text_color_ = ToQColor(color);
}
void QtCanvas::SetTextBackground(Color color) {
    text_background_ = ToQColor(color);
}
void QtCanvas::SetFont(const FontChoice& font) {
    painter_.setFont(FontFor(font, default_font_));
}

}  // namespace zore::desktop
