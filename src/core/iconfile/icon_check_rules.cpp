/*
 * Holds the rules the inspector applies to each image and to each set. checkImage compares an
 * image's directory entry with the header its data starts with, stores that header in the
 * CheckedImage, and passes PNG data to checkPng and bitmap data to checkDibHeader and
 * checkDibPixels. checkSet later considers only images with a stored header when it looks for
 * duplicates, squareness, the expected size lists and entry order. pngEnd follows PNG chunks to
 * find where the image really ends.
 */
#include "core/iconfile/icon_check_rules.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <tuple>

#include "core/byte_reader.h"
#include "core/iconfile/icon_pixels.h"
#include "core/limits.h"

namespace gs {

namespace {

// PNG colour type 6: red, green, blue and alpha.
constexpr int kPngColorRgba = 6;

uint32_t be32(std::span<const uint8_t> b, size_t at) {
    return (uint32_t{b[at]} << 24) | (uint32_t{b[at + 1]} << 16) | (uint32_t{b[at + 2]} << 8) | b[at + 3];
}

// Below 8 bits the expected count is 1 << bits (4 bits give 16). From 8 bits on it is 0, since 256
// does not fit the entry's byte. PNG images are checked as 32 bits, so they expect 0.
int expectedColorCount(int bits) { return bits > 0 && bits < 8 ? 1 << bits : 0; }

bool acceptedDepth(int bits) { return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32; }

// The bitmap header's own fields.
void checkDibHeader(const CheckedImage& image, FindingList& out) {
    const BitmapInfoHeader& h = image.head->dib;
    const size_t at = image.position;
    if (h.biSize != kBitmapInfoHeaderSize) out.add(Check::DibHeaderSize, at, h.biSize);
    if (h.biPlanes != 1) out.add(Check::DibPlanes, at, h.biPlanes);
    if (!acceptedDepth(h.biBitCount)) out.add(Check::DibDepth, at, h.biBitCount);
    // Bit fields are tested first, so compression 3 draws only the DibBitfields warning and never
    // DibCompression.
    if (h.biCompression == kBiBitfields) out.add(Check::DibBitfields, at);
    else if (h.biCompression != kBiRgb) out.add(Check::DibCompression, at, h.biCompression);
    // Only indexed depths have a colour table. Example at 4 bits, where full is 16: biClrUsed 20
    // gives DibColorsUsed (20, 16), 10 gives DibPaletteShort (10, 16), and 0 means the full table
    // and gives neither.
    if (h.biBitCount <= 8 && acceptedDepth(h.biBitCount)) {
        const uint32_t full = 1u << h.biBitCount;
        if (h.biClrUsed > full) out.add(Check::DibColorsUsed, at, h.biClrUsed, full);
        else if (h.biClrUsed != 0 && h.biClrUsed < full) out.add(Check::DibPaletteShort, at, h.biClrUsed, full);
    }
    if (h.biXPelsPerMeter != 0 || h.biYPelsPerMeter != 0)
        out.add(Check::DibResolution, at, h.biXPelsPerMeter, h.biYPelsPerMeter);
}

// The pixels of an uncompressed bitmap, and whether its data holds what its header asks.
void checkDibPixels(const CheckedImage& image, std::span<const uint8_t> data, FindingList& out) {
    const auto layout = dibIconLayout(image.head->dib);
    // Without a layout there are no pixels to read; only the header findings above describe the
    // image.
    if (!layout) return;
    const size_t at = image.position;
    // Short and long are measured against the end the layout computes for the pixels and the mask.
    if (data.size() < layout->end) {
        out.add(Check::ImageShort, at, static_cast<int64_t>(data.size()), static_cast<int64_t>(layout->end));
    } else if (data.size() > layout->end) {
        out.add(Check::ImageLong, at, static_cast<int64_t>(data.size()), static_cast<int64_t>(layout->end));
    }
    const auto pixels = scanDibPixels(data, *layout);
    if (!pixels) return;
    // A 64-bit product, so width times height cannot overflow before it is compared with
    // alphaZero.
    const uint64_t all = uint64_t(layout->width) * uint64_t(layout->height);
    if (pixels->indexBeyond > 0)
        out.add(Check::PaletteIndex, at, static_cast<int64_t>(pixels->indexBeyond), layout->paletteCount);
    // Only an indexed bitmap has a table whose fourth byte can be tested.
    if (layout->bits <= 8 && pixels->paletteAlpha > 0) out.add(Check::PaletteAlpha, at, pixels->paletteAlpha);
    const bool alpha = realAlpha(*layout, *pixels);
    // Under real alpha the mask is not drawn: what lies under it does not show.
    if (!alpha && pixels->maskedNotBlack > 0)
        out.add(Check::MaskedNotBlack, at, static_cast<int64_t>(pixels->maskedNotBlack));
    // Every pixel's alpha is 0.
    if (layout->bits == 32 && pixels->alphaZero == all) out.add(Check::AlphaZero, at);
    // The two mask findings exclude each other. If nothing is masked while alpha has transparent
    // pixels, the finding is MaskEmpty; otherwise, pixels where mask and alpha disagree give
    // MaskAlpha.
    if (alpha && pixels->hasMask && pixels->masked == 0 && pixels->alphaZero > 0) {
        out.add(Check::MaskEmpty, at, static_cast<int64_t>(pixels->alphaZero));
    } else if (alpha && pixels->hasMask && pixels->maskAlpha > 0) {
        out.add(Check::MaskAlpha, at, static_cast<int64_t>(pixels->maskAlpha));
    }
}

void checkPng(const CheckedImage& image, std::span<const uint8_t> data, FindingList& out) {
    const PngInfo& p = image.head->ihdr;
    // found holds the bit depth and expected holds the colour type, as the check's text reads
    // them.
    if (p.bitDepth != 8 || p.colorType != kPngColorRgba) out.add(Check::PngFormat, image.position, p.bitDepth, p.colorType);
    const auto end = pngEnd(data);
    if (!end) {
        // Chunks that cannot be followed to IEND make the data short; expected is 0 because no end
        // is known.
        out.add(Check::ImageShort, image.position, static_cast<int64_t>(data.size()), 0);
    } else if (*end < data.size()) {
        out.add(Check::ImageLong, image.position, static_cast<int64_t>(data.size()), static_cast<int64_t>(*end));
    }
}

}  // namespace

std::optional<uint64_t> pngEnd(std::span<const uint8_t> data) {
    // The walk starts past the signature. Each chunk is a 4-byte big-endian length, a 4-byte type,
    // the data and a 4-byte CRC, hence the 12. Example: an IHDR of length 13 right after the
    // 8-byte signature gives next = 8 + 12 + 13 = 33.
    uint64_t at = sizeof kPngSignature;
    const ByteReader r(data);
    for (;;) {
        const auto chunk = r.sub(at, 8);
        if (!chunk) return std::nullopt;
        const uint64_t next = at + 12 + uint64_t{be32(*chunk, 0)};
        // A chunk running past the data makes the end unknown. next grows by at least 12 each
        // pass, so the walk always ends.
        if (next > data.size()) return std::nullopt;
        // The end lies just after IEND's CRC; bytes beyond it become ImageLong in checkPng.
        if (std::memcmp(chunk->data() + 4, "IEND", 4) == 0) return next;
        at = next;
    }
}

void checkImage(CheckedImage& image, std::span<const uint8_t> data, bool cursor, FindingList& out) {
    const size_t at = image.position;
    const IconDirEntry& e = image.entry;
    if (e.reserved != 0) out.add(Check::EntryReserved, at, e.reserved);
    // Cursor entries hold the hotspot in the planes and bit count fields, so those fields are not
    // checked for cursors.
    if (!cursor && e.planes > 1) out.add(Check::EntryPlanes, at, e.planes);
    image.head = readImageHead(data);
    if (!image.head) {
        out.add(Check::ImageUnreadable, at, static_cast<int64_t>(data.size()));
        return;
    }
    const bool png = image.head->png;
    // A bitmap needs a width of at least 1 and a height of at least 2, so the halved height is at
    // least 1. Otherwise the head is dropped, so width() falls back to the entry and the set
    // checks skip the image.
    if (!png && (image.head->dib.biWidth < 1 || image.head->dib.biHeight < 2)) {
        out.add(Check::ImageUnreadable, at, static_cast<int64_t>(data.size()));
        image.head.reset();
        return;
    }
    const int64_t width = image.width(), height = image.height();
    const int bits = image.bitCount();
    // Beyond the limit, the entry's byte cannot say the size, so width and height are not
    // compared.
    if (width > limits::kMaxIconSide || height > limits::kMaxIconSide) {
        out.add(Check::ImageTooLarge, at, std::max(width, height));
    } else {
        if (image.entryWidth() != width) out.add(Check::EntryWidth, at, image.entryWidth(), width);
        if (image.entryHeight() != height) out.add(Check::EntryHeight, at, image.entryHeight(), height);
    }
    if (!cursor && e.bitCount != bits) out.add(Check::EntryDepth, at, e.bitCount, bits);
    // A colour count of 0 is always accepted.
    if (e.colorCount != 0 && e.colorCount != expectedColorCount(png ? 32 : bits))
        out.add(Check::EntryColors, at, e.colorCount, expectedColorCount(png ? 32 : bits));
    if (png) {
        checkPng(image, data, out);
    } else {
        checkDibHeader(image, out);
        checkDibPixels(image, data, out);
    }
}

// Orders by smaller width, then smaller height, then the deeper image first: 32x32 at 32 bits
// stands before 32x32 at 8 bits.
bool standsBefore(const CheckedImage& a, const CheckedImage& b) {
    return std::make_tuple(a.width(), a.height(), -a.bitCount()) < std::make_tuple(b.width(), b.height(), -b.bitCount());
}

void checkSet(const std::vector<CheckedImage>& images, const std::vector<SetImage>& members, bool cursor,
              FindingList& out) {
    // Duplicates, among the images whose data is there.
    for (size_t i = 0; i < members.size(); ++i) {
        // Each readable image is compared only with earlier members of the same width, height and
        // depth. Only the first match is told: DuplicateImage when the bytes are equal,
        // DuplicateSize otherwise.
        const CheckedImage& a = images[members[i].position];
        if (!a.head) continue;
        for (size_t j = 0; j < i; ++j) {
            const CheckedImage& b = images[members[j].position];
            if (!b.head || a.width() != b.width() || a.height() != b.height() || a.bitCount() != b.bitCount()) continue;
            const bool same = std::ranges::equal(members[i].data, members[j].data);
            out.add(same ? Check::DuplicateImage : Check::DuplicateSize, a.position, 0, 0, b.position);
            break;
        }
    }
    std::set<int64_t> squares;
    bool readable = false;
    for (const CheckedImage& image : images) {
        if (!image.head) continue;
        readable = true;
        if (image.width() != image.height()) out.add(Check::NotSquare, image.position, image.width(), image.height());
        else squares.insert(image.width());
        if (cursor) continue;
        if (image.width() == 256 && !image.head->png) out.add(Check::Bitmap256, image.position, static_cast<int64_t>(image.size));
        if (image.head->png && image.width() <= 48) out.add(Check::PngSmall, image.position, image.width());
    }
    // With no readable image, or for a cursor, no size-list findings are made.
    if (!readable || cursor) return;
    if (!squares.count(256)) out.add(Check::No256);
    Finding minimum, windows;
    // 256 is left out here because No256 already tells it.
    for (int size : kWindowsMinimumSizes)
        if (size != 256 && !squares.count(size)) minimum.sizes.push_back(size);
    for (int size : kWindowsAllSizes)
        if (!squares.count(size)) windows.sizes.push_back(size);
    if (!minimum.sizes.empty()) {
        // add builds the finding from the check's facts, and the sizes are then attached to that
        // last entry.
        out.add(Check::MissingMinimum);
        out.findings.back().sizes = std::move(minimum.sizes);
    }
    if (!windows.sizes.empty()) {
        out.add(Check::MissingWindows);
        out.findings.back().sizes = std::move(windows.sizes);
    }
    // The order, among the images that can be placed.
    const CheckedImage* previous = nullptr;
    for (const CheckedImage& image : images) {
        if (!image.head) continue;
        // Only the first image out of order is told; images without a head are passed over and
        // never become previous.
        if (previous && standsBefore(image, *previous)) {
            out.add(Check::EntryOrder, image.position);
            break;
        }
        previous = &image;
    }
}

}  // namespace gs
