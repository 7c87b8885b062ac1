#pragma once
// GIF pictures through giflib: every frame as the picture shows it at that moment.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "core/result.h"
#include "core/gdi/bitmap.h"
#include "core/limits.h"

namespace gs {

// What a GIF picture may cost when it is read. Tests pass smaller figures.
struct GifLimits {
    int maxFrames = limits::kMaxImagesPerFile;
    uint64_t maxDecodedPixels = limits::kMaxGifDecodedPixels;
};

// Why the list of frames ends where it does.
enum class GifEnd {
    complete,       // every image of the file is a frame
    damaged,        // the file is cut short or damaged after the last frame
    tooManyFrames,  // further images would pass GifLimits::maxFrames
    tooManyPixels,  // the next image would take the pixels decoded past GifLimits::maxDecodedPixels
};

// The frames of a GIF picture. Each frame is the logical screen as the picture shows it
// at that moment: the frame's image drawn over what the earlier frames left according to
// their disposal methods (left in place, cleared, or restored to what was there before).
// Pixels no frame has painted, and those a frame's transparent colour leaves uncovered,
// have alpha 0.
//
// The frames are not held as pictures of the screen: each image is kept as the palette
// indices of its part on the screen, one byte a pixel, and a frame is composed when it
// is asked for, from the nearest screen kept on the way (one at least every 16 screens'
// worth of drawing) or from the start. Frames asked for in order cost one image each.
// Asking for a frame changes only a cache: a GifFrames is for one thread at a time.
class GifFrames {
public:
    int width = 0;  // logical screen
    int height = 0;
    GifEnd end = GifEnd::complete;
    int imagesInFile = 0;  // the images the file holds, as far as it can be read
    GifLimits limits;      // those it was read with

    int frameCount() const { return static_cast<int>(images_.size()); }
    bool empty() const { return images_.empty(); }
    // Frame i as a pf32bit Bitmap of the screen's size; Fault::NoFrame when there is no frame i.
    Result<Bitmap> frame(int i) const;
    // Memory held by the kept images and screens, in bytes.
    uint64_t keptBytes() const;

    // One image as it is kept: its part on the screen (an image wholly outside keeps
    // nothing), the colours of its map (entries the map lacks are black) and its
    // graphic control.
    enum class Disposal { keep, background, previous };
    struct Image {
        int left = 0, top = 0, width = 0, height = 0;
        std::vector<uint8_t> indices;  // width x height, rows top first
        std::array<RgbQuad, 256> colors{};
        int transparent = -1;  // the index that leaves the screen uncovered; -1: none
        Disposal disposal = Disposal::keep;
    };
    // A new screen of w x h (all alpha 0) and no frames. The size must be within limits.
    GifFrames(int w, int h);
    GifFrames() = default;
    // Adds the next frame; false, with nothing added, when the image does not lie on the
    // screen or its indices are not width x height.
    bool append(Image image);

private:
    struct Keyframe {
        int before = 0;  // the screen as it stands before image `before` is drawn
        Bitmap screen;
    };
    void drawImage(const Image& image, Bitmap& screen) const;
    // The screen before image i is drawn, in the cache.
    const Bitmap& screenBefore(int i) const;
    // Moves the cache from the screen before image i to the screen before image i + 1.
    void stepOver(int i) const;

    std::vector<Image> images_;
    std::vector<Keyframe> keys_;
    uint64_t drawnSinceKey_ = 0;  // pixels drawn or cleared since the last kept screen
    // The cache: the screen as it stands before image `cachedBefore_` is drawn.
    mutable Bitmap cached_;
    mutable int cachedBefore_ = 0;
};

// Fault::NotAPicture when the data is not a GIF picture, has a screen of no pixels or over
// the limits, or holds no complete frame. A frame cut short ends the list (the frames
// before it are kept); so do frames beyond `limits`: at most maxFrames frames, and only
// as many as keep the pixels decoded within maxDecodedPixels. Only the part of an image
// down to the screen's last row is decoded; an image wholly outside the screen adds a
// frame without being decoded. `end` says why the list ends, and `imagesInFile` counts
// the images of the whole file when a limit ended it.
Result<GifFrames> decodeGif(std::span<const uint8_t> bytes, const GifLimits& limits = {});
// The same for a file; Fault::CannotOpen when it cannot be read.
Result<GifFrames> loadGif(const std::filesystem::path& path, const GifLimits& limits = {});

// The images a GIF file holds, counted from its structure without decoding them; the
// count stops where the structure is damaged.
int countGifImages(std::span<const uint8_t> bytes);

}  // namespace gs
