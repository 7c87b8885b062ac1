#pragma once
// The block-shape lists of the transparency page and the alpha tool ("0" a square,
// "1" a circle), each item drawn as its shape.
#include <QStyledItemDelegate>

class QComboBox;

namespace editor {

// Draws one item: the item's rectangle white, framed in red when it has the focus or
// is selected, otherwise in the list's own colour; then in black a filled square (item
// "0") or circle (item "1") from (left + 1, top + 1) to (left + h - 2, top + h - 2).
class ShapeItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// Gives `list` the drawn items; the closed list shows the chosen shape too.
void makeShapeList(QComboBox* list);

}  // namespace editor
