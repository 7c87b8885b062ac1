#pragma once
// Pictures between the core's Bitmap and Qt's QImage.
#include <QImage>

#include "core/gdi/bitmap.h"

namespace vcl {

// The bitmap as Qt shows it. By default the alpha channel is ignored (every pixel
// opaque), as a picture view shows a bitmap; with `withAlpha` a 32-bit bitmap's
// straight alpha is kept (QImage::Format_ARGB32).
QImage toQImage(const gs::Bitmap& bmp, bool withAlpha = false);

// A QImage as a bitmap of pixel format `pf`: pf32bit keeps the straight alpha,
// pf24bit drops it, other formats go through 32 bits and Bitmap::setPixelFormat.
gs::Bitmap fromQImage(const QImage& image, gs::PixelFormat pf = gs::PixelFormat::pf32bit);

}  // namespace vcl
