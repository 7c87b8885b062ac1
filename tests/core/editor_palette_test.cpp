// Palettes of the colour depth page: the six kinds, the view, the reduction and the
// nearest-colour matching.
#include <gtest/gtest.h>

#include <random>

#include "core/editor/nearest_color.h"
#include "core/editor/optimized_palette.h"
#include "core/editor/palette.h"
#include "editor_test_util.h"

using namespace gs;
using namespace editortest;
using V = std::vector<int>;

namespace {

// Palette entries store blue, green, red and a zero fourth byte; rgb takes its arguments in
// reading order and lays them out that way.
RgbQuad rgb(int r, int g, int b) { return {uint8_t(b), uint8_t(g), uint8_t(r), 0}; }

// The palette index of pixel x of row 0 of a 1, 4 or 8-bit picture.
int indexAt(const Bitmap& b, int x) {
    // At 1 bit, pixel x is bit 7 - x % 8 of byte x / 8, the leftmost pixel in the high bit; at 4
    // bits, even pixels take the high nibble.
    const uint8_t* row = b.scanLine(0);
    switch (b.bitsPerPixel()) {
        case 1: return (row[x / 8] >> (7 - x % 8)) & 1;
        case 4: return x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 15;
        default: return row[x];
    }
}

}  // namespace

TEST(EditorPalette, FixedTables) {
    // The web-safe table varies red fastest, then green, then blue, in steps of 51: entry 157 = 4
    // x 36 + 2 x 6 + 1 gives blue 204, green 102, red 51; entries from 216 on are black.
    const auto& web = webSafe216Palette();
    EXPECT_EQ(web[0], rgb(0, 0, 0));
    EXPECT_EQ(web[7], rgb(51, 51, 0));
    EXPECT_EQ(web[157], rgb(51, 102, 204));
    EXPECT_EQ(web[215], rgb(255, 255, 255));
    EXPECT_EQ(web[216], rgb(0, 0, 0));

    const auto& grey = grayPalette();
    // Black, white and the levels 16 to 224 in steps of 16 come first, then levels from 1 upward,
    // skipping those already present: entry 30 is 15 and entry 31 is 17.
    const int head[] = {0, 255, 16, 32, 48, 64, 80, 96, 112, 128, 144, 160, 176, 192, 208, 224, 1, 2};
    for (int i = 0; i < 18; ++i) EXPECT_EQ(grey[i], rgb(head[i], head[i], head[i])) << i;
    EXPECT_EQ(grey[30], rgb(15, 15, 15));
    EXPECT_EQ(grey[31], rgb(17, 17, 17));
    EXPECT_EQ(grey[254], rgb(254, 254, 254));
    EXPECT_EQ(grey[255], rgb(240, 240, 240));

    const auto& w16 = windows16Palette();
    EXPECT_EQ(w16[1], rgb(128, 128, 128));
    EXPECT_EQ(w16[10], rgb(255, 0, 0));
    EXPECT_EQ(w16[14], rgb(0, 0, 128));
    EXPECT_EQ(w16[15], rgb(255, 255, 255));
    // Entries past the sixteenth are black.
    EXPECT_EQ(w16[16], rgb(0, 0, 0));

    // List items map to kinds: -1 to Optimized, 1 to Custome, 5 to Windows16.
    EXPECT_EQ(paletteKindOfItem(-1), PaletteKind::Optimized);
    EXPECT_EQ(paletteKindOfItem(1), PaletteKind::Custome);
    EXPECT_EQ(paletteKindOfItem(5), PaletteKind::Windows16);
}

