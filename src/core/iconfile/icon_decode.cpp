#include "core/iconfile/icon_decode.h"

#include <algorithm>
#include <cstdlib>
#include <exception>

#include "core/byte_reader.h"
#include "core/file_io.h"
#include "core/gdi/bitmap_file.h"
#include "core/gdi/dib_header.h"
#include "core/iconfile/icon_format.h"
#include "core/limits.h"
#include "core/pictures/png_codec.h"

namespace gs {

namespace {

// Mask from alpha for images that bring no mask of their own: alpha 0 is transparent.
// (Partly transparent pixels stay in the icon, so their alpha survives export.)
std::vector<bool> maskFromAlpha(const Bitmap& color32) {
    std::vector<bool> mask(static_cast<size_t>(color32.width()) * color32.height());
    for (int y = 0; y < color32.height(); ++y) {
        const uint8_t* row = color32.scanLine(y);
        for (int x = 0; x < color32.width(); ++x)
            mask[static_cast<size_t>(y) * color32.width() + x] = row[4 * x + 3] == 0;
    }
    return mask;
}

// True when a side the header declares fits an icon: checked before anything is
// decoded, so a small file that claims a huge picture costs nothing.
bool iconSide(int64_t side) { return side > 0 && side <= limits::kMaxIconSide; }

std::optional<IconHandle> decodePngIcon(std::span<const uint8_t> data) {
    const auto header = readPngHeader(data);
    if (!header || !iconSide(header->width) || !iconSide(header->height)) return std::nullopt;
    PngInfo info;
    auto bmp = decodePng(data, &info);
    if (!bmp) return std::nullopt;
    IconHandle icon;
    icon.width = bmp->width();
    icon.height = bmp->height();
    icon.bitCount = info.decodedBitCount();
    const bool alphaChannel = info.hasAlpha();
    if (alphaChannel) {
        icon.color = std::move(*bmp);
        icon.mask = maskFromAlpha(icon.color);
        icon.hasAlpha = hasAnyAlpha(icon.color);
    } else {
        // An opaque picture: held like a 24-bit image, with a clear mask.
        for (int y = 0; y < bmp->height(); ++y) {
            uint8_t* row = bmp->scanLine(y);
            for (int x = 0; x < bmp->width(); ++x) row[4 * x + 3] = 0;
        }
        icon.color = std::move(*bmp);
        icon.mask.assign(static_cast<size_t>(icon.width) * icon.height, false);
    }
    return icon;
}

std::optional<IconHandle> decodeDibIcon(std::span<const uint8_t> data) {
    const ByteReader r(data);
    const auto header = readDibHeader(data);
    // Icon images lead with the core header or the info header and its successors;
    // the shorter OS/2 headers a bitmap file may have are not taken.
    if (!header || (header->size != 12 && header->size < 40)) return std::nullopt;
    // The header height counts the colour rows and the mask rows.
    if (!iconSide(header->width) || !iconSide(header->height / 2)) return std::nullopt;
    const int width = static_cast<int>(header->width), height = static_cast<int>(header->height / 2);
    const int bits = header->bits;
    // Uncompressed colour rows must be there before a picture is made for them: a
    // tiny file claiming a huge image costs nothing.
    const uint32_t compression = header->compression;
    if ((compression == kBiRgb || compression == kBiBitfields) &&
        dibRowBytes(static_cast<uint64_t>(width), bits) * static_cast<uint64_t>(height - 1) > data.size())
        return std::nullopt;

    size_t consumed = 0;
    auto dib = readDib(data, height, &consumed);
    if (!dib) return std::nullopt;
    Bitmap colorImage = std::move(*dib);
    if (colorImage.width() != width || colorImage.height() != height) return std::nullopt;

    IconHandle icon;
    icon.width = width;
    icon.height = height;
    icon.bitCount = bits;
    const auto& pal = colorImage.palette();
    icon.monochrome = bits == 1 && pal.size() >= 2 && pal[0].r == 0 && pal[0].g == 0 && pal[0].b == 0 &&
                      pal[1].r == 255 && pal[1].g == 255 && pal[1].b == 255;
    icon.color = toColor32(colorImage);
    icon.hasAlpha = icon.color.pixelFormat() == PixelFormat::pf32bit && bits == 32 && hasAnyAlpha(icon.color);

    // The AND mask follows the colour rows, bottom row first. Data that ends before it
    // has no mask.
    const uint64_t maskRow = ((static_cast<uint64_t>(width) + 31) / 32) * 4;
    auto maskBytes = r.sub(consumed, maskRow * static_cast<uint64_t>(height));
    if (maskBytes) {
        icon.mask.assign(static_cast<size_t>(width) * height, false);
        for (int y = 0; y < height; ++y) {
            const auto row = maskBytes->subspan(static_cast<size_t>(height - 1 - y) * maskRow, maskRow);
            for (int x = 0; x < width; ++x)
                icon.mask[static_cast<size_t>(y) * width + x] = (row[x >> 3] >> (7 - (x & 7))) & 1;
        }
    } else if (icon.hasAlpha) {
        icon.mask = maskFromAlpha(icon.color);
    } else {
        icon.mask.assign(static_cast<size_t>(width) * height, false);
    }
    return icon;
}

}  // namespace

std::optional<IconHandle> decodeIconImage(std::span<const uint8_t> data) {
    if (data.size() < 16) return std::nullopt;
    if (hasPngSignature(data)) return decodePngIcon(data);
    return decodeDibIcon(data);
}

std::optional<IconHandle> loadIconFromBytes(std::span<const uint8_t> bytes) {
    auto dir = readIconDirectory(bytes);
    if (!dir) return std::nullopt;
    // Every image whose facts can be read, with the size and depth of its own header.
    struct Candidate {
        int width, height, bits;
        std::span<const uint8_t> data;
    };
    std::vector<Candidate> candidates;
    for (const auto& e : dir->entries) {
        auto data = entryImageBytes(bytes, e);
        if (!data) continue;
        auto facts = readImageFacts(*data);
        // Images larger than an icon can be are passed over without being decoded.
        if (!facts || !iconSide(facts->width) || !iconSide(facts->height)) continue;
        candidates.push_back({facts->width, facts->height, facts->bitCount, *data});
    }
    if (candidates.empty()) return std::nullopt;
    // The first image's size; among the images of that size the depth nearest to 32
    // bits, the earlier on a tie. Should that image not decode, the next best is taken.
    const int w = candidates.front().width, h = candidates.front().height;
    std::erase_if(candidates, [&](const Candidate& c) { return c.width != w || c.height != h; });
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return std::abs(32 - a.bits) < std::abs(32 - b.bits); });
    for (const auto& c : candidates)
        if (auto icon = decodeIconImage(c.data)) return icon;
    return std::nullopt;
}

std::optional<IconHandle> loadIconFile(const std::filesystem::path& path) {
    auto bytes = readFileBytes(path);
    if (!bytes) return std::nullopt;
    return loadIconFromBytes(*bytes);
}

}  // namespace gs
