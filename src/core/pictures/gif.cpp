#include "core/pictures/gif.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "core/byte_reader.h"
#include "core/codec_libraries.h"
#include "core/file_io.h"
#include "core/limits.h"

namespace gs {

namespace {

struct MemSource {
    std::span<const uint8_t> data;
    size_t pos = 0;
};

int readFromMemory(GifFileType* gif, GifByteType* out, int n) {
    auto* src = static_cast<MemSource*>(gif->UserData);
    if (n <= 0) return 0;
    const size_t take = std::min(static_cast<size_t>(n), src->data.size() - src->pos);
    if (take == 0) return 0;
    std::memcpy(out, src->data.subspan(src->pos, take).data(), take);
    src->pos += take;
    return static_cast<int>(take);
}

struct GifCloser {
    const GifLibrary* lib;
    void operator()(GifFileType* gif) const {
        int error = 0;
        lib->DGifCloseFile(gif, &error);
    }
};
using GifPtr = std::unique_ptr<GifFileType, GifCloser>;

bool withinLimits(uint64_t w, uint64_t h) {
    return w > 0 && h > 0 && w <= static_cast<uint64_t>(limits::kMaxPictureSide) &&
           h <= static_cast<uint64_t>(limits::kMaxPictureSide) && w * h <= limits::kMaxPicturePixels;
}

// The first `rows` rows of an image, in picture order, into `raster` (`w` bytes a
// row). An interlaced image arrives in four passes, so all its rows are read; a
// plain one stops after the rows asked for. The data that remains is skipped by
// the caller.
bool readRaster(const GifLibrary& lib, GifFileType* gif, int w, int h, int rows, bool interlaced, std::vector<uint8_t>& raster) {
    if (interlaced) rows = h;
    raster.assign(static_cast<size_t>(w) * static_cast<size_t>(rows), 0);
    const std::span<uint8_t> all(raster);
    auto row = [&](int y) { return all.subspan(static_cast<size_t>(y) * static_cast<size_t>(w), w).data(); };
    if (!interlaced) {
        for (int y = 0; y < rows; ++y)
            if (lib.DGifGetLine(gif, row(y), w) != GIF_OK) return false;
        return true;
    }
    static constexpr int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (int y = kStart[pass]; y < h; y += kStep[pass])
            if (lib.DGifGetLine(gif, row(y), w) != GIF_OK) return false;
    return true;
}

// Reads past the rest of an image's compressed data without decoding it.
bool skipImageData(const GifLibrary& lib, GifFileType* gif, bool started) {
    GifByteType* block = nullptr;
    if (!started) {
        int codeSize = 0;
        if (lib.DGifGetCode(gif, &codeSize, &block) != GIF_OK) return false;
    } else if (lib.DGifGetCodeNext(gif, &block) != GIF_OK) {
        return false;
    }
    while (block)
        if (lib.DGifGetCodeNext(gif, &block) != GIF_OK) return false;
    return true;
}

// The graphic control of the next image: disposal and transparent index.
struct Control {
    int disposal = DISPOSAL_UNSPECIFIED;
    int transparent = NO_TRANSPARENT_COLOR;
};

bool readExtension(const GifLibrary& lib, GifFileType* gif, Control& next) {
    int code = 0;
    GifByteType* block = nullptr;
    if (lib.DGifGetExtension(gif, &code, &block) != GIF_OK) return false;
    if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4) {
        GraphicsControlBlock gcb{};
        if (lib.DGifExtensionToGCB(block[0], block + 1, &gcb) == GIF_OK) {
            next.disposal = gcb.DisposalMode;
            next.transparent = gcb.TransparentColor;
        }
    }
    while (block) {
        if (lib.DGifGetExtensionNext(gif, &block) != GIF_OK) return false;
    }
    return true;
}

// The colours of an image's map, opaque; entries it lacks stay black.
void takeColors(const ColorMapObject* map, std::array<RgbQuad, 256>& colors) {
    colors.fill(RgbQuad{0, 0, 0, 255});
    if (!map || !map->Colors) return;
    const int n = std::min(map->ColorCount, 256);
    for (int i = 0; i < n; ++i) {
        const GifColorType c = map->Colors[i];
        colors[static_cast<size_t>(i)] = {c.Blue, c.Green, c.Red, 255};
    }
}

GifFrames::Disposal disposalOf(int mode) {
    if (mode == DISPOSE_BACKGROUND) return GifFrames::Disposal::background;
    if (mode == DISPOSE_PREVIOUS) return GifFrames::Disposal::previous;
    return GifFrames::Disposal::keep;
}

// The sub-blocks from `at` up to their terminator; false when they run past the end.
bool skipSubBlocks(const ByteReader& r, uint64_t& at) {
    for (;;) {
        const auto n = r.u8(at);
        if (!n) return false;
        at += 1 + uint64_t{*n};
        if (*n == 0) return true;
    }
}

}  // namespace

