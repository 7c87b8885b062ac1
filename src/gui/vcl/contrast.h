#pragma once
// Whether text of one colour reads on a ground of another: the contrast ratio of their
// relative luminances (1 for equal colours up to 21 for black on white), and a backdrop
// for text that would not read on its ground.
#include <QColor>

#include <optional>

namespace vcl {

// Text reads at this ratio or more.
inline constexpr double kReadableContrast = 4.5;

double contrastRatio(const QColor& a, const QColor& b);

// Nothing when `text` reads on `ground`; otherwise black or white, whichever it reads
// better on (one of them always gives at least kReadableContrast).
std::optional<QColor> backdropFor(const QColor& text, const QColor& ground);

}  // namespace vcl
