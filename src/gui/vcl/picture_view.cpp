#include "gui/vcl/picture_view.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include <utility>

#include "gui/vcl/image_convert.h"

namespace vcl {

// TImage holds a gs::Bitmap and a canvas bound to it. Each accessor that may change the picture
// marks it dirty and queues a paint; paintEvent then rebuilds the cached QImage once, however many
// changes came before. pictureRect places the picture according to the stretch and centre
// settings, and toView and toPicture map coordinates through it. The mouse handlers convert
// positions to picture coordinates before calling the callbacks.
TImage::TImage(QWidget* parent) : QWidget(parent) {}

// The caller changes the picture only after this returns, so it is marked changed beforehand; the
// queued paint runs later and sees the change.
gs::Bitmap& TImage::Bitmap() {
    changed();
    return bitmap_;
}

void TImage::setBitmap(const gs::Bitmap& bmp) { setBitmap(gs::Bitmap(bmp)); }

void TImage::setBitmap(gs::Bitmap&& bmp) {
    bitmap_ = std::move(bmp);
    // AutoSize ignores an empty picture, so clearing the picture keeps the view's size.
    if (autoSize_ && !bitmap_.empty()) resize(bitmap_.width(), bitmap_.height());
    changed();
}

gs::Canvas& TImage::Canvas() {
    // A view with zero width or height gets no bitmap here, so its canvas still draws on an empty
    // picture.
    if (bitmap_.empty() && width() > 0 && height() > 0) {
        bitmap_ = gs::Bitmap(width(), height(), gs::PixelFormat::pf24bit);
        bitmap_.fill(gs::clWhite);
    }
    changed();
    return canvas_;
}

void TImage::Repaint() {
    changed();
    repaint();
}

void TImage::setStretch(bool on) {
    stretch_ = on;
    update();
}
void TImage::setCenter(bool on) {
    center_ = on;
    update();
}
void TImage::setAutoSize(bool on) {
    autoSize_ = on;
    if (on && !bitmap_.empty()) resize(bitmap_.width(), bitmap_.height());
}

void TImage::changed() {
    dirty_ = true;
    update();
}

QRect TImage::pictureRect() const {
    if (stretch_) return rect();
    QPoint origin(0, 0);
    // When the picture is larger than the view, the origin is negative and the picture is cropped
    // equally on both sides. For example, a view 100 wide and a picture 160 wide give x = -30.
    if (center_) origin = QPoint((width() - bitmap_.width()) / 2, (height() - bitmap_.height()) / 2);
    return QRect(origin, QSize(bitmap_.width(), bitmap_.height()));
}

QPoint TImage::toView(int x, int y) const {
    const QRect r = pictureRect();
    // The 64-bit product keeps large coordinates from overflowing. For example, a picture 50 wide
    // stretched to 200 maps x=10 to 40.
    if (stretch_ && !bitmap_.empty())
        return {static_cast<int>(int64_t(x) * r.width() / bitmap_.width()),
                static_cast<int>(int64_t(y) * r.height() / bitmap_.height())};
    return {x + r.left(), y + r.top()};
}

QPoint TImage::toPicture(QPoint p) const {
    const QRect r = pictureRect();
    // Guards against dividing by zero when the view has no area.
    if (stretch_ && r.width() > 0 && r.height() > 0)
        return {static_cast<int>(int64_t(p.x()) * bitmap_.width() / r.width()),
                static_cast<int>(int64_t(p.y()) * bitmap_.height() / r.height())};
    return {p.x() - r.left(), p.y() - r.top()};
}

void TImage::paintEvent(QPaintEvent*) {
    if (bitmap_.empty()) return;  // nothing of ours: what lies behind shows
    // The conversion to QImage happens only after a change, not on every paint.
    if (dirty_) {
        shown_ = toQImage(bitmap_);
        dirty_ = false;
    }
    QPainter p(this);
    if (stretch_) p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(pictureRect(), shown_);
}

void TImage::mousePressEvent(QMouseEvent* e) {
    // A release counts as a click only if the left button was pressed on this view.
    pressedInside_ = e->button() == Qt::LeftButton;
    const QPoint pt = toPicture(e->position().toPoint());
    if (OnMouseDown) OnMouseDown(mouseButtonOf(e->button()), shiftStateOf(e->modifiers(), e->buttons()), pt.x(), pt.y());
}

void TImage::mouseMoveEvent(QMouseEvent* e) {
    const QPoint pt = toPicture(e->position().toPoint());
    if (OnMouseMove) OnMouseMove(shiftStateOf(e->modifiers(), e->buttons()), pt.x(), pt.y());
}

void TImage::mouseReleaseEvent(QMouseEvent* e) {
    const QPoint pt = toPicture(e->position().toPoint());
    if (OnMouseUp) OnMouseUp(mouseButtonOf(e->button()), shiftStateOf(e->modifiers(), e->buttons()), pt.x(), pt.y());
    // Dragging off the view before releasing cancels the click.
    const bool click = pressedInside_ && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
    pressedInside_ = false;
    if (click && OnClick) OnClick();
}

void TImage::mouseDoubleClickEvent(QMouseEvent* e) {
    // As the form library: the double click first, then a press marked as double.
    if (e->button() == Qt::LeftButton && OnDblClick) OnDblClick();
    // Clearing the flag keeps the release that follows a double click from also firing OnClick.
    pressedInside_ = false;
    const QPoint pt = toPicture(e->position().toPoint());
    if (OnMouseDown)
        OnMouseDown(mouseButtonOf(e->button()), shiftStateOf(e->modifiers(), e->buttons()) | ssDouble, pt.x(),
                    pt.y());
}

// The menu pops up at the screen position of the right click.
void setPopupMenu(QWidget* w, QMenu* menu) {
    w->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(w, &QWidget::customContextMenuRequested, menu,
                     [w, menu](const QPoint& pos) { menu->popup(w->mapToGlobal(pos)); });
}

}  // namespace vcl
