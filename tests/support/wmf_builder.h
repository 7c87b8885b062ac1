#pragma once
// Windows metafiles built in code, for the tests and the benchmarks: sound ones and
// hostile ones that are small but cost libwmf much to draw.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/byte_writer.h"

namespace wmfbuilder {

struct Record {
    uint16_t function;
    std::vector<uint16_t> params;
};

// An optional placeable header with bounds (0, 0, right, bottom) at `inch` units per
// inch, the 18-byte header, the records and the end-of-file record.
inline std::vector<uint8_t> makeMetafile(const std::vector<Record>& records, bool placeable = true,
                                         int16_t right = 1000, int16_t bottom = 500, uint16_t inch = 1000) {
    using gs::put16;
    using gs::put32;
    std::vector<uint8_t> v;
    if (placeable) {
        put32(v, 0x9AC6CDD7);
        put16(v, 0);
        for (int16_t x : {int16_t{0}, int16_t{0}, right, bottom}) put16(v, static_cast<uint16_t>(x));
        put16(v, inch);
        put32(v, 0);
        put16(v, 0);  // checksum (not checked)
    }
    uint32_t words = 9 + 3, maxRecord = 3;
    for (const Record& r : records) {
        words += 3 + static_cast<uint32_t>(r.params.size());
        maxRecord = std::max<uint32_t>(maxRecord, 3 + static_cast<uint32_t>(r.params.size()));
    }
    put16(v, 1);
    put16(v, 9);
    put16(v, 0x0300);
    put32(v, words);
    put16(v, 4);  // objects
    put32(v, maxRecord);
    put16(v, 0);
    for (const Record& r : records) {
        put32(v, 3 + static_cast<uint32_t>(r.params.size()));
        put16(v, r.function);
        for (uint16_t p : r.params) put16(v, p);
    }
    put32(v, 3);
    put16(v, 0);
    return v;
}

// 80 bytes whose placeable bounds make a picture of 8000 x 8000 pixels (30000 units
// at 360 an inch), one rectangle in it: within the limits of any decoded picture, but
// drawing it keeps libwmf busy for seconds and hundreds of megabytes.
inline std::vector<uint8_t> hugeBoundsMetafile() {
    return makeMetafile({{0x020B, {0, 0}},              // SETWINDOWORG y, x
                         {0x020C, {30000, 30000}},      // SETWINDOWEXT y, x
                         {0x041B, {200, 200, 100, 100}}},  // RECTANGLE bottom, right, top, left
                        true, 30000, 30000, 360);
}

// About 3.5 KB for a picture of 384 x 384 pixels: a pen 400 units (150 pixels) wide
// drawn along 220 diagonals, each of which costs libwmf's gd layer a tenth of a
// second or more.
inline std::vector<uint8_t> slowMetafile() {
    std::vector<Record> r = {{0x020C, {1000, 1000}}, {0x020B, {0, 0}},
                             {0x02FA, {0, 400, 0, 0, 0}},  // CREATEPENINDIRECT solid, 400 wide
                             {0x012D, {0}}};               // SELECTOBJECT
    for (uint16_t i = 0; i < 220; ++i) {
        const uint16_t a = static_cast<uint16_t>(100 + i % 7), b = static_cast<uint16_t>(900 - i % 5);
        r.push_back({0x0325, {2, a, a, b, b}});  // POLYLINE of 2 points
    }
    return makeMetafile(r, true, 1000, 1000, 250);
}

}  // namespace wmfbuilder
