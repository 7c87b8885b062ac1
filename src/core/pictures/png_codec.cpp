#include "core/pictures/png_codec.h"

#include <csetjmp>
#include <cstring>

#include <png.h>
#include <zlib.h>

#include "core/byte_reader.h"
#include "core/limits.h"

namespace gs {

namespace {

// libpng leaves a failed call by longjmp. The functions that call libpng after
// setjmp hold only plain data of their own; every object with a destructor lives in
// the caller's frame, so a jump never skips a destructor.

struct MemSource {
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t pos = 0;
};

void readFromMemory(png_structp png, png_bytep out, png_size_t n) {
    auto* src = static_cast<MemSource*>(png_get_io_ptr(png));
    if (n > src->size - src->pos) png_error(png, "PNG data ends early");
    std::memcpy(out, src->data + src->pos, n);
    src->pos += n;
}

void writeToVector(png_structp png, png_bytep data, png_size_t n) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}
void flushNothing(png_structp) {}

[[noreturn]] void onError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void onWarning(png_structp, png_const_charp) {}

int channelsOf(int colorType) {
    switch (colorType) {
        case PNG_COLOR_TYPE_GRAY: return 1;
        case PNG_COLOR_TYPE_RGB: return 3;
        case PNG_COLOR_TYPE_PALETTE: return 1;
        case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
        case PNG_COLOR_TYPE_RGB_ALPHA: return 4;
        default: return 0;
    }
}

bool validDepthForType(int colorType, int depth) {
    switch (colorType) {
        case 0: return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
        case 3: return depth == 1 || depth == 2 || depth == 4 || depth == 8;
        case 2:
        case 4:
        case 6: return depth == 8 || depth == 16;
        default: return false;
    }
}

// Allocates the picture and the row table; kept out of line so that the objects it
// builds belong to the caller.
void preparePicture(Bitmap& bmp, std::vector<png_bytep>& rows, int width, int height) {
    bmp = Bitmap(width, height, PixelFormat::pf32bit);
    rows.resize(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) rows[static_cast<size_t>(y)] = bmp.scanLine(y);
}

bool runDecode(png_structp png, png_infop pinfo, MemSource& src, PngInfo& facts, Bitmap& bmp,
               std::vector<png_bytep>& rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_read_fn(png, &src, readFromMemory);
    png_set_user_limits(png, limits::kMaxPictureSide, limits::kMaxPictureSide);
    png_read_info(png, pinfo);

    png_uint_32 width = 0, height = 0;
    int depth = 0, colorType = 0, interlace = 0;
    png_get_IHDR(png, pinfo, &width, &height, &depth, &colorType, &interlace, nullptr, nullptr);
    if (width == 0 || height == 0 || width > static_cast<png_uint_32>(limits::kMaxPictureSide) ||
        height > static_cast<png_uint_32>(limits::kMaxPictureSide) ||
        static_cast<uint64_t>(width) * height > limits::kMaxPicturePixels)
        return false;
    facts.width = static_cast<int>(width);
    facts.height = static_cast<int>(height);
    facts.bitDepth = depth;
    facts.colorType = colorType;
    facts.channels = channelsOf(colorType);
    facts.hasTrns = png_get_valid(png, pinfo, PNG_INFO_tRNS) != 0;

    // Everything to 8-bit B, G, R, A.
    png_set_expand(png);
    if (depth == 16) png_set_scale_16(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    png_set_bgr(png);
    if (!(colorType & PNG_COLOR_MASK_ALPHA) && !facts.hasTrns) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, pinfo);
    if (png_get_rowbytes(png, pinfo) != static_cast<size_t>(width) * 4) return false;

    preparePicture(bmp, rows, facts.width, facts.height);
    png_read_image(png, rows.data());
    // Chunks after the image data are not needed; damage there does not spoil the picture.
    return true;
}

// Writes `height` rows from `rows`, `stride` bytes apart: 8-bit R, G, B, A, or B, G, R,
// A when `bgra` (libpng swaps blue and red in its own copy of each row).
bool runEncode(png_structp png, png_infop pinfo, int width, int height, const uint8_t* rows, size_t stride,
               bool bgra, PngCompression compression, std::vector<uint8_t>& out) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, &out, writeToVector, flushNothing);
    if (compression == PngCompression::Fast) {
        png_set_compression_level(png, 1);
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    }
    png_set_IHDR(png, pinfo, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, pinfo);
    if (bgra) png_set_bgr(png);
    for (int y = 0; y < height; ++y) png_write_row(png, rows + static_cast<size_t>(y) * stride);
    png_write_end(png, nullptr);
    return true;
}

// True when every chunk before the first image data lies wholly inside `bytes`.
// libpng allocates (and clears) a chunk's declared length before it finds that the
// data ends early, so a few hundred bytes claiming a 700 MB text chunk would cost
// seconds and that much memory.
bool chunksBeforeImageFit(std::span<const uint8_t> bytes) {
    const ByteReader r(bytes);
    uint64_t pos = sizeof(kPngSignature);
    while (const auto head = r.sub(pos, 8)) {
        const uint64_t length = (uint64_t{(*head)[0]} << 24) | (uint64_t{(*head)[1]} << 16) |
                                (uint64_t{(*head)[2]} << 8) | (*head)[3];
        if (std::memcmp(head->data() + 4, "IDAT", 4) == 0) return true;
        if (!r.contains(pos + 8, length + 4)) return false;  // data and checksum
        pos += 8 + length + 4;
    }
    return false;
}

}  // namespace

