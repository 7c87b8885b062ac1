#pragma once
// GIF pictures built in code for the tests and benchmarks: a logical screen, a global
// palette and frames of palette indices placed anywhere on (or off) the screen.
#include <gif_lib.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace giffix {

struct Frame {
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<uint8_t> indices;  // width x height, rows top first
    int transparentIndex = -1;     // -1: none
    int disposal = DISPOSAL_UNSPECIFIED;
};

struct Gif {
    int width = 0, height = 0;
    std::vector<uint32_t> palette;  // 0xRRGGBB, 2 to 256 entries (padded to a power of two)
    std::vector<Frame> frames;
};

// A frame covering the screen in one palette index.
inline Frame solidFrame(int width, int height, uint8_t index) {
    Frame f;
    f.width = width;
    f.height = height;
    f.indices.assign(static_cast<size_t>(width) * height, index);
    return f;
}

inline std::vector<uint8_t> encode(const Gif& g) {
    std::vector<uint8_t> out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, [](GifFileType* f, const GifByteType* bytes, int n) {
        auto* v = static_cast<std::vector<uint8_t>*>(f->UserData);
        v->insert(v->end(), bytes, bytes + n);
        return n;
    }, &error);
    if (!gif) throw std::runtime_error("EGifOpen failed");
    int size = 2;
    while (size < static_cast<int>(g.palette.size())) size *= 2;
    ColorMapObject* map = GifMakeMapObject(size, nullptr);
    for (int i = 0; i < size; ++i) {
        const uint32_t c = i < static_cast<int>(g.palette.size()) ? g.palette[i] : 0;
        map->Colors[i] = {GifByteType(c >> 16), GifByteType(c >> 8), GifByteType(c)};
    }
    EGifSetGifVersion(gif, true);
    bool ok = EGifPutScreenDesc(gif, g.width, g.height, 8, 0, map) == GIF_OK;
    for (const Frame& f : g.frames) {
        GraphicsControlBlock gcb{};
        gcb.DisposalMode = f.disposal;
        gcb.DelayTime = 10;
        gcb.TransparentColor = f.transparentIndex < 0 ? NO_TRANSPARENT_COLOR : f.transparentIndex;
        GifByteType ext[4];
        const size_t len = EGifGCBToExtension(&gcb, ext);
        ok = ok && EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(len), ext) == GIF_OK;
        ok = ok && EGifPutImageDesc(gif, f.left, f.top, f.width, f.height, false, nullptr) == GIF_OK;
        for (int y = 0; ok && y < f.height; ++y)
            ok = EGifPutLine(gif, const_cast<GifPixelType*>(f.indices.data() + static_cast<size_t>(y) * f.width),
                             f.width) == GIF_OK;
    }
    GifFreeMapObject(map);
    ok = EGifCloseFile(gif, &error) == GIF_OK && ok;
    if (!ok) throw std::runtime_error("GIF encoding failed");
    return out;
}

}  // namespace giffix
