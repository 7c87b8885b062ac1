// The similarity of two colours, shared by the transparent colour and the fill.
#include <gtest/gtest.h>

#include "core/editor/similarity.h"

namespace gs {
namespace {

TEST(Similarity, EachChannelStrictlyWithinOnBothSides) {
    struct Case {
        RgbQuad pixel, reference;  // b, g, r, alpha
        int similarity;
        bool similar;
    };
    const Case cases[] = {
        {{100, 100, 100, 0}, {100, 100, 100, 0}, 1, true},    // 1: the exact colour
        {{101, 100, 100, 0}, {100, 100, 100, 0}, 1, false},   // blue one above
        {{100, 99, 100, 0}, {100, 100, 100, 0}, 1, false},    // green one below
        {{100, 100, 101, 0}, {100, 100, 100, 0}, 1, false},   // red one above
        {{99, 101, 100, 0}, {100, 100, 100, 0}, 2, true},     // one either way
        {{100, 100, 98, 0}, {100, 100, 100, 0}, 2, false},    // two below is not less than 2
        {{109, 91, 100, 0}, {100, 100, 100, 0}, 10, true},
        {{100, 110, 100, 0}, {100, 100, 100, 0}, 10, false},  // 10 apart in green
        {{0, 255, 1, 0}, {254, 1, 255, 0}, 255, true},        // 254 apart in every channel
        {{0, 0, 255, 0}, {0, 0, 0, 0}, 255, false},           // a full 255 apart in red
        {{255, 0, 0, 0}, {0, 0, 0, 0}, 255, false},           // ... in blue
        {{7, 8, 9, 0}, {7, 8, 9, 255}, 1, true},              // alpha is not compared
        {{7, 8, 9, 0}, {7, 8, 9, 0}, 0, false},               // 0 takes nothing
    };
    for (const Case& c : cases) {
        EXPECT_EQ(similarColours(c.pixel, c.reference, c.similarity), c.similar)
            << c.similarity << ": " << int(c.pixel.b) << "," << int(c.pixel.g) << "," << int(c.pixel.r) << " against "
            << int(c.reference.b) << "," << int(c.reference.g) << "," << int(c.reference.r);
        // The test is symmetric: which colour is the reference does not matter.
        EXPECT_EQ(similarColours(c.reference, c.pixel, c.similarity), c.similar);
    }
}

}  // namespace
}  // namespace gs
