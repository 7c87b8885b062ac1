/*
 * Shows a still picture full screen in a frameless, always-on-top window and draws the capture
 * frame over it. The picture's top-left pixel sits at `origin_` on the desktop, so showFrame
 * subtracts the origin to keep the frame in picture pixels, and every pointer event adds it back
 * to keep `pointer_` in desktop coordinates. A button release hands the last seen pointer to
 * OnRelease; Escape or a close calls OnCancel.
 */
#include "gui/capture/still_screen.h"

#include <QCloseEvent>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include "gui/capture/capture_frame.h"

namespace capture {

StillScreen::StillScreen(const QImage& picture, QPoint origin)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      picture_(picture),
      origin_(origin) {
    setObjectName(QStringLiteral("StillScreen"));
    setWindowTitle(QStringLiteral("Capture picture from screen"));
    // Closing this window, even as the program's last visible one, does not end the program.
    setAttribute(Qt::WA_QuitOnClose, false);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setCursor(Qt::CrossCursor);
    setFocusPolicy(Qt::StrongFocus);
}

void StillScreen::showOn(QScreen* screen) {
    if (screen) {
        // The native window must exist before it can be moved onto `screen`.
        create();
        if (QWindow* w = windowHandle()) w->setScreen(screen);
        setGeometry(screen->geometry());
    }
    showFullScreen();
    raise();
    activateWindow();
    setFocus();
    // Every press, move and release of this program comes here while the capture runs.
    // A Wayland desktop keeps such holds to itself: there the window, covering the
    // screen, has the pointer and the keys anyway.
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        grabMouse(Qt::CrossCursor);
        grabKeyboard();
    }
}

void StillScreen::showFrame(const gs::TRect& r) {
    const QRect next(r.Left - origin_.x(), r.Top - origin_.y(), r.width(), r.height());
    if (next == frame_) return;
    // Both the old and the new outline are repainted with a one-pixel margin: a frame at (10,10)
    // of 20x20 repaints (9,9) to (31,31).
    update(frame_.adjusted(-1, -1, 1, 1));
    frame_ = next;
    update(frame_.adjusted(-1, -1, 1, 1));
}

void StillScreen::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    p.fillRect(e->rect(), Qt::black);
    // Only the exposed part of the picture is drawn; anything beyond its edge stays black.
    p.drawImage(e->rect().topLeft(), picture_, e->rect());
    if (frame_.width() > 0 && frame_.height() > 0) paintFrameOutline(p, frame_);
}

void StillScreen::seen(QPointF local) { pointer_ = origin_ + local.toPoint(); }

void StillScreen::enterEvent(QEnterEvent* e) { seen(e->position()); }

void StillScreen::mouseMoveEvent(QMouseEvent* e) { seen(e->position()); }

void StillScreen::mousePressEvent(QMouseEvent* e) { seen(e->position()); }

void StillScreen::mouseReleaseEvent(QMouseEvent* e) {
    seen(e->position());
    // A release before any pointer position has been seen reports nothing.
    if (OnRelease && pointer_)
        OnRelease(vcl::mouseButtonOf(e->button()), vcl::shiftStateOf(e->modifiers(), e->buttons()), pointer_->x(),
                  pointer_->y());
}

void StillScreen::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape && OnCancel) {
        OnCancel();
        return;
    }
    QWidget::keyPressEvent(e);
}

void StillScreen::closeEvent(QCloseEvent* e) {
    e->accept();
    if (OnCancel) OnCancel();
}

}  // namespace capture
