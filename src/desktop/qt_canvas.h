// The canvas of the report and title windows, drawn with a QPainter.
#pragma once

#include <QColor>
#include <QFont>
#include <QPainter>

#include "common/listings/canvas.h"

namespace zore::desktop {

class QtCanvas : public Canvas {
  public:
    // Starts in `default_font`, black text and pen, a transparent brush and
    // text on `background`, the colour of the window face.
    QtCanvas(QPainter& painter, const QFont& default_font, const QColor& background);

    void DrawText(int x, int y, std::string_view text, TextAlign align,
                  int clip_width = kNoClip) override;
    int TextWidth(std::string_view text) override;
    void DrawLine(int x1, int y1, int x2, int y2) override;
    void DrawRect(int left, int top, int right, int bottom) override;
    void SetPen(Color color, int width) override;
    void SetBrush(Color color) override;
    void SetTextColor(Color color) override;
    void SetTextBackground(Color color) override;
    void SetFont(const FontChoice& font) override;

  private:
    QPainter& painter_;
    QFont default_font_;
    QPen pen_;
    QColor text_color_ = Qt::black;
    QColor text_background_;
};

// The QFont of a font choice, whose pixel height is the character cell's;
// "Helv" and other families missing on the system fall back to a
// sans-serif face.
QFont FontFor(const FontChoice& choice, const QFont& default_font);

}  // namespace zore::desktop
