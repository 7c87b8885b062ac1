#pragma once
// Small builders for the editor tests: pictures and masks from lists of values.
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "core/editor/mask.h"
#include "core/gdi/bitmap.h"

namespace editortest {

struct Px {
    int r = 0, g = 0, b = 0, a = 255;
};

// A width x height picture at 24 or 32 bits, pixels row by row.
inline gs::Bitmap picture(int w, int h, std::initializer_list<Px> pixels, bool with32 = false) {
    gs::Bitmap bmp(w, h, with32 ? gs::PixelFormat::pf32bit : gs::PixelFormat::pf24bit);
    const int step = with32 ? 4 : 3;
    int i = 0;
    for (const Px& p : pixels) {
        uint8_t* q = bmp.scanLine(i / w) + step * (i % w);
        q[0] = uint8_t(p.b);
        q[1] = uint8_t(p.g);
        q[2] = uint8_t(p.r);
        if (with32) q[3] = uint8_t(p.a);
        ++i;
    }
    return bmp;
}

inline gs::Bitmap mask(int w, int h, std::initializer_list<int> values) {
    gs::Bitmap m = gs::newMask(w, h);
    int i = 0;
    for (int v : values) {
        m.scanLine(i / w)[i % w] = uint8_t(v);
        ++i;
    }
    return m;
}

inline std::vector<int> bytes(const gs::Bitmap& m) {
    std::vector<int> v;
    for (int y = 0; y < m.height(); ++y)
        for (int x = 0; x < m.width(); ++x) v.push_back(m.scanLine(y)[x]);
    return v;
}

// The pixel at (x, y) of a 24- or 32-bit picture as r, g, b, a (a = 255 at 24 bits).
inline std::vector<int> at(const gs::Bitmap& bmp, int x, int y) {
    const int step = bmp.bitsPerPixel() / 8;
    const uint8_t* p = bmp.scanLine(y) + step * x;
    return {p[2], p[1], p[0], step == 4 ? p[3] : 255};
}

}  // namespace editortest
