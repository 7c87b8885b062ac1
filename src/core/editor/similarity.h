#pragma once
// When two colours are similar: the one test behind the transparent colour and the fill.
#include "core/gdi/colors.h"

namespace gs {

// Whether `pixel` is similar to `reference`: each of blue, green and red differs by
// less than `similarity` (-A < c - s < A), alpha not compared. 1 takes the exact
// colour only; 255 takes every colour but one a full 255 away in some channel; 0 or
// less takes none.
constexpr bool similarColours(RgbQuad pixel, RgbQuad reference, int similarity) {
    const auto near = [similarity](uint8_t c, uint8_t s) {
        const int d = int(c) - int(s);
        return -similarity < d && d < similarity;
    };
    return near(pixel.b, reference.b) && near(pixel.g, reference.g) && near(pixel.r, reference.r);
}

}  // namespace gs
