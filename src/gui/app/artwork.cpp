/*
 * Draws the button glyphs and the backdrop, and lets start-up draw them in advance on other
 * threads. Each glyph is painted with a QPainter onto a transparent 48-pixel square. The backdrop
 * is computed pixel by pixel into a 24-bit Bitmap. expectArtworkAhead must run before
 * drawBackdropAhead and drawGlyphsAhead, which fulfil promises in a shared Ahead. buttonGlyph and
 * makeBackdrop take those results once through the futures, and draw on the spot when nothing was
 * prepared or the picture was already taken.
 */
#include "gui/app/artwork.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <array>
#include <cmath>
#include <future>
#include <optional>
#include <utility>
#include <vector>

namespace app {

namespace {

// Side of every glyph image in pixels; the draw functions use coordinates in this 0 to 48 square.
constexpr int kGlyph = 48;

// Runs from colour a at y = top to colour b at y = bottom; Qt's default pad spread keeps the end
// colours beyond that range.
QLinearGradient vertical(qreal top, qreal bottom, QColor a, QColor b) {
    QLinearGradient g(0, top, 0, bottom);
    g.setColorAt(0, a);
    g.setColorAt(1, b);
    return g;
}

// The back of the folder is drawn first, then the photograph, then the front flap, so the flap
// hides the photograph's lower part.
void drawOpenPicture(QPainter& p) {
    // A folder with a photograph rising out of it.
    p.setPen(QPen(QColor(150, 105, 20), 1.5));
    p.setBrush(vertical(8, 40, QColor(255, 214, 102), QColor(232, 168, 40)));
    QPainterPath back;
    back.moveTo(4, 12);
    back.lineTo(17, 12);
    back.lineTo(21, 16);
    back.lineTo(44, 16);
    back.lineTo(44, 42);
    back.lineTo(4, 42);
    back.closeSubpath();
    p.drawPath(back);

    // save and restore confine the translate and rotate to the photograph, so the front flap is
    // drawn in plain glyph coordinates.
    p.save();
    p.translate(25, 20);
    p.rotate(-8);
    p.setPen(QPen(QColor(90, 90, 90), 1.2));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(-13, -15, 26, 21));
    p.setPen(Qt::NoPen);
    p.setBrush(vertical(-13, 4, QColor(120, 190, 255), QColor(200, 232, 255)));
    p.drawRect(QRectF(-11, -13, 22, 17));
    p.setBrush(QColor(255, 200, 40));
    p.drawEllipse(QPointF(5, -8), 2.8, 2.8);
    p.setBrush(QColor(60, 160, 70));
    QPainterPath hill;
    hill.moveTo(-11, 4);
    hill.lineTo(-4, -5);
    hill.lineTo(2, 1);
    hill.lineTo(6, -2);
    hill.lineTo(11, 4);
    hill.closeSubpath();
    p.drawPath(hill);
    p.restore();

