/*
 * Shows the capture rectangle as its own window: showAt sizes the window to the rectangle and
 * masks it down to its one-pixel edge, and paintEvent draws the dotted outline along that edge.
 * holdPointer and releasePointer grab and free the mouse around a capture, so that
 * mouseReleaseEvent can pass each release, in screen coordinates, to OnRelease. The holding_ flag
 * makes repeated hold or release calls do nothing.
 */
#include "gui/capture/capture_frame.h"

#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QWindow>

namespace capture {

CaptureFrame::CaptureFrame()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint |
                           Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput) {
    setObjectName(QStringLiteral("CaptureFrame"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_QuitOnClose, false);
    setFocusPolicy(Qt::NoFocus);
}

void CaptureFrame::showAt(const gs::TRect& r) {
    // Each side is at least 1, so a zero-size rectangle still gets a 1x1 window.
    const QRect g(r.Left, r.Top, std::max(1, r.width()), std::max(1, r.height()));
    setGeometry(g);
    // Only the outline is part of the window; everything inside shows the screen.
    QRegion ring(0, 0, g.width(), g.height());
    // At 2 pixels or fewer on a side there is no inside to cut away, so the whole window stays as
    // outline.
    if (g.width() > 2 && g.height() > 2) ring -= QRegion(1, 1, g.width() - 2, g.height() - 2);
    setMask(ring);
    if (!isVisible()) show();
    raise();
    update();
}

void CaptureFrame::holdPointer() {
    if (holding_) return;
    holding_ = true;
    grabMouse(QCursor(Qt::CrossCursor));
    // Asking again tells whether the platform holds the pointer for us.
    granted_ = windowHandle() && windowHandle()->setMouseGrabEnabled(true);
}

void CaptureFrame::releasePointer() {
    if (!holding_) return;
    holding_ = false;
    granted_ = false;
    releaseMouse();
}

void paintFrameOutline(QPainter& p, const QRect& r) {
    // The colour follows the parity of x+y: (0,0) is black and (1,0) is white, so neighbouring
    // pixels always differ.
    const auto dot = [&](int x, int y) { p.fillRect(x, y, 1, 1, ((x + y) & 1) ? Qt::white : Qt::black); };
    for (int x = r.left(); x <= r.right(); ++x) {
        dot(x, r.top());
        dot(x, r.bottom());
    }
    for (int y = r.top(); y <= r.bottom(); ++y) {
        dot(r.left(), y);
        dot(r.right(), y);
    }
}

void CaptureFrame::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paintFrameOutline(p, rect());
}

void CaptureFrame::mouseReleaseEvent(QMouseEvent* e) {
    if (!OnRelease) return;
    // Screen coordinates, because with the pointer held the release can happen anywhere on the
    // screen, not only over the frame.
    const QPoint global = e->globalPosition().toPoint();
    OnRelease(vcl::mouseButtonOf(e->button()), vcl::shiftStateOf(e->modifiers(), e->buttons()), global.x(),
              global.y());
}

}  // namespace capture
