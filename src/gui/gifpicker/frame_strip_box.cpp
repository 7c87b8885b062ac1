/*
 * A scroll area that never holds a picture of its strip, only a placement: setFrames asks
 * placeStrip where the frames go and resets both scroll bars. updateScrollBars sizes the scroll
 * ranges from that placement in 64 bits, and paintEvent asks framesInView which frames meet the
 * viewport and draws only those. toStrip turns viewport positions into strip coordinates, and
 * pressedOnStrip_ decides whether later moves and the release are passed on. The frames are only
 * pointed to.
 */
#include "gui/gifpicker/frame_strip_box.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

#include "gui/vcl/image_convert.h"

namespace gifpicker {

namespace gp = gs::gifpicker;

FrameStripBox::FrameStripBox(QWidget* parent) : QAbstractScrollArea(parent) {
    // Tracking lets moves without a pressed button reach OnMouseMove, so the header can follow the
    // pointer.
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(true);
    setFrames(nullptr);
}

void FrameStripBox::setFrames(const gs::GifFrames* frames) {
    frames_ = frames;
    if (frames_ && !frames_->empty()) {
        place_ = gp::placeStrip(frames_->width, frames_->height, frames_->frameCount(), width(), height());
    } else {
        // With no frames the white area is the box less 4 on each axis, so a 550 x 220 box gives
        // 546 x 216, never below zero.
        place_ = {0, 0, std::max(0, width() - 4), std::max(0, height() - 4)};
    }
    updateScrollBars();
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
    viewport()->update();
}

void FrameStripBox::updateScrollBars() {
    const QSize view = viewport()->size();
    // The content extent is summed in 64 bits because a tall strip's top plus height can pass what
    // an int holds.
    const int64_t contentWidth = place_.left + place_.width, contentHeight = place_.top + place_.height;
    const auto range = [](QScrollBar* bar, int64_t content, int view) {
        // The range is content less view, clamped to [0, INT32_MAX]; content 1000 in a 216-high
        // view gives 0..784, and content smaller than the view gives no scrolling.
        bar->setRange(0, static_cast<int>(std::clamp<int64_t>(content - view, 0, INT32_MAX)));
        bar->setPageStep(std::max(1, view));
        bar->setSingleStep(16);
    };
    range(horizontalScrollBar(), contentWidth, view.width());
    range(verticalScrollBar(), contentHeight, view.height());
}

void FrameStripBox::resizeEvent(QResizeEvent* e) {
    QAbstractScrollArea::resizeEvent(e);
    // Only the empty placement follows the box's size; a placement with frames stays as setFrames
    // computed it.
    if (!frames_ || frames_->empty()) place_ = {0, 0, std::max(0, width() - 4), std::max(0, height() - 4)};
    updateScrollBars();
}

void FrameStripBox::paintEvent(QPaintEvent*) {
    QPainter p(viewport());
    const int sx = horizontalScrollBar()->value(), sy = verticalScrollBar()->value();
    const QSize view = viewport()->size();
    // The strip's rows in view; the strip's top may lie far below what an int holds.
    const int64_t stripLeft = int64_t{place_.left} - sx, stripTop = int64_t{place_.top} - sy;
    const int64_t visibleTop = std::max<int64_t>(stripTop, 0);
    const int64_t visibleBottom = std::min<int64_t>(stripTop + place_.height, view.height());
    // The white fill is clamped to the view (left not below -1, width at most view + 1) so the
    // 64-bit values fit the int rectangle.
    if (visibleBottom > visibleTop && place_.width > 0)
        p.fillRect(QRect(static_cast<int>(std::max<int64_t>(stripLeft, -1)), static_cast<int>(visibleTop),
                         static_cast<int>(std::min<int64_t>(place_.width, view.width() + 1)),
                         static_cast<int>(visibleBottom - visibleTop)),
                   Qt::white);
    // Cleared first so lastPainted reports no frames when there are none to draw.
    painted_ = {};
    if (!frames_ || frames_->empty()) return;
    const int h = frames_->height, n = frames_->frameCount();
    painted_ = gp::framesInView(sy, view.height(), place_.top, h, n);
    for (int i = painted_.first; i < painted_.last; ++i) {
        // Frames stack h pixels apart, so frame i starts h * i below the strip's top.
        const int y = static_cast<int>(stripTop + int64_t{h} * i);
        // A frame's transparent pixels show the strip's white.
        if (const auto frame = frames_->frame(i))
            p.drawImage(QPoint(static_cast<int>(stripLeft), y), vcl::toQImage(*frame, true));
    }
}

QPoint FrameStripBox::toStrip(QPoint v) const {
    return {v.x() + horizontalScrollBar()->value() - place_.left, v.y() + verticalScrollBar()->value() - place_.top};
}

bool FrameStripBox::insideStrip(QPoint s) const {
    // Half-open bounds: a point at x == width lies outside.
    return s.x() >= 0 && s.y() >= 0 && s.x() < place_.width && s.y() < place_.height;
}

void FrameStripBox::mousePressEvent(QMouseEvent* e) {
    pressedOnStrip_ = insideStrip(toStrip(e->position().toPoint()));
}

void FrameStripBox::mouseMoveEvent(QMouseEvent* e) {
    const QPoint s = toStrip(e->position().toPoint());
    // Once a press began on the strip, moves are passed on even outside it, with coordinates that
    // may be negative or past its size.
    if ((insideStrip(s) || pressedOnStrip_) && OnMouseMove)
        OnMouseMove(vcl::shiftStateOf(e->modifiers(), e->buttons()), s.x(), s.y());
}

void FrameStripBox::mouseReleaseEvent(QMouseEvent* e) {
    // As with an image of its own, the release belongs to the strip the press was on.
    const QPoint s = toStrip(e->position().toPoint());
    // The flag is cleared before the callback, so a release whose press was off the strip is
    // ignored, and the next press starts afresh.
    const bool mine = pressedOnStrip_;
    pressedOnStrip_ = false;
    if (mine && OnMouseUp)
        OnMouseUp(vcl::mouseButtonOf(e->button()), vcl::shiftStateOf(e->modifiers(), e->buttons()), s.x(), s.y());
}

}  // namespace gifpicker
