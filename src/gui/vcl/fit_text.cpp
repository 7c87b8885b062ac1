/*
 * Measures how much width a control's text needs and grows widgets to fit it. Each measure starts
 * with ensurePolished, so the style and font are in place first. A TBitBtn is measured by its
 * caption alone, since its glyph sits above the caption. Any other widget uses its sizeHint.
 */
#include "gui/vcl/fit_text.h"

#include <QLabel>
#include <QStyle>

#include <algorithm>

#include "gui/vcl/bit_button.h"

namespace vcl {

int textWidth(const QWidget* w) {
    w->ensurePolished();
    if (auto* b = qobject_cast<const TBitBtn*>(w)) {
        // The caption is painted under the glyph, inside the button's frame.
        const int frame = b->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, b);
        return b->fontMetrics().horizontalAdvance(b->text()) + 2 * frame + 4;
    }
    return w->sizeHint().width();
}

int growToText(QWidget* w) {
    const int need = textWidth(w);
    if (need > w->width()) w->resize(need, w->height());
    // Returns the right edge whether or not the widget grew.
    return w->x() + w->width();
}

void growToWrappedText(QWidget* w) {
    auto* label = qobject_cast<QLabel*>(w);
    if (!label) return;
    label->ensurePolished();
    // Asks for the height the wrapped text needs at the label's current width.
    const int need = label->heightForWidth(label->width());
    if (need > label->height()) label->resize(label->width(), need);
}

}  // namespace vcl
