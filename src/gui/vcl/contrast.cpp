/*
 * Converts each 8-bit channel to linear light with the sRGB curve and weights the three channels
 * into a relative luminance. The ratio is the lighter luminance plus 0.05, divided by the darker
 * plus 0.05: white on black gives 1.05 / 0.05 = 21. On a tie, backdropFor picks black.
 */
#include "gui/vcl/contrast.h"

#include <algorithm>
#include <cmath>

namespace vcl {

namespace {

double channel(int v) {
    const double c = v / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(const QColor& c) {
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

}  // namespace

double contrastRatio(const QColor& a, const QColor& b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

std::optional<QColor> backdropFor(const QColor& text, const QColor& ground) {
    if (contrastRatio(text, ground) >= kReadableContrast) return std::nullopt;
    const QColor black(Qt::black), white(Qt::white);
    return contrastRatio(text, black) >= contrastRatio(text, white) ? black : white;
}

}  // namespace vcl
