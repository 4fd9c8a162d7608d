/*
 * Hosts the report's popup windows. PaintedWindow hands its whole contents area to one paint
 * callback. ReportBodyWindow keeps a vertical scroll bar in whole steps and asks the view to paint
 * only the visible band. Both close on a key or a right click through CloseByUser, which runs the
 * callbacks once and lets Qt delete the window afterwards.
 */
#include "desktop/report_windows.h"

#include <algorithm>
#include <utility>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include "desktop/qt_canvas.h"

namespace zore::desktop {
namespace {

void SetUpPopup(QFrame& window) {
    // Closing schedules deletion for later, so the callbacks run by CloseByUser still run on a
    // live object.
    window.setAttribute(Qt::WA_DeleteOnClose);
    window.setFocusPolicy(Qt::StrongFocus);
    window.setFrameStyle(QFrame::Box | QFrame::Plain);
    window.setLineWidth(1);
    window.setAutoFillBackground(true);
    window.setBackgroundRole(QPalette::Base);
}

}  // namespace

PaintedWindow::PaintedWindow(std::function<void(Canvas&)> paint, std::function<void()> closed,
                             QWidget* parent)
    : QFrame(parent), paint_(std::move(paint)), closed_(std::move(closed)) {
    SetUpPopup(*this);
}

void PaintedWindow::CloseByUser() {
    // The flag keeps a second key or click before deletion from reporting the close twice.
    if (closing_) return;
    closing_ = true;
    close();
    if (closed_) closed_();
}

void PaintedWindow::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter painter(this);
    // Drawing is clipped to and offset by the contents rect, so the callback paints in coordinates
    // that start inside the frame.
    painter.setClipRect(contentsRect());
    painter.translate(contentsRect().topLeft());
    QtCanvas canvas(painter, font(), palette().color(QPalette::Base));
    paint_(canvas);
}

void PaintedWindow::keyPressEvent(QKeyEvent*) {
    CloseByUser();
}

void PaintedWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) CloseByUser();
}

ReportBodyWindow::ReportBodyWindow(ReportView& view, std::function<void()> closed, QWidget* parent)
    : QAbstractScrollArea(parent), view_(view), closed_(std::move(closed)) {
    SetUpPopup(*this);
    viewport()->setBackgroundRole(QPalette::Base);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalScrollBar()->setSingleStep(1);
    // The right button closes the window wherever it is pressed, the scroll
    // bar included; it must not open the scroll bar's own menu there.
    verticalScrollBar()->setContextMenuPolicy(Qt::NoContextMenu);
    verticalScrollBar()->installEventFilter(this);
}

void ReportBodyWindow::CloseByUser() {
    if (closing_) return;
    closing_ = true;
    close();
    view_.BodyClosed();
    if (closed_) closed_();
}

int ReportBodyWindow::ScrollOffset() const {
    return verticalScrollBar()->value() * kBodyScrollStep;
}

void ReportBodyWindow::UpdateScrollRange() {
    int visible = viewport()->height();
    int hidden = std::max(0, view_.BodyHeight() - visible);
    QScrollBar* bar = verticalScrollBar();
    // Rounds up so the last partial step is reachable: a 1000-pixel body in a 350-pixel viewport
    // hides 650, giving a range of 0 to 44 and a page step of 23.
    bar->setRange(0, (hidden + kBodyScrollStep - 1) / kBodyScrollStep);
    bar->setPageStep(std::max(1, visible / kBodyScrollStep));
}

void ReportBodyWindow::paintEvent(QPaintEvent*) {
    // Refreshed here too, since the body's height can change without a resize.
    UpdateScrollRange();
    QPainter painter(viewport());
    int top = ScrollOffset();
    painter.translate(0, -top);
    QtCanvas canvas(painter, font(), viewport()->palette().color(QPalette::Base));
    view_.PaintBody(canvas, top, top + viewport()->height());
}

bool ReportBodyWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == verticalScrollBar() && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        CloseByUser();
        return true;
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

void ReportBodyWindow::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollRange();
}

void ReportBodyWindow::scrollContentsBy(int, int) {
    // The offset is read back from the scroll bar on the next paint, so a full repaint replaces
    // Qt's pixel scrolling.
    viewport()->update();
}

void ReportBodyWindow::keyPressEvent(QKeyEvent*) {
    CloseByUser();
}

void ReportBodyWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) CloseByUser();
}

}  // namespace zore::desktop
