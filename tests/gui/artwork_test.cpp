// The main window's pictures: the backdrop's colours, and the same pictures whether
// start-up drew them ahead on other threads or the window draws them itself.
#include <QImage>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "core/gdi/bitmap.h"
#include "gui/app/artwork.h"

namespace {

constexpr app::Glyph kGlyphs[] = {app::Glyph::OpenPicture, app::Glyph::Capture, app::Glyph::Modify,
                                  app::Glyph::Save,        app::Glyph::Help,    app::Glyph::About,
                                  app::Glyph::Home};

std::vector<uint8_t> pixelsOf(const gs::Bitmap& b) {
    std::vector<uint8_t> all;
    for (int y = 0; y < b.height(); ++y) all.insert(all.end(), b.scanLine(y), b.scanLine(y) + 3 * b.width());
    return all;
}

TEST(Artwork, BackdropWashesFromGreenToBlueWithTwoLightSpots) {
    const gs::Bitmap b = app::makeBackdrop();
    ASSERT_EQ(b.width(), 400);
    ASSERT_EQ(b.height(), 400);
    ASSERT_EQ(b.pixelFormat(), gs::PixelFormat::pf24bit);
    struct Case {
        int x, y;
        gs::RgbQuad rgb;  // blue, green, red
        const char* what;
    };
    const Case cases[] = {
        // Half-way along the diagonal and outside both spots: the middle colour itself.
        {0, 399, {222, 212, 164, 0}, "bottom-left corner"},
        {399, 0, {222, 212, 164, 0}, "top-right corner"},
        // The centre of the first spot: the wash a fifth of the way, lit by 70/255.
        {90, 80, {219, 231, 197, 0}, "first spot's centre"},
    };
    for (const Case& c : cases) {
        const uint8_t* p = b.scanLine(c.y) + 3 * c.x;
        EXPECT_NEAR(p[0], c.rgb.b, 1) << c.what;
        EXPECT_NEAR(p[1], c.rgb.g, 1) << c.what;
        EXPECT_NEAR(p[2], c.rgb.r, 1) << c.what;
    }
}

TEST(Artwork, DrawnAheadAreTheSamePicturesAsDrawnInPlace) {
    // As start-up does: drawn on a thread of their own, taken up on this one.
    app::expectArtworkAhead();
    std::thread ahead([] {
        app::drawBackdropAhead();
        app::drawGlyphsAhead();
    });
    const gs::Bitmap backdropAhead = app::makeBackdrop();
    std::vector<QImage> glyphsAhead;
    for (app::Glyph g : kGlyphs) glyphsAhead.push_back(app::buttonGlyph(g));
    ahead.join();

    // What was drawn ahead is taken once: these are drawn in place.
    EXPECT_EQ(pixelsOf(backdropAhead), pixelsOf(app::makeBackdrop()));
    for (size_t i = 0; i < glyphsAhead.size(); ++i) {
        const QImage inPlace = app::buttonGlyph(kGlyphs[i]);
        EXPECT_EQ(glyphsAhead[i].format(), inPlace.format()) << "glyph " << i;
        EXPECT_TRUE(glyphsAhead[i] == inPlace) << "glyph " << i;
    }
}

}  // namespace
