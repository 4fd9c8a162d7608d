// The title window and the pair of report windows: child windows over the
// main window's client area that draw through the program's ReportView and
// close on the right mouse button or a key (the main window keeps the
// modifier and menu keys from them, and closes the pair together).
#pragma once

#include <functional>

#include <QAbstractScrollArea>
#include <QFrame>

#include "common/program/port.h"

namespace zore::desktop {

// Where the windows lie in the client area, in pixels.
inline constexpr QRect kTitleWindowRect{190, 115, 250, 250};
inline constexpr QRect kHeaderWindowRect{0, 0, 650, 81};
inline constexpr int kReportWindowGap = 3;
inline constexpr QRect kBodyWindowRect{0, 81 + kReportWindowGap, 640, 350};
// The body scrolls by this many pixels per step of its scroll bar.
inline constexpr int kBodyScrollStep = 15;

// A window painted by one call and closed by the user, after which it tells
// its owner and goes away.
class PaintedWindow : public QFrame {
    Q_OBJECT
  public:
    PaintedWindow(std::function<void(Canvas&)> paint, std::function<void()> closed,
                  QWidget* parent);
    void CloseByUser();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    std::function<void(Canvas&)> paint_;
    std::function<void()> closed_;
    bool closing_ = false;
};

// The body window: paints only the band of rows that is visible, scrolled
// by whole steps; its scroll range follows the content's height. `closed`
// runs after the view has been told that the user closed it.
class ReportBodyWindow : public QAbstractScrollArea {
    Q_OBJECT
  public:
    ReportBodyWindow(ReportView& view, std::function<void()> closed, QWidget* parent);
    void CloseByUser();
    // Brings the scroll range in line with the content's height.
    void UpdateScrollRange();
    int ScrollOffset() const;
    ReportView& view() const { return view_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    ReportView& view_;
    std::function<void()> closed_;
    bool closing_ = false;
};

}  // namespace zore::desktop
