// The "Optimized" palette through libjpeg. Errors leave the library by longjmp, so
// the functions that call setjmp keep every object they touch in a Job owned by the
// caller and hold no object with a destructor themselves.
#include "core/editor/optimized_palette.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include "core/codec_libraries.h"
#include "core/editor/mask.h"

namespace gs {
namespace {

// pub comes first, so the pointer the library keeps in cinfo->err is also the address of the whole
// struct. onError casts it back to reach jump.
struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

// Replaces the library's default error exit. It jumps back into the setjmp of encode or
// decodeQuantized, which destroys its object and returns false.
[[noreturn]] void onError(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}
void onMessage(j_common_ptr) {}

struct Job {
    const JpegLibrary* lib = nullptr;
    const Bitmap* image = nullptr;
    std::vector<uint8_t> row;     // one RGB row to write, then one index row read
    std::vector<uint8_t> buffer;  // the JPEG data, sized so the library need not grow it
    unsigned char* jpeg = nullptr;
    unsigned long jpegSize = 0;
    jpeg_compress_struct cinfo{};
    jpeg_decompress_struct dinfo{};
    ErrorManager err{};
    std::array<uint32_t, 256> counts{};
    std::array<RgbQuad, 256> colors{};
};

// std_error sets the library's defaults first, and only then are the two hooks replaced. It runs
// before each create call.
void useErrorManager(Job& job) {
    job.lib->std_error(&job.err.pub);
    job.err.pub.error_exit = onError;
    job.err.pub.output_message = onMessage;
}

bool encode(Job& job) {
    useErrorManager(job);
    job.cinfo.err = &job.err.pub;
    if (setjmp(job.err.jump)) {
        job.lib->destroy_compress(&job.cinfo);
        return false;
    }
    job.lib->CreateCompress(&job.cinfo, JPEG_LIB_VERSION, sizeof job.cinfo);
    // mem_dest gets the preset buffer and its size, so the library writes into it. Should the data
    // not fit, job.jpeg is pointed at a larger block of the library's own, which optimizedPalette
    // frees.
    job.jpeg = job.buffer.data();
    job.jpegSize = job.buffer.size();
    job.lib->mem_dest(&job.cinfo, &job.jpeg, &job.jpegSize);
    const Bitmap& img = *job.image;
    job.cinfo.image_width = static_cast<JDIMENSION>(img.width());
    job.cinfo.image_height = static_cast<JDIMENSION>(img.height());
    job.cinfo.input_components = 3;
    job.cinfo.in_color_space = JCS_RGB;
    job.lib->set_defaults(&job.cinfo);
    job.lib->set_quality(&job.cinfo, 100, TRUE);
    job.lib->start_compress(&job.cinfo, TRUE);
    // 3 or 4, as toDirectColor leaves only 24- or 32-bit pictures. Pixels are stored B, G, R (then
    // alpha, which is dropped here), so each row is turned to R, G, B.
    const int step = img.bitsPerPixel() / 8;
    while (job.cinfo.next_scanline < job.cinfo.image_height) {
        const uint8_t* in = img.scanLine(static_cast<int>(job.cinfo.next_scanline));
        for (int x = 0; x < img.width(); ++x) {
            job.row[3 * x] = in[step * x + 2];
            job.row[3 * x + 1] = in[step * x + 1];
            job.row[3 * x + 2] = in[step * x];
        }
        JSAMPROW rows[1] = {job.row.data()};
        job.lib->write_scanlines(&job.cinfo, rows, 1);
    }
    job.lib->finish_compress(&job.cinfo);
    job.lib->destroy_compress(&job.cinfo);
    return true;
}

bool decodeQuantized(Job& job) {
    useErrorManager(job);
    job.dinfo.err = &job.err.pub;
    if (setjmp(job.err.jump)) {
        job.lib->destroy_decompress(&job.dinfo);
        return false;
    }
    job.lib->CreateDecompress(&job.dinfo, JPEG_LIB_VERSION, sizeof job.dinfo);
    job.lib->mem_src(&job.dinfo, job.jpeg, job.jpegSize);
    job.lib->read_header(&job.dinfo, TRUE);
    job.dinfo.out_color_space = JCS_RGB;
    // The quantizer first gathers the colours of the whole picture, then picks at most
    // kOptimizedColors of them and maps the pixels with Floyd-Steinberg dithering. Each output row
    // is one colour index byte per pixel.
    job.dinfo.quantize_colors = TRUE;
    job.dinfo.two_pass_quantize = TRUE;
    job.dinfo.dither_mode = JDITHER_FS;
    job.dinfo.desired_number_of_colors = kOptimizedColors;
    job.lib->start_decompress(&job.dinfo);
    // Index rows need output_width bytes, while row holds three bytes per pixel of the width. The
    // check keeps read_scanlines inside row.
    if (job.dinfo.output_width > job.row.size()) {
        job.lib->destroy_decompress(&job.dinfo);
        return false;
    }
    while (job.dinfo.output_scanline < job.dinfo.output_height) {
        JSAMPROW rows[1] = {job.row.data()};
        const JDIMENSION got = job.lib->read_scanlines(&job.dinfo, rows, 1);
        // counts gets the number of pixels for each quantizer index. got == 1 skips a call that
        // delivered no row.
        for (JDIMENSION x = 0; got == 1 && x < job.dinfo.output_width; ++x) ++job.counts[job.row[x]];
    }
    // With RGB output, colormap[0], [1] and [2] hold red, green and blue, stored here as b, g, r;
    // a one-component map gives grey. Entries from n on stay black.
    const int n = job.dinfo.actual_number_of_colors;
    for (int i = 0; i < n && i < 256; ++i) {
        if (job.dinfo.out_color_components == 3)
            job.colors[i] = {job.dinfo.colormap[2][i], job.dinfo.colormap[1][i], job.dinfo.colormap[0][i], 0};
        else
            job.colors[i] = {job.dinfo.colormap[0][i], job.dinfo.colormap[0][i], job.dinfo.colormap[0][i], 0};
    }
    job.lib->finish_decompress(&job.dinfo);
    job.lib->destroy_decompress(&job.dinfo);
    return true;
}

}  // namespace

// Each swap raises counts[i], so after the inner loop position i holds the largest count of
// positions i to 255. The result is a descending order with unused (count 0) entries last.
// Example: counts 1, 3, 2 become 3, 1, 2, then 3, 2, 1.
void orderByUse(std::array<RgbQuad, 256>& colors, std::array<uint32_t, 256>& counts) {
    for (int i = 0; i < 255; ++i)
        for (int j = i + 1; j < 256; ++j)
            if (counts[i] < counts[j]) {
                std::swap(counts[i], counts[j]);
                std::swap(colors[i], colors[j]);
            }
}

std::optional<std::array<RgbQuad, 256>> optimizedPalette(const Bitmap& image) {
    if (image.empty()) return std::array<RgbQuad, 256>{};
    const Bitmap direct = toDirectColor(image);
    auto job = std::make_unique<Job>();
    const auto library = jpegLibrary();
    if (!library) return std::nullopt;
    job->lib = *library;
    job->image = &direct;
    job->row.resize(static_cast<size_t>(direct.width()) * 3);
    // Room for any picture at quality 100: 16 x 16 blocks of up to 6 bytes a pixel.
    const uint64_t padded = ((static_cast<uint64_t>(direct.width()) + 15) & ~15ull) *
                            ((static_cast<uint64_t>(direct.height()) + 15) & ~15ull);
    // Example: 100 x 50 pads to 112 x 64 = 7168 pixels, so 7168 x 6 + 65536 = 108544 bytes.
    job->buffer.resize(static_cast<size_t>(padded * 6 + 65536));
    if (!encode(*job)) return std::nullopt;
    const bool decoded = decodeQuantized(*job);
    if (job->jpeg != job->buffer.data()) std::free(job->jpeg);  // the library outgrew our buffer
    if (!decoded) return std::nullopt;
    orderByUse(job->colors, job->counts);
    return job->colors;
}

}  // namespace gs
