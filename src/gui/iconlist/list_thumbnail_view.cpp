#include "gui/iconlist/list_thumbnail_view.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

namespace iconlist {

TThumbnailView::TThumbnailView(QWidget* parent) : QWidget(parent) {
    // Every paint covers its whole area, so nothing need be cleared first and a
    // scroll moves what is shown and asks only for the strip that came into view.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TThumbnailView::paintEvent(QPaintEvent* e) {
    const QRect area = e->rect() & rect();
    if (area.isEmpty() || !OnPaint) return;
    QPainter p(this);
    OnPaint(p, area);
}

void TThumbnailView::mousePressEvent(QMouseEvent* e) {
    const QPoint pt = e->position().toPoint();
    if (OnMouseDown)
        OnMouseDown(vcl::mouseButtonOf(e->button()), vcl::shiftStateOf(e->modifiers(), e->buttons()), pt.x(), pt.y());
}

void TThumbnailView::mouseReleaseEvent(QMouseEvent* e) {
    const QPoint pt = e->position().toPoint();
    if (OnMouseUp)
        OnMouseUp(vcl::mouseButtonOf(e->button()), vcl::shiftStateOf(e->modifiers(), e->buttons()), pt.x(), pt.y());
}

void TThumbnailView::mouseDoubleClickEvent(QMouseEvent* e) {
    // As the form library: the double click first, then a press marked as double.
    if (e->button() == Qt::LeftButton && OnDblClick) OnDblClick();
    const QPoint pt = e->position().toPoint();
    if (OnMouseDown)
        OnMouseDown(vcl::mouseButtonOf(e->button()),
                    vcl::shiftStateOf(e->modifiers(), e->buttons()) | vcl::ssDouble, pt.x(), pt.y());
}

}  // namespace iconlist