    p.setPen(QPen(QColor(150, 105, 20), 1.5));
    p.setBrush(vertical(24, 44, QColor(255, 226, 130), QColor(240, 180, 50)));
    QPainterPath front;
    front.moveTo(2, 25);
    front.lineTo(46, 25);
    front.lineTo(42, 43);
    front.lineTo(6, 43);
    front.closeSubpath();
    p.drawPath(front);
}

void drawCapture(QPainter& p) {
    // A screen with a dashed selection and a cross-hair.
    p.setPen(QPen(QColor(50, 60, 80), 1.5));
    p.setBrush(vertical(4, 36, QColor(90, 110, 140), QColor(40, 50, 70)));
    p.drawRoundedRect(QRectF(3, 5, 42, 30), 3, 3);
    p.setPen(Qt::NoPen);
    p.setBrush(vertical(8, 32, QColor(170, 215, 255), QColor(110, 170, 230)));
    p.drawRect(QRectF(6, 8, 36, 24));
    p.setBrush(QColor(60, 70, 90));
    p.drawRect(QRectF(20, 35, 8, 5));
    p.drawRoundedRect(QRectF(13, 40, 22, 4), 2, 2);

    // The translucent white fill (alpha 90) lightens the screen inside the dashed selection.
    QPen dash(QColor(220, 30, 30), 1.6, Qt::DashLine);
    p.setPen(dash);
    p.setBrush(QColor(255, 255, 255, 90));
    p.drawRect(QRectF(12, 12, 20, 15));
    p.setPen(QPen(QColor(200, 20, 20), 1.8));
    // The cross-hair is centred at (32, 27), which is the selection's lower right corner.
    p.drawLine(QPointF(32, 22), QPointF(32, 32));
    p.drawLine(QPointF(27, 27), QPointF(37, 27));
}

void drawModify(QPainter& p) {
    // A pencil over a small icon of coloured pixels.
    p.setPen(QPen(QColor(120, 130, 140), 1.2));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(3, 17, 28, 28), 3, 3);
    const QColor cells[9] = {QColor(232, 69, 60),  QColor(244, 180, 0),  QColor(52, 168, 83),
                             QColor(66, 133, 244), QColor(171, 71, 188), QColor(232, 69, 60),
                             QColor(52, 168, 83),  QColor(66, 133, 244), QColor(244, 180, 0)};
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 9; ++i) {
        p.setBrush(cells[i]);
        // Cell i sits in column i % 3 and row i / 3 on an 8-pixel pitch. For example, i = 5 gives
        // the square at (22, 28); its 7-pixel size leaves a 1-pixel gap.
        p.drawRect(QRectF(6 + (i % 3) * 8, 20 + (i / 3) * 8, 7, 7));
    }
    p.save();
    // The pencil is laid out along its own x axis with the tip toward +x. Turning it 135 degrees
    // about (33, 15) points the tip down and to the left, onto the pixel icon.
    p.translate(33, 15);
    p.rotate(135);
    p.setPen(QPen(QColor(120, 80, 20), 1.2));
    QLinearGradient body(0, -5, 0, 5);
    body.setColorAt(0, QColor(255, 224, 100));
    body.setColorAt(1, QColor(232, 160, 30));
    p.setBrush(body);
    p.drawRect(QRectF(-6, -5, 22, 10));
    p.setBrush(QColor(190, 190, 200));
    p.drawRect(QRectF(-10, -5, 4, 10));
    p.setBrush(QColor(240, 130, 150));
    p.drawRoundedRect(QRectF(-16, -5, 7, 10), 2, 2);
    p.setBrush(QColor(245, 215, 170));
    QPainterPath tip;
    tip.moveTo(16, -5);
    tip.lineTo(26, 0);
    tip.lineTo(16, 5);
    tip.closeSubpath();
    p.drawPath(tip);
    p.setBrush(QColor(40, 40, 40));
    QPainterPath lead;
    // The dark lead fills the last 3.5 units of the tip triangle; the triangle's edges are 1.75
    // from the axis at x = 22.5.
    lead.moveTo(22.5, -1.8);
    lead.lineTo(26, 0);
    lead.lineTo(22.5, 1.8);
    lead.closeSubpath();
    p.drawPath(lead);
    p.restore();
}

void drawSave(QPainter& p) {
    // A disk.
    p.setPen(QPen(QColor(20, 50, 110), 1.5));
    p.setBrush(vertical(4, 44, QColor(70, 120, 210), QColor(30, 70, 160)));
    QPainterPath disk;
    disk.moveTo(5, 5);
    disk.lineTo(38, 5);
    disk.lineTo(43, 10);
    disk.lineTo(43, 43);
    disk.lineTo(5, 43);
    disk.closeSubpath();
    p.drawPath(disk);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(225, 230, 240));
    p.drawRect(QRectF(13, 6, 21, 13));
    p.setBrush(QColor(30, 60, 130));
    p.drawRect(QRectF(27, 8, 5, 9));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(10, 25, 28, 17), 2, 2);
    p.setPen(QPen(QColor(150, 160, 180), 1));
    // Three ruled lines, at y = 30, 34 and 38, on the label.
    for (int y = 30; y <= 38; y += 4) p.drawLine(QPointF(14, y), QPointF(34, y));
}

// Every disc fills the 40-pixel circle whose middle is (24, 24). The gradient's light centre sits
// up and to the left at (18, 16), and its radius of 30 reaches past the far rim.
void drawDisc(QPainter& p, QColor light, QColor dark) {
    QRadialGradient g(QPointF(18, 16), 30);
    g.setColorAt(0, light);
    g.setColorAt(1, dark);
    p.setPen(QPen(dark.darker(130), 1.5));
    p.setBrush(g);
    p.drawEllipse(QRectF(4, 4, 40, 40));
}