bool hasPngSignature(std::span<const uint8_t> bytes) {
    return bytes.size() >= sizeof(kPngSignature) && std::memcmp(bytes.data(), kPngSignature, sizeof(kPngSignature)) == 0;
}

std::optional<PngInfo> readPngHeader(std::span<const uint8_t> bytes) {
    if (!hasPngSignature(bytes)) return std::nullopt;
    ByteReader r(bytes);
    // Chunk: length (big-endian), type, 13 data bytes, checksum over type and data.
    auto chunk = r.sub(8, 4 + 4 + 13 + 4);
    if (!chunk) return std::nullopt;
    const uint8_t* c = chunk->data();
    auto be32 = [](const uint8_t* p) {
        return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
               (static_cast<uint32_t>(p[2]) << 8) | p[3];
    };
    if (be32(c) != 13 || std::memcmp(c + 4, "IHDR", 4) != 0) return std::nullopt;
    const uint32_t crc = static_cast<uint32_t>(crc32(crc32(0, nullptr, 0), c + 4, 4 + 13));
    if (crc != be32(c + 21)) return std::nullopt;
    const uint32_t width = be32(c + 8), height = be32(c + 12);
    const int depth = c[16], colorType = c[17];
    if (width == 0 || height == 0 || width > 0x7FFFFFFFu || height > 0x7FFFFFFFu) return std::nullopt;
    if (!validDepthForType(colorType, depth) || c[18] != 0 || c[19] != 0 || c[20] > 1) return std::nullopt;
    PngInfo info;
    info.width = static_cast<int>(width);
    info.height = static_cast<int>(height);
    info.bitDepth = depth;
    info.colorType = colorType;
    info.channels = channelsOf(colorType);
    return info;
}

Result<Bitmap> decodePng(std::span<const uint8_t> bytes, PngInfo* info) {
    // Refuse what is not PNG or is too big before libpng allocates anything for it.
    auto header = readPngHeader(bytes);
    if (!header || header->width > limits::kMaxPictureSide || header->height > limits::kMaxPictureSide ||
        static_cast<uint64_t>(header->width) * static_cast<uint64_t>(header->height) > limits::kMaxPicturePixels)
        return Failure(Fault::NotAPicture, Format::Png);
    if (!chunksBeforeImageFit(bytes)) return Failure(Fault::NotAPicture, Format::Png);

    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, onError, onWarning);
    if (!png) return Failure(Fault::NotAPicture, Format::Png);
    png_infop pinfo = png_create_info_struct(png);
    if (!pinfo) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return Failure(Fault::NotAPicture, Format::Png);
    }
    MemSource src{bytes.data(), bytes.size(), 0};
    PngInfo facts;
    Bitmap bmp;
    std::vector<png_bytep> rows;
    const bool ok = runDecode(png, pinfo, src, facts, bmp, rows);
    png_destroy_read_struct(&png, &pinfo, nullptr);
    if (!ok) return Failure(Fault::NotAPicture, Format::Png);
    if (info) *info = facts;
    return bmp;
}

std::vector<uint8_t> encodePng(const Bitmap& bmp, PngCompression compression) {
    if (bmp.empty()) return {};
    // A 32-bit picture's rows go as they are, with their own alpha; the others are
    // made 8-bit R, G, B, A rows, opaque.
    const bool bgra = bmp.pixelFormat() == PixelFormat::pf32bit;
    const size_t w = static_cast<size_t>(bmp.width());
    std::vector<uint8_t> rgba;
    if (!bgra) {
        rgba.resize(w * static_cast<size_t>(bmp.height()) * 4);
        for (int y = 0; y < bmp.height(); ++y) {
            uint8_t* row = rgba.data() + static_cast<size_t>(y) * w * 4;
            for (int x = 0; x < bmp.width(); ++x) {
                const RgbQuad q = bmp.pixelQuad(x, y);
                row[4 * x + 0] = q.r;
                row[4 * x + 1] = q.g;
                row[4 * x + 2] = q.b;
                row[4 * x + 3] = 255;
            }
        }
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, onError, onWarning);
    if (!png) return {};
    png_infop pinfo = png_create_info_struct(png);
    if (!pinfo) {
        png_destroy_write_struct(&png, nullptr);
        return {};
    }
    std::vector<uint8_t> out;
    const bool ok = bgra ? runEncode(png, pinfo, bmp.width(), bmp.height(), bmp.scanLine(0), bmp.rowBytes(), true,
                                     compression, out)
                         : runEncode(png, pinfo, bmp.width(), bmp.height(), rgba.data(), w * 4, false, compression, out);
    png_destroy_write_struct(&png, &pinfo);
    if (!ok) return {};
    return out;
}

}  // namespace gs
