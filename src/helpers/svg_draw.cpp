// glyphsmith-svg-draw: draws an SVG picture through librsvg at the sizes asked for
// (see core/pictures/svg_protocol.h). It is a program of its own, started afresh for
// each picture: librsvg and GLib must not run in a forked copy of the threaded
// windows, and a picture that makes librsvg panic, loop or eat memory ends only this
// program. It limits its own memory first of all, before it reads a byte.
#include <cairo.h>
#include <librsvg/rsvg.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/address_space.h"
#include "core/pictures/svg_protocol.h"

// GLib and librsvg keep some memory for the life of the program, which ends right
// after one drawing: in sanitizer builds that is no leak to report, and a report
// would turn a drawn picture into a failed run.
extern "C" int __lsan_is_turned_off() { return 1; }

namespace {

namespace proto = gs::svgdraw;

// Processor time: the system stops the program after `seconds`. No core file is
// left when librsvg panics.
void limitTime(uint64_t seconds) {
    rlimit cpu{};
    cpu.rlim_cur = static_cast<rlim_t>(seconds);
    cpu.rlim_max = static_cast<rlim_t>(seconds + 1);
    setrlimit(RLIMIT_CPU, &cpu);
    rlimit core{};
    setrlimit(RLIMIT_CORE, &core);
}

bool parseNumber(const char* text, uint64_t& out) {
    if (!text || !*text) return false;
    char* end = nullptr;
    errno = 0;
    const unsigned long long v = std::strtoull(text, &end, 10);
    if (errno != 0 || *end != '\0' || text[0] == '-') return false;
    out = v;
    return true;
}

// "WxH", or "fitN" (then `fit` is N, and w and h are 0 until the picture's size is known).
bool parseSize(const char* text, uint32_t& w, uint32_t& h, uint32_t& fit) {
    fit = 0;
    if (std::strncmp(text, proto::kFitPrefix, std::strlen(proto::kFitPrefix)) == 0) {
        uint64_t n = 0;
        if (!parseNumber(text + std::strlen(proto::kFitPrefix), n) || n < 1 || n > proto::kMaxSide) return false;
        fit = static_cast<uint32_t>(n);
        w = h = 0;
        return true;
    }
    const char* x = std::strchr(text, 'x');
    if (!x) return false;
    const std::string left(text, x);
    uint64_t a = 0, b = 0;
    if (!parseNumber(left.c_str(), a) || !parseNumber(x + 1, b)) return false;
    if (a < 1 || b < 1 || a > proto::kMaxSide || b > proto::kMaxSide) return false;
    w = static_cast<uint32_t>(a);
    h = static_cast<uint32_t>(b);
    return true;
}

bool writeAll(const void* data, size_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    while (size > 0) {
        const ssize_t n = write(STDOUT_FILENO, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool writeU32(uint32_t v) {
    const uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    return writeAll(b, 4);
}

std::vector<uint8_t> readInput() {
    std::vector<uint8_t> bytes;
    uint8_t buf[65536];
    for (;;) {
        const ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        bytes.insert(bytes.end(), buf, buf + n);
    }
    return bytes;
}

// The picture's own size in pixels: its width and height in absolute units, else
// its viewBox, else the extent of what it draws.
bool ownSize(RsvgHandle* handle, double& w, double& h) {
    if (rsvg_handle_get_intrinsic_size_in_pixels(handle, &w, &h) && w > 0 && h > 0) return true;
    gboolean hasWidth = FALSE, hasHeight = FALSE, hasViewBox = FALSE;
    RsvgLength width{}, height{};
    RsvgRectangle viewBox{};
    rsvg_handle_get_intrinsic_dimensions(handle, &hasWidth, &width, &hasHeight, &height, &hasViewBox, &viewBox);
    if (hasViewBox && viewBox.width > 0 && viewBox.height > 0) {
        w = viewBox.width;
        h = viewBox.height;
        return true;
    }
    RsvgRectangle ink{}, logical{};
    const RsvgRectangle viewport{0, 0, 1, 1};
    if (!rsvg_handle_get_geometry_for_layer(handle, nullptr, &viewport, &ink, &logical, nullptr)) return false;
    w = logical.x + logical.width;
    h = logical.y + logical.height;
    return w > 0 && h > 0;
}

bool drawAt(RsvgHandle* handle, double ownW, double ownH, uint32_t w, uint32_t h) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(w), static_cast<int>(h));
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return false;
    }
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, w / ownW, h / ownH);
    const RsvgRectangle viewport{0, 0, ownW, ownH};
    GError* error = nullptr;
    const bool drawn = rsvg_handle_render_document(handle, cr, &viewport, &error) && cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    if (error) g_error_free(error);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    bool sent = drawn;
    if (drawn) {
        const unsigned char* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        sent = writeU32(w) && writeU32(h);
        // cairo keeps each pixel as a native 32-bit ARGB word: on a little-endian
        // machine its bytes are blue, green, red, alpha already.
        for (uint32_t y = 0; sent && y < h; ++y) {
            const unsigned char* row = data + static_cast<size_t>(stride) * y;
            if constexpr (__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__) {
                sent = writeAll(row, 4 * static_cast<size_t>(w));
            } else {
                std::vector<uint8_t> out(4 * static_cast<size_t>(w));
                for (uint32_t x = 0; x < w; ++x) {
                    uint32_t v = 0;
                    std::memcpy(&v, row + 4 * x, 4);
                    for (int i = 0; i < 4; ++i) out[4 * x + i] = static_cast<uint8_t>(v >> (8 * i));
                }
                sent = writeAll(out.data(), out.size());
            }
        }
    }
    cairo_surface_destroy(surface);
    return sent;
}

}  // namespace

