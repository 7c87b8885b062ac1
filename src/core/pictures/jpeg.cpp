#include "core/pictures/jpeg.h"

#include <csetjmp>
#include <cstdio>
#include <memory>
#include <vector>

#include <jerror.h>

#include "core/codec_libraries.h"
#include "core/file_io.h"
#include "core/gdi/bitmap_file.h"
#include "core/limits.h"

namespace gs {

namespace {

// A progressive picture may hold any number of scans; more than this is a file made
// to keep the decoder busy.
constexpr int kMaxScans = 500;
// Working memory libjpeg may take beyond the picture itself (progressive pictures
// keep all their coefficients).
constexpr long kMaxDecoderMemory = 1L << 30;

// libjpeg reports fatal errors by calling error_exit, which must not return: it jumps
// back to the one frame of ours that called into libjpeg. Only C frames lie between.
struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

[[noreturn]] void onError(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    std::longjmp(err->jump, 1);
}

void onMessage(j_common_ptr cinfo, int level) {
    // A picture cut short is damaged: refused rather than shown half grey.
    if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF) onError(cinfo);
}

void silentOutput(j_common_ptr) {}

void onProgress(j_common_ptr cinfo) {
    if (!cinfo->is_decompressor) return;
    auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (d->input_scan_number > kMaxScans) onError(cinfo);
}

bool withinLimits(JDIMENSION w, JDIMENSION h) {
    if (w == 0 || h == 0) return false;
    if (w > static_cast<JDIMENSION>(limits::kMaxPictureSide) || h > static_cast<JDIMENSION>(limits::kMaxPictureSide))
        return false;
    return uint64_t{w} * uint64_t{h} <= limits::kMaxPicturePixels;
}

// One CMYK sample row to blue, green, red. Adobe's writers store the inks inverted
// (0 = full ink), which the Adobe marker tells.
void cmykRowToBgr(const uint8_t* cmyk, uint8_t* bgr, JDIMENSION width, bool inverted) {
    for (JDIMENSION x = 0; x < width; ++x) {
        int c = cmyk[4 * x], m = cmyk[4 * x + 1], y = cmyk[4 * x + 2], k = cmyk[4 * x + 3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        // Now each value is the amount of light the ink lets through.
        bgr[3 * x] = static_cast<uint8_t>((y * k + 127) / 255);
        bgr[3 * x + 1] = static_cast<uint8_t>((m * k + 127) / 255);
        bgr[3 * x + 2] = static_cast<uint8_t>((c * k + 127) / 255);
    }
}

// The decoder proper. Every C++ object it owns lives behind pointers made before
// setjmp, so a jump back from libjpeg leaves nothing half-built and skips no
// destructor.
bool decodeInto(const JpegLibrary& jpeg, std::span<const uint8_t> bytes, Bitmap& out,
                std::vector<uint8_t>& cmykRow) {
    jpeg_decompress_struct cinfo{};
    ErrorManager err{};
    jpeg_progress_mgr progress{};
    cinfo.err = jpeg.std_error(&err.pub);
    err.pub.error_exit = onError;
    err.pub.emit_message = onMessage;
    err.pub.output_message = silentOutput;
    progress.progress_monitor = onProgress;

    if (setjmp(err.jump)) {
        jpeg.destroy_decompress(&cinfo);
        return false;
    }
    jpeg.CreateDecompress(&cinfo, JPEG_LIB_VERSION, sizeof cinfo);
    cinfo.progress = &progress;
    cinfo.mem->max_memory_to_use = kMaxDecoderMemory;
    jpeg.mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
    if (jpeg.read_header(&cinfo, TRUE) != JPEG_HEADER_OK) onError(reinterpret_cast<j_common_ptr>(&cinfo));
    if (!withinLimits(cinfo.image_width, cinfo.image_height)) onError(reinterpret_cast<j_common_ptr>(&cinfo));

    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGR;
    jpeg.start_decompress(&cinfo);
    if (cinfo.output_width != cinfo.image_width || cinfo.output_height != cinfo.image_height ||
        cinfo.output_components != (cmyk ? 4 : 3))
        onError(reinterpret_cast<j_common_ptr>(&cinfo));

    out = Bitmap(static_cast<int>(cinfo.output_width), static_cast<int>(cinfo.output_height), PixelFormat::pf24bit);
    if (cmyk) cmykRow.resize(size_t{cinfo.output_width} * 4);
    const bool inverted = cinfo.saw_Adobe_marker;
    while (cinfo.output_scanline < cinfo.output_height) {
        uint8_t* dst = out.scanLine(static_cast<int>(cinfo.output_scanline));
        JSAMPROW row = cmyk ? cmykRow.data() : dst;
        if (jpeg.read_scanlines(&cinfo, &row, 1) != 1) onError(reinterpret_cast<j_common_ptr>(&cinfo));
        if (cmyk) cmykRowToBgr(cmykRow.data(), dst, cinfo.output_width, inverted);
    }
    jpeg.finish_decompress(&cinfo);
    jpeg.destroy_decompress(&cinfo);
    return true;
}

}  // namespace

Result<Bitmap> decodeJpeg(std::span<const uint8_t> bytes) {
    if (bytes.empty()) return Failure(Fault::NotAPicture, Format::Jpeg);
    const auto jpeg = jpegLibrary();
    if (!jpeg) return jpeg.failure();
    auto out = std::make_unique<Bitmap>();
    auto cmykRow = std::make_unique<std::vector<uint8_t>>();
    if (!decodeInto(**jpeg, bytes, *out, *cmykRow)) return Failure(Fault::NotAPicture, Format::Jpeg);
    return std::move(*out);
}

Status JpegToBitmap(const std::filesystem::path& jpegPath, const std::filesystem::path& bitmapPath) {
    const auto bytes = readFileBytes(jpegPath);
    if (!bytes) return bytes.failure().as(Fault::CannotOpen, Format::Jpeg, jpegPath);
    const auto picture = decodeJpeg(*bytes);
    if (!picture && picture.failure().fault == Fault::MissingLibrary) return picture.failure();
    if (!picture) return picture.failure().as(Fault::NotValid, Format::Jpeg, jpegPath);
    return saveBitmapFile(*picture, bitmapPath);
}

}  // namespace gs