TEST(EditorPalette, EachKindMapsToItsNearestEntries) {
    struct Row {
        const char* name;
        PaletteKind kind;
        int bits;
        Px px[3];
        int expected[3];
    };
    const Row rows[] = {
        // Grey level 128 is nearer white (3 x 127^2) than black (3 x 128^2).
        {"Gray1", PaletteKind::Gray, 1, {{100, 100, 100}, {200, 200, 200}, {128, 128, 128}}, {0, 1, 1}},
        {"Gray4", PaletteKind::Gray, 4, {{20, 20, 20}, {250, 250, 250}, {0, 0, 0}}, {2, 1, 0}},
        {"Windows16", PaletteKind::Windows16, 4, {{250, 5, 5}, {130, 125, 128}, {0, 0, 0}}, {10, 1, 0}},
        {"WebSafe216", PaletteKind::WebSafe216, 8, {{60, 110, 200}, {255, 255, 255}, {0, 0, 0}}, {157, 215, 0}},
        {"Default1", PaletteKind::Default, 1, {{100, 100, 100}, {200, 200, 200}, {0, 0, 0}}, {0, 1, 0}},
        // The 16 standard colours: dark grey is 7, silver 8.
        {"Default4", PaletteKind::Default, 4, {{128, 128, 128}, {190, 190, 190}, {255, 0, 0}}, {7, 8, 9}},
        // The halftone palette: #330000 is entry 11, cream 246.
        {"Default8", PaletteKind::Default, 8, {{0x33, 0, 0}, {255, 251, 240}, {255, 255, 255}}, {11, 246, 255}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Each row reduces three pixels; in Gray4, 20 lies nearest level 16 at entry 2 and 250
        // nearest white at entry 1.
        Bitmap img = picture(3, 1, {r.px[0], r.px[1], r.px[2]}), view;
        ReduceToPalette(img, r.bits, r.kind, view);
        ASSERT_EQ(img.bitsPerPixel(), r.bits);
        // The palette always has 2^bits entries, whatever the kind.
        EXPECT_EQ(img.palette().size(), size_t(1) << r.bits);
        for (int x = 0; x < 3; ++x) EXPECT_EQ(indexAt(img, x), r.expected[x]) << x;
    }
}

TEST(EditorPalette, ViewCellsAndCustomPalette) {
    Bitmap view;
    Bitmap img = picture(2, 1, {{0, 0, 0}, {255, 255, 255}});
    ReduceToPalette(img, 1, PaletteKind::Gray, view);
    // The view is a 16 x 16 grid of cells 8 pixels wide and 16 high, numbered row by row: (8, 16)
    // is column 1 of row 1, cell 17.
    ASSERT_EQ(view.width(), 128);
    ASSERT_EQ(view.height(), 256);
    EXPECT_EQ(view.pixel(0, 0), clBlack);     // frame of cell 0
    EXPECT_EQ(view.pixel(15, 15), clBlack);   // frame of cell 1 (8..15 x 0..15)
    EXPECT_EQ(view.pixel(11, 3), clWhite);    // inside cell 1: white
    EXPECT_EQ(view.pixel(16, 0), clWhite);    // cell 2 is not drawn at 1 bit
    EXPECT_EQ(paletteCellAt(11, 3), 1);
    EXPECT_EQ(paletteCellAt(127, 255), 255);
    EXPECT_EQ(paletteCellAt(8, 16), 17);

    // Editing the cells and choosing "Custome" uses the edited colours.
    paintPaletteCell(view, 0, RGB(10, 20, 30));
    paintPaletteCell(view, 1, RGB(240, 230, 220));
    EXPECT_EQ(paletteCellColor(view, 1), RGB(240, 230, 220));
    // Painting a cell changes its inside but leaves its black frame, as pixel (8, 0) of cell 1
    // shows.
    EXPECT_EQ(view.pixel(8, 0), clBlack);
    Bitmap custom = picture(2, 1, {{0, 0, 0}, {255, 255, 255}});
    // With Custome the palette is read back from the view's cells.
    ReduceToPalette(custom, 1, PaletteKind::Custome, view);
    EXPECT_EQ(custom.palette()[0], rgb(10, 20, 30));
    EXPECT_EQ(custom.palette()[1], rgb(240, 230, 220));
    EXPECT_EQ(indexAt(custom, 0), 0);
    EXPECT_EQ(indexAt(custom, 1), 1);
}

TEST(EditorPalette, PixelsArePackedMostSignificantFirst) {
    const std::vector<RgbQuad> bw = {rgb(0, 0, 0), rgb(255, 255, 255)};
    const Px k{0, 0, 0}, w{255, 255, 255};
    // White, six blacks, then two whites: the first byte is 1000 0001, 0x81, and the ninth pixel
    // alone sets the high bit of the second, 0x80.
    const Bitmap one = mapToPalette(picture(9, 1, {w, k, k, k, k, k, k, w, w}), 1, bw);
    EXPECT_EQ(one.scanLine(0)[0], 0x81);
    EXPECT_EQ(one.scanLine(0)[1], 0x80);
    // Red is entry 10 and grey entry 1, packed as 0xA1; white, entry 15, fills the high nibble of
    // the second byte and the low nibble stays 0.
    const Bitmap four = mapToPalette(picture(3, 1, {{255, 0, 0}, {128, 128, 128}, {255, 255, 255}}), 4,
                                     std::span<const RgbQuad>(windows16Palette().data(), 16));
    EXPECT_EQ(four.scanLine(0)[0], 0xA1);
    EXPECT_EQ(four.scanLine(0)[1], 0xF0);
}

TEST(EditorPalette, OrderByUseSwapsAsTheLoopSays) {
    // Counts 2, 1, 3, 3 for A, B, C, D; traced by hand through the swap loop: C, D, A, B.
    std::array<RgbQuad, 256> colors{};
    std::array<uint32_t, 256> counts{};
    colors[0] = rgb(1, 0, 0), colors[1] = rgb(2, 0, 0), colors[2] = rgb(3, 0, 0), colors[3] = rgb(4, 0, 0);
    counts[0] = 2, counts[1] = 1, counts[2] = 3, counts[3] = 3;
    orderByUse(colors, counts);
    EXPECT_EQ(colors[0], rgb(3, 0, 0));
    EXPECT_EQ(colors[1], rgb(4, 0, 0));
    EXPECT_EQ(colors[2], rgb(1, 0, 0));
    EXPECT_EQ(colors[3], rgb(2, 0, 0));
    // Counts move with their colours, so B's count of 1 ends at index 3.
    EXPECT_EQ(counts[3], 1u);
}

TEST(EditorPalette, OptimizedTakesTheMostUsedColoursFirst) {
    // 32 x 32: the top 24 rows blue, the bottom 8 yellow. The JPEG round trip moves
    // colours a little, so compare with a tolerance.
    Bitmap img(32, 32, PixelFormat::pf24bit);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) img.setPixel(x, y, y < 24 ? RGB(0, 0, 255) : RGB(255, 255, 0));
    // The list has the most used colour first and black in every entry from kOptimizedColors on.
    const auto entries = optimizedPalette(img);
    ASSERT_TRUE(entries.has_value());
    const auto near = [](RgbQuad q, int r, int g, int b) {
        return std::abs(q.r - r) <= 12 && std::abs(q.g - g) <= 12 && std::abs(q.b - b) <= 12;
    };
    EXPECT_TRUE(near((*entries)[0], 0, 0, 255));
    EXPECT_TRUE(near((*entries)[1], 255, 255, 0));
    for (int i = kOptimizedColors; i < 256; ++i) EXPECT_EQ((*entries)[i], rgb(0, 0, 0)) << i;

    Bitmap view;
    // With one bit and the optimized kind, the blue corner maps to entry 0, the list's first
    // colour.
    ReduceToPalette(img, 1, PaletteKind::Optimized, view);
    EXPECT_EQ(indexAt(img, 0), 0);
    EXPECT_EQ(img.palette()[0], (*entries)[0]);
    // An empty bitmap still yields a list, starting with black.
    EXPECT_TRUE(optimizedPalette(Bitmap())->at(0) == rgb(0, 0, 0));
}

