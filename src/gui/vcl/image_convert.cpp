/*
 * Copies pixels row by row between gs::Bitmap and QImage. Bitmap rows are read and written as
 * blue, green and red bytes, followed by alpha when 32-bit. Depths other than 24 and 32 bits are
 * read one pixel at a time through pixelQuad. fromQImage writes only 24- or 32-bit rows and
 * converts to any other format afterwards.
 */
#include "gui/vcl/image_convert.h"

namespace vcl {

QImage toQImage(const gs::Bitmap& bmp, bool withAlpha) {
    // An empty bitmap gives a null QImage.
    if (bmp.empty()) return {};
    const int w = bmp.width(), h = bmp.height();
    const bool has32 = bmp.bitsPerPixel() == 32;
    // Alpha is kept only when it is both asked for and present; otherwise the image is RGB32 and
    // every pixel is opaque.
    QImage out(w, h, withAlpha && has32 ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        auto* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
        const uint8_t* src = bmp.scanLine(y);
        if (bmp.bitsPerPixel() == 24) {
            for (int x = 0; x < w; ++x, src += 3) dst[x] = qRgb(src[2], src[1], src[0]);
        } else if (has32) {
            for (int x = 0; x < w; ++x, src += 4)
                dst[x] = qRgba(src[2], src[1], src[0], withAlpha ? src[3] : 255);
        } else {
            for (int x = 0; x < w; ++x) {
                const gs::RgbQuad q = bmp.pixelQuad(x, y);
                dst[x] = qRgb(q.r, q.g, q.b);
            }
        }
    }
    return out;
}

gs::Bitmap fromQImage(const QImage& image, gs::PixelFormat pf) {
    if (image.isNull()) {
        gs::Bitmap empty;
        empty.setPixelFormat(pf);
        return empty;
    }
    // Converting first gives one known layout, so the loop reads QRgb values whatever the source
    // format was.
    const QImage src = image.convertToFormat(QImage::Format_ARGB32);
    const bool as24 = pf == gs::PixelFormat::pf24bit;
    gs::Bitmap bmp(src.width(), src.height(), as24 ? gs::PixelFormat::pf24bit : gs::PixelFormat::pf32bit);
    for (int y = 0; y < src.height(); ++y) {
        const auto* s = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        uint8_t* d = bmp.scanLine(y);
        for (int x = 0; x < src.width(); ++x) {
            *d++ = static_cast<uint8_t>(qBlue(s[x]));
            *d++ = static_cast<uint8_t>(qGreen(s[x]));
            *d++ = static_cast<uint8_t>(qRed(s[x]));
            if (!as24) *d++ = static_cast<uint8_t>(qAlpha(s[x]));
        }
    }
    // Any requested format other than 24 or 32 bits is built as 32-bit and then converted here.
    if (!as24 && pf != gs::PixelFormat::pf32bit) bmp.setPixelFormat(pf);
    return bmp;
}

}  // namespace vcl
