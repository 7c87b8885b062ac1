/*
 * Builds a complete .icns file from seven square 32-bit bitmaps, one for each side of kIcnsSides.
 * kEntries drives both steps. For each entry, payload encodes the bitmap of its side as three
 * packed colour channels, a raw alpha mask or PNG data. icnsFileOf then writes a table of contents
 * listing every entry's type and length, followed by the entries themselves in the same order, all
 * inside an 'icns' header whose length covers the whole file. Every length is big-endian and
 * counts its own 8-byte type-and-length header.
 */
#include "core/iconfile/icns.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "core/pictures/png_codec.h"

namespace gs {

namespace {

using Type = std::array<char, 4>;

// The entries, in the order they are written, and the side each holds.
struct Entry {
    Type type;
    int side;
    // Rgb entries hold the packed red, green and blue channels one after another. Mask entries
    // hold the alpha channel unpacked, one byte a pixel. Png entries hold the whole picture
    // encoded.
    enum Kind { Rgb, Mask, Png } kind;
};
// Sides 256 and 512 each appear under two types, so those bitmaps are encoded twice; twelve
// entries in all.
constexpr Entry kEntries[] = {
    {{'i', 's', '3', '2'}, 16, Entry::Rgb},   {{'s', '8', 'm', 'k'}, 16, Entry::Mask},
    {{'i', 'l', '3', '2'}, 32, Entry::Rgb},   {{'l', '8', 'm', 'k'}, 32, Entry::Mask},
    {{'i', 'c', '1', '1'}, 32, Entry::Png},   {{'i', 'c', '1', '2'}, 64, Entry::Png},
    {{'i', 'c', '0', '7'}, 128, Entry::Png},  {{'i', 'c', '1', '3'}, 256, Entry::Png},
    {{'i', 'c', '0', '8'}, 256, Entry::Png},  {{'i', 'c', '1', '4'}, 512, Entry::Png},
    {{'i', 'c', '0', '9'}, 512, Entry::Png},  {{'i', 'c', '1', '0'}, 1024, Entry::Png},
};

void putType(std::vector<uint8_t>& out, const Type& t) { out.insert(out.end(), t.begin(), t.end()); }

void putBig32(std::vector<uint8_t>& out, uint32_t v) {
    // Most significant byte first, so 104 is written as 0, 0, 0, 104.
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

// One channel of a picture (0 red, 1 green, 2 blue, 3 alpha), row by row.
std::vector<uint8_t> channel(const Bitmap& b, int c) {
    // A pf32bit bitmap holds blue, green, red, alpha.
    static constexpr int kOffset[] = {2, 1, 0, 3};
    std::vector<uint8_t> out;
    out.reserve(static_cast<size_t>(b.width()) * static_cast<size_t>(b.height()));
    for (int y = 0; y < b.height(); ++y) {
        const uint8_t* row = b.scanLine(y);
        // kOffset turns the channel asked for into its byte within the 4-byte pixel; red (c 0) is
        // byte 2.
        for (int x = 0; x < b.width(); ++x) out.push_back(row[4 * x + kOffset[c]]);
    }
    return out;
}

std::vector<uint8_t> payload(const Entry& e, const Bitmap& b) {
    switch (e.kind) {
        case Entry::Rgb: {
            std::vector<uint8_t> out;
            for (int c = 0; c < 3; ++c) {
                // Each channel is packed on its own, so a run never crosses from red into green.
                const std::vector<uint8_t> packed = icnsPackChannel(channel(b, c));
                out.insert(out.end(), packed.begin(), packed.end());
            }
            return out;
        }
        case Entry::Mask: return channel(b, 3);
        case Entry::Png: return encodePng(b, PngCompression::Fast);
    }
    return {};
}

}  // namespace

std::vector<uint8_t> icnsPackChannel(const std::vector<uint8_t>& in) {
    std::vector<uint8_t> out;
    size_t i = 0;
    while (i < in.size()) {
        size_t run = 1;
        while (i + run < in.size() && run < 130 && in[i + run] == in[i]) ++run;
        if (run >= 3) {
            // Example: {7, 7, 7, 7, 1, 2} starts with a run of 4, written as 129, 7; the rest, 1,
            // 2, goes out as the literal block 1, 1, 2.
            out.push_back(static_cast<uint8_t>(run + 125));
            out.push_back(in[i]);
            i += run;
            continue;
        }
        // Bytes as they are, up to the next run of three or 128 bytes.
        size_t n = 0;
        // n is at least 1 here, because a triple starting at i would already have been taken as a
        // run; the block stops just before a triple so the next pass packs it.
        while (i + n < in.size() && n < 128) {
            if (i + n + 2 < in.size() && in[i + n] == in[i + n + 1] && in[i + n] == in[i + n + 2]) break;
            ++n;
        }
        // n - 1 lies from 0 to 127, so a reader can tell it from a run byte.
        out.push_back(static_cast<uint8_t>(n - 1));
        out.insert(out.end(), in.begin() + static_cast<std::ptrdiff_t>(i), in.begin() + static_cast<std::ptrdiff_t>(i + n));
        i += n;
    }
    return out;
}

Result<std::vector<uint8_t>> icnsFileOf(const std::vector<Bitmap>& pictures) {
    // The picture is found by the side's index in kIcnsSides (side 64 is pictures[2]). A wrong
    // size or format is rejected, since channel reads four bytes a pixel.
    const auto pictureOf = [&](int side) -> const Bitmap* {
        const auto* at = std::find(std::begin(kIcnsSides), std::end(kIcnsSides), side);
        const size_t i = static_cast<size_t>(at - std::begin(kIcnsSides));
        if (i >= pictures.size()) return nullptr;
        const Bitmap& b = pictures[i];
        if (b.width() != side || b.height() != side || b.pixelFormat() != PixelFormat::pf32bit) return nullptr;
        return &b;
    };
    std::vector<std::vector<uint8_t>> payloads;
    for (const Entry& e : kEntries) {
        const Bitmap* b = pictureOf(e.side);
        // The first entry without a usable picture fails the whole file and names that side.
        if (!b) return Failure(Fault::ImageCannotBeMade, Format::Icns).withCount(e.side);
        payloads.push_back(payload(e, *b));
    }
    std::vector<uint8_t> body;
    putType(body, {'T', 'O', 'C', ' '});
    // The table's length: 8 for its own header plus 8 for each of the twelve entries, 104.
    putBig32(body, static_cast<uint32_t>(8 + 8 * std::size(kEntries)));
    for (size_t i = 0; i < std::size(kEntries); ++i) {
        putType(body, kEntries[i].type);
        // This is the same length the entry's own header gets below, so the table and the blocks
        // agree.
        putBig32(body, static_cast<uint32_t>(8 + payloads[i].size()));
    }
    for (size_t i = 0; i < std::size(kEntries); ++i) {
        putType(body, kEntries[i].type);
        putBig32(body, static_cast<uint32_t>(8 + payloads[i].size()));
        body.insert(body.end(), payloads[i].begin(), payloads[i].end());
    }
    std::vector<uint8_t> file;
    putType(file, {'i', 'c', 'n', 's'});
    // The length counts the 8-byte 'icns' header as well.
    putBig32(file, static_cast<uint32_t>(8 + body.size()));
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

}  // namespace gs