TEST(EditorNearestColor, AgreesWithTheDirectSearch) {
    // A fixed seed keeps the palettes and colours the same on every run.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int round = 0; round < 6; ++round) {
        // Round 0 uses 2 entries, round 1 uses 16, the rest 256; round 5 overwrites every even
        // entry with a copy of an odd one to make duplicates.
        const int n = round == 0 ? 2 : round == 1 ? 16 : 256;
        std::vector<RgbQuad> pal(n);
        for (auto& e : pal) e = rgb(byte(rng), byte(rng), byte(rng));
        if (round == 5)  // duplicates and near-ties
            for (int i = 0; i < n; i += 2) pal[i] = pal[(i + 7) % n];
        NearestColorMap map(pal);
        // Per round, 4000 random colours must match the linear search nearestPaletteIndex.
        for (int k = 0; k < 4000; ++k) {
            const uint8_t r = uint8_t(byte(rng)), g = uint8_t(byte(rng)), b = uint8_t(byte(rng));
            ASSERT_EQ(map.index(r, g, b), nearestPaletteIndex(pal, r, g, b)) << int(r) << "," << int(g) << "," << int(b);
        }
    }
    // Equal distances: the lowest index wins.
    const std::vector<RgbQuad> tie = {rgb(0, 0, 0), rgb(10, 0, 0), rgb(0, 10, 0), rgb(10, 0, 0)};
    // Entries 1 and 3 are the same colour. (5, 0, 0) lies 25 from both 0 and 1 and takes 0; (9, 0,
    // 0) is equally near 1 and 3 and takes 1; (5, 5, 0) lies 50 from entries 0, 1 and 2 and takes
    // 0.
    NearestColorMap map(tie);
    EXPECT_EQ(map.index(5, 0, 0), 0);
    EXPECT_EQ(map.index(9, 0, 0), 1);
    EXPECT_EQ(map.index(5, 5, 0), 0);
}
