#pragma once
// The rules of the GIF frame picker, free of any window: the frames of a GIF picture
// stand one below the other in a strip, frame i in the band from y = H x i to
// y = H x (i + 1), centred in its scroll box while it fits. Only the frames in view are
// ever drawn, so a long or tall animation needs no picture of the whole strip.
#include <cstdint>
#include <string>

#include "core/gdi/bitmap.h"
#include "core/pictures/gif.h"

namespace gs::gifpicker {

// Where the strip of `frames` frames of w x h stands in a box of boxWidth x boxHeight:
// centred on an axis where it is smaller than the box less 4, else at 0.
struct StripPlacement {
    int left = 0, top = 0;
    int64_t width = 0, height = 0;  // w, and h x frames
};
StripPlacement placeStrip(int w, int h, int frames, int boxWidth, int boxHeight);

// The frame under strip row y: y div h, kept within the frames; -1 when h < 1 or
// there are no frames.
int frameAt(int64_t y, int h, int frames);

// The frames whose bands meet the rows [viewTop, viewTop + viewHeight) of the box's
// content, the strip's top standing at stripTop: [first, last), empty when none.
struct FrameRange {
    int first = 0, last = 0;
    bool empty() const { return first >= last; }
};
FrameRange framesInView(int64_t viewTop, int64_t viewHeight, int64_t stripTop, int h, int frames);

// Where a picture of w x h goes to stand in the middle of a box of boxWidth x boxHeight:
// ((boxWidth - w) div 2, (boxHeight - h) div 2), truncating toward zero; a larger
// picture shows only its middle.
struct Origin {
    int x = 0, y = 0;
};
Origin centredIn(int boxWidth, int boxHeight, int w, int h);

// Draws `src` onto `dst` at (x, y), cut at dst's edges, blending src's straight alpha
// over what dst holds (pictures of other depths are opaque). dst keeps its depth.
void drawOver(Bitmap& dst, int x, int y, const Bitmap& src);

// Saving all frames under a chosen name: the base is that name without its extension,
// frame i goes to base + i + ".bmp".
std::string frameBaseName(const std::string& chosen);
std::string frameFileName(const std::string& base, int index);
// The notice shown after two or more frames were saved.
std::string framesSavedMessage(const std::string& base);
// The notice after `saved` frames of `gif` were saved: the one above when they are two or
// more, followed, when a limit left some of the file's frames out, by how many of them
// were saved and why. Empty when there is nothing to say.
std::string framesSavedMessage(const std::string& base, int saved, const GifFrames& gif);

// When a limit left some of the file's frames out: how many are shown, of how many, and
// why. Empty when every frame is shown (or the rest of the file is damaged).
std::string framesShownNote(const GifFrames& gif);

}  // namespace gs::gifpicker
