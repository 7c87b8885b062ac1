// The drawn block-shape lists.
#include "gui/editor/shape_list.h"

#include <QComboBox>
#include <QIcon>
#include <QPainter>
#include <QPixmap>

namespace editor {

namespace {

// Each row and each item icon is 12 pixels tall; drawShape takes the shape's side from this
// height.
constexpr int kItemHeight = 12;

// The shape's side is the item's height less 2, inset one pixel from the top-left, so a 12-pixel
// item gets a 10 x 10 shape at (left + 1, top + 1); the item's width plays no part.
void drawShape(QPainter* p, const QRect& item, bool circle) {
    const int h = item.height();
    const QRect shape(item.left() + 1, item.top() + 1, h - 2, h - 2);
    // No pen, so no outline widens the filled shape.
    p->setPen(Qt::NoPen);
    p->setBrush(Qt::black);
    if (circle)
        p->drawEllipse(shape);
    else
        p->drawRect(shape);
}

}  // namespace

void ShapeItemDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // A selected item is framed in red like a focused one.
    const bool focus = option.state & (QStyle::State_HasFocus | QStyle::State_Selected);
    p->save();
    p->fillRect(option.rect, Qt::white);
    p->setPen(focus ? QColor(Qt::red) : option.palette.color(QPalette::Base));
    p->setBrush(Qt::NoBrush);
    p->drawRect(option.rect.adjusted(0, 0, -1, -1));
    // The shape sits in a 12-pixel band at the row's top; item text "1" gives the circle, any
    // other text the square.
    drawShape(p, QRect(option.rect.topLeft(), QSize(option.rect.width(), kItemHeight)),
              index.data().toString() == QLatin1String("1"));
    p->restore();
}

QSize ShapeItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // The style's width is kept, the height forced to kItemHeight.
    return {QStyledItemDelegate::sizeHint(option, index).width(), kItemHeight};
}

void makeShapeList(QComboBox* list) {
    list->setItemDelegate(new ShapeItemDelegate(list));
    for (int i = 0; i < list->count(); ++i) {
        QPixmap icon(kItemHeight, kItemHeight);
        icon.fill(Qt::white);
        QPainter p(&icon);
        // Antialiasing off keeps the icon's edges as whole pixels.
        p.setRenderHint(QPainter::Antialiasing, false);
        drawShape(&p, icon.rect(), list->itemText(i) == QLatin1String("1"));
        // Painting is ended before the pixmap becomes the icon.
        p.end();
        list->setItemIcon(i, QIcon(icon));
    }
}

}  // namespace editor
