#pragma once
// The editor's tool buttons: checkable, with a caption, an optional hint and a place.
#include <QRect>
#include <QString>
#include <QToolButton>

namespace editor {

inline QToolButton* makeToolButton(QWidget* parent, const QString& caption, const QString& hint, const QRect& r) {
    auto* b = new QToolButton(parent);
    b->setText(caption);
    if (!hint.isEmpty()) b->setToolTip(hint);
    b->setCheckable(true);
    b->setGeometry(r);
    return b;
}

inline QToolButton* makeToolButton(QWidget* parent, const QString& caption, const QRect& r) {
    return makeToolButton(parent, caption, QString(), r);
}

}  // namespace editor
