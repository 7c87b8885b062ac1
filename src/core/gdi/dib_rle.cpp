// RLE4 / RLE8 decoding. The stream is a list of two-byte commands: (n, c) paints n
// pixels from c; (0, 0) ends a row, (0, 1) ends the picture, (0, 2, dx, dy) moves the
// position, (0, n >= 3) is followed by n literal pixels padded to an even byte count.
#include "core/gdi/dib_rle.h"

#include <algorithm>

namespace gs::detail {

size_t decodeRle(const ByteReader& data, bool fourBits, bool topDown, Bitmap& out) {
    const int width = out.width(), height = out.height();
    uint64_t pos = 0;
    int64_t x = 0, y = 0;  // y counts rows in file order
    auto put = [&](unsigned index) {
        if (x >= 0 && x < width && y >= 0 && y < height) {
            uint8_t* row = out.scanLine(topDown ? static_cast<int>(y) : height - 1 - static_cast<int>(y));
            if (fourBits) {
                uint8_t& b = row[x >> 1];
                b = (x & 1) ? static_cast<uint8_t>((b & 0xF0) | (index & 0x0F))
                            : static_cast<uint8_t>((b & 0x0F) | ((index & 0x0F) << 4));
            } else {
                row[x] = static_cast<uint8_t>(index);
            }
        }
        ++x;
    };
    while (y < height) {
        auto count = data.u8(pos);
        auto value = data.u8(pos + 1);
        if (!count || !value) break;  // the data ran out: the picture ends here
        pos += 2;
        if (*count > 0) {
            // Pixels past the right edge are dropped; stop counting once there.
            for (unsigned i = 0; i < *count && x < width; ++i)
                put(fourBits ? ((i & 1) ? (*value & 0x0F) : (*value >> 4)) : *value);
            continue;
        }
        if (*value == 0) {  // end of row
            x = 0;
            ++y;
        } else if (*value == 1) {  // end of picture
            break;
        } else if (*value == 2) {  // delta
            auto dx = data.u8(pos);
            auto dy = data.u8(pos + 1);
            if (!dx || !dy) break;
            pos += 2;
            x += *dx;
            y += *dy;
        } else {  // literal run
            const unsigned n = *value;
            const uint64_t bytes = fourBits ? (n + 1) / 2 : n;
            auto run = data.sub(pos, bytes);
            if (!run) break;
            for (unsigned i = 0; i < n && x < width; ++i)
                put(fourBits ? ((i & 1) ? ((*run)[i / 2] & 0x0F) : ((*run)[i / 2] >> 4)) : (*run)[i]);
            pos += bytes + (bytes & 1);
        }
    }
    return static_cast<size_t>(std::min<uint64_t>(pos, data.size()));
}

}  // namespace gs::detail
