/*
 * Makes file-manager thumbnails. largestIconPicture first checks the file's first bytes with
 * headerKind. It then opens the source as a SplitFile with every image listed, ranks the images
 * that describe themselves by area and then depth, and decodes them in that order until one gives
 * a picture. scaleToSide fits that picture to the side asked for, weighting colours by alpha when
 * it shrinks. writeIconThumbnail checks the side, encodes the result as PNG and replaces the
 * target atomically.
 */
#include "core/iconfile/thumbnail.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "core/editor/resample.h"
#include "core/file_io.h"
#include "core/iconfile/icon_decode.h"
#include "core/iconfile/icon_format.h"
#include "core/iconfile/import_export.h"
#include "core/iconfile/split.h"
#include "core/pictures/png_codec.h"

namespace gs {

namespace {

// The first bytes of a file; empty when it cannot be read.
std::vector<uint8_t> fileHead(const std::filesystem::path& path, size_t n) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> head(n);
    in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(n));
    // A short read leaves the stream failed, so the head is cut to what gcount reports. Asking for
    // n bytes of a 4-byte file gives those 4 bytes, and headerKind then judges that shorter head.
    head.resize(in ? n : static_cast<size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    return head;
}

// One image whose entry could be read: its index in images(), its area with a stored side of 0
// read as 256, and its bit count for breaking ties.
struct Candidate {
    size_t index = 0;
    int64_t pixels = 0;
    int bitCount = 0;
};

// Colour times alpha / 255, rounded, and back.
void premultiply(Bitmap& b) {
    // Rounds to nearest by adding 127 before dividing: colour 200 at alpha 128 gives
    // (25600+127)/255 = 100.
    for (int y = 0; y < b.height(); ++y) {
        uint8_t* p = b.scanLine(y);
        for (int x = 0; x < b.width(); ++x, p += 4)
            for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>((p[c] * p[3] + 127) / 255);
    }
}

void unpremultiply(Bitmap& b) {
    for (int y = 0; y < b.height(); ++y) {
        uint8_t* p = b.scanLine(y);
        for (int x = 0; x < b.width(); ++x, p += 4) {
            const int a = p[3];
            // Alpha 0 leaves black, and the min caps an averaged colour above its alpha at 255.
            // For example, 100 at alpha 128 gives (25500+64)/128 = 199.
            for (int c = 0; c < 3; ++c) p[c] = a == 0 ? 0 : static_cast<uint8_t>(std::min(255, (p[c] * 255 + a / 2) / a));
        }
    }
}

}  // namespace

Result<std::optional<Bitmap>> largestIconPicture(const std::filesystem::path& path) {
    // A head that names no kind answers "no picture" rather than a failure, and the file is read
    // no further.
    if (!headerKind(fileHead(path, kIconFileHeaderSize))) return std::optional<Bitmap>{};
    // Only the directories and the first bytes of each image are read to choose; then
    // only the chosen image's data.
    const auto opened = SplitFile::open(path, ImageLimit::All);
    if (!opened) {
        // A file that is no source of icons holds none; one that fails to be read says why.
        if (opened.failure().fault == Fault::NoIcon) return std::optional<Bitmap>{};
        return opened.failure();
    }
    SplitFile& file = **opened;
    SplitFile* const source = &file;
    const auto side = [](uint8_t stored) { return stored == 0 ? 256 : int{stored}; };
    std::vector<Candidate> candidates;
    for (size_t i = 0; i < source->images().size(); ++i)
        if (const auto& entry = source->images()[i].entry)
            candidates.push_back({i, int64_t{side(entry->width)} * side(entry->height), entry->bitCount});
    // stable_sort keeps directory order among equal area and depth, so the first such image wins.
    // A 256x256 entry stored as 0 counts 65536 pixels and comes before a 48x48 entry at 2304.
    std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        return a.pixels != b.pixels ? a.pixels > b.pixels : a.bitCount > b.bitCount;
    });
    for (const Candidate& c : candidates) {
        const auto data = source->data(source->images()[c.index]);
        // A read failure ends the search with that failure instead of trying the next candidate.
        if (!data) return data.failure();
        const auto icon = decodeIconImage(*data);
        if (!icon || !icon->valid()) continue;
        Bitmap picture = iconToRgba(*icon, 32);
        if (picture.empty()) continue;
        // Each mask bit is found by the icon's own width. Pixels past the end of the mask stay
        // opaque.
        if (!icon->hasAlpha)  // no alpha of its own (an old 32-bit image too): the mask alone decides
            for (int y = 0; y < picture.height(); ++y) {
                uint8_t* row = picture.scanLine(y);
                for (int x = 0; x < picture.width(); ++x) {
                    const size_t i = static_cast<size_t>(y) * static_cast<size_t>(icon->width) + static_cast<size_t>(x);
                    row[4 * x + 3] = i < icon->mask.size() && icon->mask[i] ? 0 : 255;
                }
            }
        return std::optional<Bitmap>(std::move(picture));
    }
    return std::optional<Bitmap>{};
}

Bitmap scaleToSide(const Bitmap& picture, int side) {
    const int w = picture.width(), h = picture.height();
    if (w < 1 || h < 1 || side < 1) return {};
    const int64_t longer = std::max(w, h);
    // Sides are rounded to nearest. A 48x32 picture at side 16 gives 16 and (512+24)/48 = 11. The
    // max keeps a thin side from vanishing: 256x1 at 16 rounds to 0 and becomes 1.
    const int tw = static_cast<int>(std::max<int64_t>(1, (int64_t{w} * side + longer / 2) / longer));
    const int th = static_cast<int>(std::max<int64_t>(1, (int64_t{h} * side + longer / 2) / longer));
    if (tw == w && th == h) return picture;
    // When neither side shrinks, the picture goes straight to resample without weighting.
    if (tw >= w && th >= h) return resample(picture, tw, th, ResampleMode::Average);  // repeats pixels
    // Premultiplying first keeps the colours of transparent pixels out of the averages.
    // unpremultiply then returns the result to straight alpha.
    Bitmap weighted = picture;
    premultiply(weighted);
    Bitmap out = resample(weighted, tw, th, ResampleMode::Average);
    unpremultiply(out);
    return out;
}

Status writeIconThumbnail(const std::filesystem::path& path, const std::filesystem::path& target, int side) {
    // The side is checked before the source is read at all.
    if (side < 1 || side > kMaxThumbnailSide)
        return Failure(Fault::SizeOutOfRange, Format::Thumbnail).withCount(side, kMaxThumbnailSide);
    const auto picture = largestIconPicture(path);
    if (!picture) return picture.failure();
    if (!*picture) return Failure(Fault::NoIcon, Format::Unknown, path).withCount(1);
    const Bitmap scaled = scaleToSide(**picture, side);
    const std::vector<uint8_t> png = encodePng(scaled, PngCompression::Fast);
    // An empty encoding means the PNG could not be made, so nothing is written.
    if (png.empty()) return Failure(Fault::CannotEncode, Format::Thumbnail, target);
    return writeFileAtomic(target, png);
}

}  // namespace gs
