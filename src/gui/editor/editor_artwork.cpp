/*
 * Paints the editor's built-in pictures with QPainter: two cloth and wood textures and four
 * checkerboards turned into 24-bit bitmaps by index, and an eyedropper and a paint bucket drawn on
 * a transparent 32x32 pixmap for cursors and a glyph. The textures use fixed random seeds, so
 * every call paints the same pixels. Each cursor is made once, on its first request, and kept; its
 * hot spot is the tool's tip.
 */
#include "gui/editor/editor_artwork.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QRandomGenerator>

#include <cmath>

#include "gui/vcl/image_convert.h"

namespace editor {

namespace {

QImage blank(int w, int h, QColor c) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(c);
    return img;
}

// A blue woven cloth: threads crossing at right angles with a little noise.
QImage blueTexture() {
    QImage img = blank(79, 79, QColor(62, 96, 168));
    QPainter p(&img);
    QRandomGenerator rng(79001);
    for (int y = 0; y < 79; y += 3)
        for (int x = 0; x < 79; x += 3) {
            // Neighbouring 3-pixel squares alternate between a lighter raised thread and a darker
            // sunken one.
            const bool over = ((x / 3) + (y / 3)) % 2 == 0;
            const int v = static_cast<int>(rng.bounded(24));
            p.fillRect(x, y, 3, 3, over ? QColor(78 + v, 116 + v, 190 + v / 2) : QColor(44 + v, 72 + v, 140 + v));
            // A highlight runs along each square's thread: a horizontal line on raised squares, a
            // vertical one on sunken ones.
            p.fillRect(over ? QRect(x, y + 1, 3, 1) : QRect(x + 1, y, 1, 3), QColor(100 + v, 138 + v, 210));
        }
    // A fixed number of pale specks at random places add the noise.
    for (int i = 0; i < 160; ++i) {
        const int x = static_cast<int>(rng.bounded(79)), y = static_cast<int>(rng.bounded(79));
        p.fillRect(x, y, 1, 1, QColor(140, 170, 225));
    }
    return img;
}

// A brown wood grain: wavy rings of darker and lighter brown.
QImage brownTexture() {
    QImage img = blank(79, 79, QColor(150, 98, 52));
    QPainter p(&img);
    QRandomGenerator rng(79002);
    for (int y = 0; y < 79; ++y)
        for (int x = 0; x < 79; ++x) {
            // The sine of a y bent by two waves of x gives wavy bands; ring lies in -1..1.
            const double ring = std::sin((y + 6.0 * std::sin(x / 9.0) + 3.0 * std::sin(x / 3.7)) / 2.6);
            // v runs from -22 to 31, so red stays between 128 and 181 and no channel leaves
            // 0..255.
            const int v = static_cast<int>(22 * ring) + static_cast<int>(rng.bounded(10));
            p.fillRect(x, y, 1, 1, QColor(150 + v, 98 + v * 3 / 4, 52 + v / 2));
        }
    return img;
}

QPixmap cursorPixmap(void (*draw)(QPainter&)) {
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
    return pm;
}

// The dropper lies from its tip at (8,23) up to the rubber bulb at the top right.
void drawEyedropper(QPainter& p) {
    QPainterPath glass;
    glass.moveTo(8, 23);
    glass.lineTo(10, 18);
    glass.lineTo(19, 9);
    glass.lineTo(22, 12);
    glass.lineTo(13, 21);
    glass.closeSubpath();
    p.setPen(QPen(Qt::black, 1.2));
    p.setBrush(Qt::white);
    p.drawPath(glass);
    p.setBrush(QColor(40, 40, 40));
    p.drawEllipse(QPointF(23.5, 7.5), 4.5, 4.5);
    p.drawRect(QRectF(17.5, 9.5, 5, 2.5));
    p.setPen(QPen(Qt::black, 1));
    p.drawPoint(8, 23);
}

// The bucket is tipped to the right; paint runs from its lip down to (8,22).
void drawPaintBucket(QPainter& p) {
    QPainterPath bucket;
    bucket.moveTo(13, 10);
    bucket.lineTo(24, 7);
    bucket.lineTo(28, 20);
    bucket.lineTo(18, 25);
    bucket.closeSubpath();
    p.setPen(QPen(Qt::black, 1.2));
    p.setBrush(Qt::white);
    p.drawPath(bucket);
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(14, 2, 12, 12), 20 * 16, 160 * 16);
    QPainterPath paint;
    paint.moveTo(13, 10);
    paint.cubicTo(8, 11, 7, 15, 8, 22);
    paint.cubicTo(9, 19, 10, 15, 14, 13);
    paint.closeSubpath();
    p.setBrush(QColor(0, 0, 0));
    p.drawPath(paint);
    p.setPen(QPen(Qt::black, 1));
    p.drawPoint(8, 22);
}

}  // namespace

// Squares of `cell` pixels in two colours, the top-left one `a`. With shading, the
// bottom row of every square is drawn a little darker.
QImage checkerboard(int side, int cell, QColor a, QColor b, bool shaded) {
    // Squares at the right or bottom edge are cut off by the image when `side` is not a multiple
    // of `cell`.
    QImage img = blank(side, side, a);
    QPainter p(&img);
    for (int y = 0; y < side; y += cell)
        for (int x = 0; x < side; x += cell) {
            const QColor c = ((x / cell + y / cell) % 2 == 0) ? a : b;
            p.fillRect(x, y, cell, cell, c);
            // darker(108) makes the line only slightly darker than its square.
            if (shaded) p.fillRect(x, y + cell - 1, cell, 1, c.darker(108));
        }
    return img;
}

gs::Bitmap swatchPicture(int index) {
    const QColor cyan(205, 240, 243), peach(254, 215, 203), white(255, 255, 255), grey(204, 204, 204);
    QImage img;
    switch (index) {
        case 0: img = blueTexture(); break;
        case 1: img = brownTexture(); break;
        case 2: img = checkerboard(32, 8, cyan, peach, false); break;
        case 3: img = checkerboard(16, 4, cyan, peach, true); break;
        case 4: img = checkerboard(16, 4, white, grey, true); break;
        // Every index outside 0 to 4, negative ones included, gives the large white and grey
        // board.
        default: img = checkerboard(32, 8, white, grey, false); break;
    }
    return vcl::fromQImage(img, gs::PixelFormat::pf24bit);
}

QCursor eyedropperCursor() {
    // Built on the first call and reused after; the hot spot (8,23) is the dropper's tip.
    static const QCursor c(cursorPixmap(drawEyedropper), 8, 23);
    return c;
}

QCursor paintBucketCursor() {
    static const QCursor c(cursorPixmap(drawPaintBucket), 8, 22);
    return c;
}

QImage eyedropperGlyph(int side) {
    // The square pixmap is smoothly scaled to `side` by `side`.
    return cursorPixmap(drawEyedropper).toImage().scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

}  // namespace editor