// The letters on the discs are drawn as shapes: a font would have to be found and
// loaded for them before the main window could show.
void drawHelp(QPainter& p) {
    // A blue disc with a bold question mark.
    drawDisc(p, QColor(110, 170, 255), QColor(20, 80, 190));
    QPainterPath hook;
    hook.moveTo(18, 18);
    // The arc starts at the circle's left point and sweeps 225 degrees clockwise over the top to
    // its lower right, near (28.2, 21.7). The quad curve then bends back to x = 24 and down to y =
    // 29.
    hook.arcTo(QRectF(18, 11.5, 12, 12), 180, -225);
    hook.quadTo(QPointF(24, 24.5), QPointF(24, 29));
    // FlatCap stops the stroke exactly at its end points, which leaves a gap between y = 29 and
    // the dot at 31.5.
    p.setPen(QPen(Qt::white, 5.2, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(hook);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // The dot is centred on x = 24 (21.2 + 5.6 / 2), the line the hook ends on.
    p.drawRoundedRect(QRectF(21.2, 31.5, 5.6, 5.6), 1, 1);
}

void drawAbout(QPainter& p) {
    // A green disc with a bold serif i.
    drawDisc(p, QColor(120, 220, 150), QColor(20, 130, 80));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    QPainterPath letter;
    letter.addEllipse(QPointF(24.5, 13.5), 3.6, 3.6);
    letter.addRect(QRectF(21.5, 20, 6, 14.5));  // the stem
    letter.addRect(QRectF(18, 20, 5, 3));       // its serif at the top left
    letter.addRect(QRectF(17.5, 33, 14, 3.5));  // the foot
    // With WindingFill, the overlaps of stem, serif and foot are filled; QPainterPath's default
    // odd-even fill would leave them empty.
    letter.setFillRule(Qt::WindingFill);
    p.drawPath(letter);
}

void drawHome(QPainter& p) {
    // A house.
    p.setPen(QPen(QColor(110, 80, 50), 1.3));
    p.setBrush(vertical(22, 44, QColor(255, 244, 220), QColor(230, 210, 170)));
    p.drawRect(QRectF(10, 22, 28, 21));
    p.setBrush(QColor(150, 90, 40));
    p.drawRect(QRectF(20, 30, 8, 13));
    p.setBrush(QColor(150, 200, 250));
    p.drawRect(QRectF(13, 26, 5, 5));
    p.drawRect(QRectF(30, 26, 5, 5));
    p.setPen(QPen(QColor(140, 30, 30), 1.5));
    p.setBrush(vertical(5, 24, QColor(235, 80, 60), QColor(180, 40, 30)));
    QPainterPath roof;
    roof.moveTo(24, 5);
    roof.lineTo(45, 24);
    roof.lineTo(3, 24);
    roof.closeSubpath();
    // The roof is drawn after the walls, so it covers their top edge; the chimney comes last and
    // lies over the right slope.
    p.drawPath(roof);
    p.setPen(QPen(QColor(100, 100, 100), 1));
    p.setBrush(QColor(130, 130, 130));
    p.drawRect(QRectF(33, 9, 5, 9));
}

QImage drawGlyph(Glyph which) {
    QImage img(kGlyph, kGlyph, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // No case matches a value outside the enum, so such a value leaves the image transparent.
    switch (which) {
        case Glyph::OpenPicture: drawOpenPicture(p); break;
        case Glyph::Capture: drawCapture(p); break;
        case Glyph::Modify: drawModify(p); break;
        case Glyph::Save: drawSave(p); break;
        case Glyph::Help: drawHelp(p); break;
        case Glyph::About: drawAbout(p); break;
        case Glyph::Home: drawHome(p); break;
    }
    // The painter is ended before the image it paints on is converted and returned.
    p.end();
    return img.convertToFormat(QImage::Format_ARGB32);
}

gs::Bitmap drawBackdrop() {
    // A soft diagonal wash from pale green through pale blue-green to pale blue, with
    // two gentle light spots (white, 70/255 at their centres, fading to nothing at
    // their rims). Worked out straight into the bitmap: it is on the first screen, and
    // a painter's gradients take several times as long.
    constexpr int kSide = 400;
    constexpr float kWash[3][3] = {{184, 230, 192}, {164, 212, 222}, {148, 180, 234}};  // red, green, blue
    struct Spot {
        float x, y, radius;
    };
    constexpr Spot kSpots[2] = {{90, 80, 170}, {300, 290, 150}};
    constexpr float kSpotAlpha = 70.0f / 255.0f;

    // The wash depends on x + y alone: one colour per diagonal.
    std::vector<std::array<float, 3>> wash(2 * kSide - 1);
    for (size_t i = 0; i < wash.size(); ++i) {
        // i = x + y, and the pixel centres give (x + 0.5 + y + 0.5) / 800 = (i + 1) / 800, so t
        // runs from 1/800 to 799/800.
        const float t = (static_cast<float>(i) + 1.0f) / (2.0f * kSide);  // pixel centres
        // The first half of t blends stop 0 into stop 1, and the second half blends stop 1 into
        // stop 2. For example, i = 599 gives t = 0.75, from = 1 and f = 0.5, so red = 164 + (148 -
        // 164) * 0.5 = 156.
        const int from = t < 0.5f ? 0 : 1;
        const float f = t < 0.5f ? t * 2.0f : t * 2.0f - 1.0f;
        for (int k = 0; k < 3; ++k) wash[i][k] = kWash[from][k] + (kWash[from + 1][k] - kWash[from][k]) * f;
    }

    gs::Bitmap out(kSide, kSide, gs::PixelFormat::pf24bit);
    for (int y = 0; y < kSide; ++y) {
        uint8_t* row = out.scanLine(y);
        const float py = static_cast<float>(y) + 0.5f;
        for (int x = 0; x < kSide; ++x) {
            const float px = static_cast<float>(x) + 0.5f;
            std::array<float, 3> c = wash[static_cast<size_t>(x + y)];
            for (const Spot& s : kSpots) {
                const float d2 = (px - s.x) * (px - s.x) + (py - s.y) * (py - s.y);
                // A spot adds nothing outside its circle; inside, alpha falls linearly from 70/255
                // at the centre to 0 at the rim.
                if (d2 >= s.radius * s.radius) continue;
                const float alpha = kSpotAlpha * (1.0f - std::sqrt(d2) / s.radius);
                // Each channel moves toward 255 by alpha; where the two circles overlap (their
                // centres are about 297 apart, their radii add to 320), both spots apply in turn.
                for (float& v : c) v += (255.0f - v) * alpha;
            }
            // Blue goes to the first byte of each pixel; adding 0.5 rounds the value, and it never
            // passes 255 because every step only moves toward 255.
            row[3 * x] = static_cast<uint8_t>(c[2] + 0.5f);
            row[3 * x + 1] = static_cast<uint8_t>(c[1] + 0.5f);
            row[3 * x + 2] = static_cast<uint8_t>(c[0] + 0.5f);
        }
    }
    return out;
}

// There is one slot per Glyph value from 0 through Home, and drawGlyphsAhead casts each index back
// to a Glyph.
constexpr size_t kGlyphCount = static_cast<size_t>(Glyph::Home) + 1;
using Glyphs = std::array<QImage, kGlyphCount>;

// The pictures start-up draws ahead, each taken once.
struct Ahead {
    std::promise<gs::Bitmap> backdropDrawn;
    std::promise<Glyphs> glyphsDrawn;
    // Each future is taken from its promise on construction. It stays valid until its single get()
    // and is invalid afterwards, which marks the picture as taken.
    std::future<gs::Bitmap> backdrop = backdropDrawn.get_future();
    std::future<Glyphs> glyphs = glyphsDrawn.get_future();
};
// The optional is empty until expectArtworkAhead runs; without it, buttonGlyph and makeBackdrop
// draw on demand.
std::optional<Ahead>& ahead() {
    static std::optional<Ahead> pictures;
    return pictures;
}
std::optional<Glyphs>& glyphsTaken() {
    static std::optional<Glyphs> taken;
    return taken;
}

}  // namespace

// Must run before drawBackdropAhead and drawGlyphsAhead, which dereference ahead() and need its
// promises to exist.
void expectArtworkAhead() { ahead().emplace(); }

// If makeBackdrop asks first, its get() blocks until this set_value.
void drawBackdropAhead() { ahead()->backdropDrawn.set_value(drawBackdrop()); }

void drawGlyphsAhead() {
    Glyphs all;
    for (size_t i = 0; i < all.size(); ++i) all[i] = drawGlyph(static_cast<Glyph>(i));
    ahead()->glyphsDrawn.set_value(std::move(all));
}

QImage buttonGlyph(Glyph which) {
    // The first call waits for drawGlyphsAhead and moves the whole array out; get() then leaves
    // the future invalid, so later calls skip this step.
    if (ahead() && ahead()->glyphs.valid()) glyphsTaken() = ahead()->glyphs.get();
    if (glyphsTaken()) {
        // Each glyph is handed out once: the exchange leaves a null QImage behind, so asking for
        // the same glyph again draws it anew.
        QImage glyph = std::exchange((*glyphsTaken())[static_cast<size_t>(which)], QImage());
        if (!glyph.isNull()) return glyph;
    }
    return drawGlyph(which);
}

gs::Bitmap makeBackdrop() {
    // Only the first call receives the backdrop drawn ahead, and it waits for it if needed; any
    // later call draws a fresh one.
    if (ahead() && ahead()->backdrop.valid()) return ahead()->backdrop.get();
    return drawBackdrop();
}

}  // namespace app
