#include "core/pictures/gif.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include <gif_lib.h>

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
    void operator()(GifFileType* gif) const {
        int error = 0;
        DGifCloseFile(gif, &error);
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
bool readRaster(GifFileType* gif, int w, int h, int rows, bool interlaced, std::vector<uint8_t>& raster) {
    if (interlaced) rows = h;
    raster.assign(static_cast<size_t>(w) * static_cast<size_t>(rows), 0);
    const std::span<uint8_t> all(raster);
    auto row = [&](int y) { return all.subspan(static_cast<size_t>(y) * static_cast<size_t>(w), w).data(); };
    if (!interlaced) {
        for (int y = 0; y < rows; ++y)
            if (DGifGetLine(gif, row(y), w) != GIF_OK) return false;
        return true;
    }
    static constexpr int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (int y = kStart[pass]; y < h; y += kStep[pass])
            if (DGifGetLine(gif, row(y), w) != GIF_OK) return false;
    return true;
}

// Reads past the rest of an image's compressed data without decoding it.
bool skipImageData(GifFileType* gif, bool started) {
    GifByteType* block = nullptr;
    if (!started) {
        int codeSize = 0;
        if (DGifGetCode(gif, &codeSize, &block) != GIF_OK) return false;
    } else if (DGifGetCodeNext(gif, &block) != GIF_OK) {
        return false;
    }
    while (block)
        if (DGifGetCodeNext(gif, &block) != GIF_OK) return false;
    return true;
}

// The graphic control of the next image: disposal and transparent index.
struct Control {
    int disposal = DISPOSAL_UNSPECIFIED;
    int transparent = NO_TRANSPARENT_COLOR;
};

bool readExtension(GifFileType* gif, Control& next) {
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif, &code, &block) != GIF_OK) return false;
    if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4) {
        GraphicsControlBlock gcb{};
        if (DGifExtensionToGCB(block[0], block + 1, &gcb) == GIF_OK) {
            next.disposal = gcb.DisposalMode;
            next.transparent = gcb.TransparentColor;
        }
    }
    while (block) {
        if (DGifGetExtensionNext(gif, &block) != GIF_OK) return false;
    }
    return true;
}

}  // namespace

std::optional<GifFrames> decodeGif(std::span<const uint8_t> bytes) {
    MemSource src{bytes, 0};
    int error = 0;
    GifPtr gif(DGifOpen(&src, readFromMemory, &error));
    if (!gif) return std::nullopt;
    GifFrames out;
    if (!withinLimits(static_cast<uint64_t>(gif->SWidth), static_cast<uint64_t>(gif->SHeight))) return std::nullopt;
    out.width = gif->SWidth;
    out.height = gif->SHeight;
    const uint64_t framePixels = static_cast<uint64_t>(out.width) * static_cast<uint64_t>(out.height);

    uint64_t budget = limits::kMaxPicturePixels;  // pixels that may still be decoded
    Bitmap canvas(out.width, out.height, PixelFormat::pf32bit);  // all clear (alpha 0)
    Control next;
    std::vector<uint8_t> raster;
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif.get(), &type) != GIF_OK) break;
        if (type == TERMINATE_RECORD_TYPE) break;
        if (type == EXTENSION_RECORD_TYPE) {
            if (!readExtension(gif.get(), next)) break;
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE) break;
        if (out.frames.size() >= static_cast<size_t>(limits::kMaxImagesPerFile) ||
            (out.frames.size() + 1) * framePixels > limits::kMaxPicturePixels)
            break;
        if (DGifGetImageDesc(gif.get()) != GIF_OK) break;
        const GifImageDesc& d = gif->Image;
        if (!withinLimits(static_cast<uint64_t>(d.Width), static_cast<uint64_t>(d.Height))) break;
        // Only the rows down to the screen's last are decoded; an image wholly
        // outside the screen is not decoded at all. What is decoded counts against
        // the budget, so a picture costs by what it shows.
        const bool meetsScreen = d.Left < out.width && d.Top < out.height;
        const int rows = meetsScreen ? std::min(d.Height, out.height - d.Top) : 0;
        const int decodedRows = rows == 0 ? 0 : d.Interlace ? d.Height : rows;
        const uint64_t decoded = static_cast<uint64_t>(d.Width) * static_cast<uint64_t>(decodedRows);
        if (decoded > budget) break;
        budget -= decoded;
        if (rows > 0 && !readRaster(gif.get(), d.Width, d.Height, rows, d.Interlace, raster)) break;
        const bool wholeImageRead = rows > 0 && (d.Interlace || rows == d.Height);
        // giflib reads the end of the data itself after the image's last row.
        if (!wholeImageRead && !skipImageData(gif.get(), rows > 0)) break;

        const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
        const Control control = next;
        next = Control{};
        std::optional<Bitmap> before;
        if (control.disposal == DISPOSE_PREVIOUS) before = canvas;

        // The image over the canvas, clipped to the screen.
        for (int y = 0; y < rows; ++y) {
            const int cy = d.Top + y;
            if (cy < 0 || cy >= out.height) continue;
            uint8_t* dst = canvas.scanLine(cy);
            const auto line = std::span<const uint8_t>(raster).subspan(static_cast<size_t>(y) * d.Width, d.Width);
            for (int x = 0; x < d.Width; ++x) {
                const int cx = d.Left + x;
                if (cx < 0 || cx >= out.width) continue;
                const int index = line[x];
                if (index == control.transparent) continue;
                uint8_t* p = dst + 4 * static_cast<size_t>(cx);
                if (map && index < map->ColorCount) {
                    const GifColorType c = map->Colors[index];
                    p[0] = c.Blue, p[1] = c.Green, p[2] = c.Red;
                } else {
                    p[0] = p[1] = p[2] = 0;  // an index outside the colour map shows black
                }
                p[3] = 255;
            }
        }
        out.frames.push_back(canvas);

        // What the next frame starts from.
        if (control.disposal == DISPOSE_BACKGROUND) {
            for (int y = std::max(0, d.Top); y < std::min(out.height, d.Top + d.Height); ++y) {
                uint8_t* row = canvas.scanLine(y);
                for (int x = std::max(0, d.Left); x < std::min(out.width, d.Left + d.Width); ++x)
                    std::memset(row + 4 * static_cast<size_t>(x), 0, 4);
            }
        } else if (control.disposal == DISPOSE_PREVIOUS) {
            canvas = std::move(*before);
        }
    }
    if (out.frames.empty()) return std::nullopt;
    return out;
}

std::optional<GifFrames> loadGif(const std::filesystem::path& path) {
    const auto bytes = readFileBytes(path);
    if (!bytes) return std::nullopt;
    return decodeGif(*bytes);
}

}  // namespace gs