int main(int argc, char** argv) {
    uint64_t memory = 0, seconds = 0;
    if (argc < 4 || !parseNumber(argv[2], memory) || !parseNumber(argv[3], seconds) || seconds < 1)
        return proto::kBadRequest;
    gs::limitAddressSpace(memory);
    limitTime(seconds);
    struct Size {
        uint32_t w = 0, h = 0, fit = 0;
    };
    std::vector<Size> sizes;
    for (int i = 4; i < argc; ++i) {
        Size s;
        if (!parseSize(argv[i], s.w, s.h, s.fit)) return proto::kBadRequest;
        sizes.push_back(s);
    }

    const std::vector<uint8_t> bytes = readInput();
    GInputStream* stream = g_memory_input_stream_new_from_data(bytes.data(), static_cast<gssize>(bytes.size()), nullptr);
    // The base file decides what the picture may refer to: librsvg loads only files
    // in its folder and below, never an absolute path elsewhere or the network.
    GFile* base = std::strcmp(argv[1], proto::kNoBase) == 0 ? nullptr : g_file_new_for_path(argv[1]);
    GError* error = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_stream_sync(stream, base, RSVG_HANDLE_FLAGS_NONE, nullptr, &error);
    if (error) g_error_free(error);
    g_object_unref(stream);
    if (base) g_object_unref(base);
    if (!handle) return proto::kNotDrawn;
    rsvg_handle_set_dpi(handle, 96.0);

    double ownW = 0, ownH = 0;
    int code = proto::kNotDrawn;
    if (ownSize(handle, ownW, ownH) && std::isfinite(ownW) && std::isfinite(ownH)) {
        const auto side = [](double v) {
            return static_cast<uint32_t>(std::min<double>(std::ceil(v), UINT32_MAX));
        };
        bool ok = writeU32(side(ownW)) && writeU32(side(ownH));
        for (Size s : sizes) {
            if (s.fit) {
                const double scale = std::min(1.0, s.fit / std::max(ownW, ownH));
                s.w = std::max<uint32_t>(1, static_cast<uint32_t>(std::lround(std::min<double>(ownW * scale, s.fit))));
                s.h = std::max<uint32_t>(1, static_cast<uint32_t>(std::lround(std::min<double>(ownH * scale, s.fit))));
            }
            if (ok) ok = drawAt(handle, ownW, ownH, s.w, s.h);
        }
        if (ok) code = proto::kDone;
    }
    g_object_unref(handle);
    return code;
}
