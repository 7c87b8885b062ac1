/*
 * Whenever the text, size or font changes, refit runs again. If the whole text fits the lines the
 * bar has room for, it is shown with no hint. Otherwise a binary search finds the longest
 * beginning that fits with an ellipsis, the cut is moved back to a word break when that is
 * reasonable, and the whole text becomes the tooltip.
 */
#include "gui/vcl/status_text.h"

#include <QEvent>
#include <QFontMetrics>

#include <algorithm>

namespace vcl {

namespace {
constexpr int kSideRoom = 4;  // between the frame and the text, left and right
}  // namespace

TStatusText::TStatusText(QWidget* parent) : QLabel(parent) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setContentsMargins(kSideRoom, 0, kSideRoom, 0);
}

int TStatusText::heightForLines(int lines) const {
    // For example, two lines at a spacing of 15 with a frame width of 1 give 30 + 2 + 2 = 34.
    return lines * fontMetrics().lineSpacing() + 2 * frameWidth() + 2;
}

void TStatusText::setFullText(const QString& text) {
    full_ = text;
    refit();
}

void TStatusText::resizeEvent(QResizeEvent* e) {
    QLabel::resizeEvent(e);
    refit();
}

void TStatusText::changeEvent(QEvent* e) {
    QLabel::changeEvent(e);
    if (e->type() == QEvent::FontChange) refit();
}

bool TStatusText::fitsShown(const QString& text) const {
    const QFontMetrics fm = fontMetrics();
    const QRect room = contentsRect();
    // The number of whole lines that fit the contents, but at least one, so a low bar still shows
    // a line.
    const int lines = std::max(1, room.height() / fm.lineSpacing());
    // A height of 1<<20 is effectively unbounded, so the rectangle reports the full wrapped height
    // of the text.
    const QRect need = fm.boundingRect(QRect(0, 0, room.width(), 1 << 20), Qt::TextWordWrap, text);
    return need.width() <= room.width() && need.height() <= lines * fm.lineSpacing();
}

void TStatusText::refit() {
    if (fitsShown(full_)) {
        setText(full_);
        setToolTip(QString());
        return;
    }
    // The longest beginning, cut at a word where one ends, that fits with the ellipsis.
    qsizetype lo = 0, hi = full_.size();
    while (lo < hi) {
        // Rounding up ensures the search moves forward. For example, lo=3 and hi=4 give mid=4, so
        // lo=mid cannot loop forever.
        const qsizetype mid = (lo + hi + 1) / 2;
        if (fitsShown(full_.left(mid).trimmed() + QChar(0x2026)))
            lo = mid;
        else
            hi = mid - 1;
    }
    QString shown = full_.left(lo);
    // Cuts back to the last space only when the cut falls inside a word and that space lies in the
    // second half of the beginning. For example, lo=20 with a space at 14 keeps 14 characters,
    // while a space at 8 keeps all 20, so a long word is not cut down to little.
    if (const qsizetype space = shown.lastIndexOf(QLatin1Char(' ')); space > lo / 2 && lo < full_.size() &&
                                                                       !full_[lo].isSpace())
        shown.truncate(space);
    setText(shown.trimmed() + QChar(0x2026));
    setToolTip(full_);
}

}  // namespace vcl
