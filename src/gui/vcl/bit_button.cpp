/*
 * Paints a push button with its glyph centred above the caption. The style draws only the bevel,
 * and the glyph and caption are then drawn by hand, both shifted one pixel right and down while
 * the button is down or checked. The focus frame is drawn last, so it lies over both. sizeHint
 * returns the current size, so a layout keeps the bounds given at construction.
 */
#include "gui/vcl/bit_button.h"

#include <QIcon>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace vcl {

TBitBtn::TBitBtn(QWidget* parent, const QString& caption, const QRect& bounds) : QPushButton(caption, parent) {
    setGeometry(bounds);
}

void TBitBtn::setGlyph(const QImage& glyph) {
    glyph_ = glyph.convertToFormat(QImage::Format_ARGB32);
    update();
}

// A layout that asks for a size hint gets the geometry already set rather than one computed from
// the caption.
QSize TBitBtn::sizeHint() const { return size(); }

void TBitBtn::paintEvent(QPaintEvent*) {
    QStylePainter p(this);
    QStyleOptionButton opt;
    initStyleOption(&opt);
    p.drawControl(QStyle::CE_PushButtonBevel, opt);

    const bool sunken = isDown() || isChecked();
    const int shift = sunken ? 1 : 0;
    int top = Margin + shift;
    if (!glyph_.isNull()) {
        const QIcon::Mode mode = isEnabled() ? QIcon::Normal : QIcon::Disabled;
        const QPixmap pm = QIcon(QPixmap::fromImage(glyph_)).pixmap(glyph_.size(), devicePixelRatio(), mode);
        // Centres the glyph horizontally; for example, a button 75 wide with a 16-wide glyph puts
        // it at x = 29, or 30 when sunken.
        p.drawPixmap((width() - glyph_.width()) / 2 + shift, top, pm);
        top += glyph_.height() + Spacing;
    }
    const QRect textRect(shift, top, width(), fontMetrics().height() + 2);
    p.drawItemText(textRect, Qt::AlignHCenter | Qt::AlignTop, palette(), isEnabled(), text(), QPalette::ButtonText);

    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = rect().adjusted(4, 4, -4, -4);
        p.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

}  // namespace vcl