int countGifImages(std::span<const uint8_t> bytes) {
    const ByteReader r(bytes);
    const auto flags = r.u8(10);
    if (!flags || !r.contains(0, 13)) return 0;
    uint64_t at = 13 + ((*flags & 0x80) ? 3u << ((*flags & 7) + 1) : 0u);
    int images = 0;
    for (;;) {
        const auto kind = r.u8(at);
        if (!kind || *kind == 0x3B) return images;
        if (*kind == 0x21) {  // an extension: its label, then sub-blocks
            at += 2;
        } else if (*kind == 0x2C) {  // an image: descriptor, local map, code size, sub-blocks
            const auto local = r.u8(at + 9);
            if (!local) return images;
            at += 10 + ((*local & 0x80) ? 3u << ((*local & 7) + 1) : 0u) + 1;
        } else {
            return images;
        }
        if (!skipSubBlocks(r, at)) return images;
        if (*kind == 0x2C && images < INT32_MAX) ++images;
    }
}

Result<GifFrames> decodeGif(std::span<const uint8_t> bytes, const GifLimits& limits) {
    MemSource src{bytes, 0};
    int error = 0;
    const auto library = gifLibrary();
    if (!library) return library.failure();
    const GifLibrary& lib = **library;
    GifPtr gif(lib.DGifOpen(&src, readFromMemory, &error), GifCloser{&lib});
    if (!gif) return Failure(Fault::NotAPicture, Format::Gif);
    if (!withinLimits(static_cast<uint64_t>(gif->SWidth), static_cast<uint64_t>(gif->SHeight))) return Failure(Fault::NotAPicture, Format::Gif);
    GifFrames out(gif->SWidth, gif->SHeight);
    out.limits = limits;

    uint64_t budget = limits.maxDecodedPixels;  // pixels that may still be decoded
    Control next;
    std::vector<uint8_t> raster;
    out.end = GifEnd::damaged;
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (lib.DGifGetRecordType(gif.get(), &type) != GIF_OK) break;
        if (type == TERMINATE_RECORD_TYPE) {
            out.end = GifEnd::complete;
            break;
        }
        if (type == EXTENSION_RECORD_TYPE) {
            if (!readExtension(lib, gif.get(), next)) break;
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE) break;
        if (out.frameCount() >= limits.maxFrames) {
            out.end = GifEnd::tooManyFrames;
            break;
        }
        if (lib.DGifGetImageDesc(gif.get()) != GIF_OK) break;
        const GifImageDesc& d = gif->Image;
        if (!withinLimits(static_cast<uint64_t>(d.Width), static_cast<uint64_t>(d.Height))) {
            out.end = GifEnd::tooManyPixels;
            break;
        }
        // Only the rows down to the screen's last are decoded; an image wholly
        // outside the screen is not decoded at all. What is decoded counts against
        // the budget, so a picture costs by what it shows.
        const bool meetsScreen = d.Left < out.width && d.Top < out.height;
        const int rows = meetsScreen ? std::min(d.Height, out.height - d.Top) : 0;
        const int decodedRows = rows == 0 ? 0 : d.Interlace ? d.Height : rows;
        const uint64_t decoded = static_cast<uint64_t>(d.Width) * static_cast<uint64_t>(decodedRows);
        if (decoded > budget) {
            out.end = GifEnd::tooManyPixels;
            break;
        }
        budget -= decoded;
        if (rows > 0 && !readRaster(lib, gif.get(), d.Width, d.Height, rows, d.Interlace, raster)) break;
        const bool wholeImageRead = rows > 0 && (d.Interlace || rows == d.Height);
        // giflib reads the end of the data itself after the image's last row.
        if (!wholeImageRead && !skipImageData(lib, gif.get(), rows > 0)) break;

        // The image is kept as the indices of its part on the screen.
        GifFrames::Image image;
        if (rows > 0) {
            image.left = d.Left;
            image.top = d.Top;
            image.width = std::min(d.Width, out.width - d.Left);
            image.height = rows;
            if (image.width == d.Width && raster.size() == static_cast<size_t>(d.Width) * rows) {
                image.indices = std::move(raster);
                raster = {};
            } else {
                image.indices.resize(static_cast<size_t>(image.width) * rows);
                for (int y = 0; y < rows; ++y)
                    std::memcpy(image.indices.data() + static_cast<size_t>(y) * image.width,
                                std::span<const uint8_t>(raster).subspan(static_cast<size_t>(y) * d.Width).data(),
                                static_cast<size_t>(image.width));
            }
        }
        takeColors(d.ColorMap ? d.ColorMap : gif->SColorMap, image.colors);
        image.transparent = next.transparent;
        image.disposal = disposalOf(next.disposal);
        next = Control{};
        if (!out.append(std::move(image))) break;  // not on the screen: taken as damage
    }
    if (out.empty()) return Failure(Fault::NotAPicture, Format::Gif);
    out.imagesInFile = out.frameCount();
    // A limit ended the list: the images that remain are counted, not decoded.
    if (out.end == GifEnd::tooManyFrames || out.end == GifEnd::tooManyPixels)
        out.imagesInFile = std::max(countGifImages(bytes), out.frameCount() + 1);
    return out;
}

Result<GifFrames> loadGif(const std::filesystem::path& path, const GifLimits& limits) {
    const auto bytes = readFileBytes(path);
    if (!bytes) return bytes.failure().as(Fault::CannotOpen, Format::Gif, path);
    return decodeGif(*bytes, limits);
}

}  // namespace gs
