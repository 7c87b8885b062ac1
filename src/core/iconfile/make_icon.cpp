#include "core/iconfile/make_icon.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

#include "core/editor/compose.h"
#include "core/editor/depth.h"
#include "core/editor/mask.h"
#include "core/editor/transparency.h"
#include "core/file_io.h"
#include "core/gdi/bitmap_file.h"
#include "core/gdi/dib_encode.h"
#include "core/iconfile/icon_set.h"
#include "core/iconfile/import_export.h"
#include "core/iconfile/join.h"
#include "core/iconfile/work_icon.h"
#include "core/limits.h"
#include "core/pictures/png_codec.h"
#include "core/pictures/picture_file.h"

namespace gs {

namespace {

// The canvas background colour the wizard starts with.
constexpr TColor kCanvasColor = clWhite;
// Bytes of a single-image icon file before its image: header and one entry.
constexpr size_t kSingleImageHeader = kIconFileHeaderSize + kIconDirEntrySize;

// True when every pixel of the 32-bit `color` that `transparent` marks (one flag a
// pixel, top row first) is transparent black, B, G, R and A all 0.
bool transparentPixelsClear(const Bitmap& color, const std::vector<bool>& transparent) {
    const size_t w = static_cast<size_t>(color.width());
    for (int y = 0; y < color.height(); ++y) {
        const uint8_t* row = color.scanLine(y);
        const size_t base = static_cast<size_t>(y) * w;
        for (size_t x = 0; x < w; ++x) {
            const uint8_t* p = row + 4 * x;
            if (base + x < transparent.size() && transparent[base + x] && (p[0] | p[1] | p[2] | p[3]) != 0) return false;
        }
    }
    return true;
}

}  // namespace

Result<Bitmap> readPictureFile(const std::filesystem::path& path) {
    const auto bytes = readFileBytes(path);
    if (!bytes) return bytes.failure();
    auto picture = decodePicture(*bytes, path);
    if (picture && picture->empty()) return Failure(Fault::EmptyPicture, Format::Unknown, path);
    return picture;
}

size_t pictureForSize(const std::vector<int>& sides, int size) {
    std::optional<size_t> above, largest;
    for (size_t i = 0; i < sides.size(); ++i) {
        if (sides[i] >= size && (!above || sides[i] < sides[*above])) above = i;
        if (!largest || sides[i] > sides[*largest]) largest = i;
    }
    return above ? *above : largest.value_or(0);
}

// "Begin" on the work bitmap, as Load Image hands it to the wizard. A picture with
// alpha takes its mask from it, unless a transparent colour is asked for: that is the
// wizard with "Automatic icon identification" unchecked.
IconMaker::IconMaker(const Bitmap& picture, const MakeIconOptions& options) : options_(options) {
    sourceColor_ = prepareWorkBitmap(picture);
    alphaGivesMask_ = prepareNewSource(sourceColor_, sourceMask_, !options_.transparent.has_value());
    // The composite over the canvas is what buildWorkImages sizes a picture without
    // alpha from. The work colour here is 32-bit, and a source with alpha (as
    // prepareNewSource leaves every 32-bit work bitmap) is sized from its own colours,
    // so the composite is drawn only for a source that has none.
    if (!hasAnyAlpha(sourceColor_)) composeOverColor(sourceColor_, sourceMask_, kCanvasColor, sourceComposite_);
}

bool IconMaker::image(int size, Bitmap& color, Bitmap& mask) const {
    SizeSettings s;
    s.width = size;
    s.height = size;
    s.smooth = options_.smooth;
    // The work colour is 32-bit as the work bitmap is.
    color = Bitmap();
    color.setPixelFormat(PixelFormat::pf32bit);
    if (!buildWorkImages(sourceColor_, sourceMask_, sourceComposite_, s, color, mask)) return false;
    if (!alphaGivesMask_) {
        // The transparency page, its region all black: the colour test alone decides.
        TransparencySettings t;
        t.transparent = options_.transparent.has_value();
        t.color = options_.transparent.value_or(clWhite);
        t.similarity = options_.similarity;
        const Bitmap sized = color;
        buildTransparencyImages(sized, newMask(size, size, 0), t, color, mask);
    }
    DepthSettings d;
    d.bits = options_.depth;
    d.opacity = opacityFor(true);
    d.palette = options_.palette;
    Bitmap paletteView;
    finishDepth(color, mask, d, kCanvasColor, paletteView);
    return true;
}

StoredIconImage storeIconImage(const Bitmap& color, const Bitmap& mask, const MakeIconOptions& options) {
    StoredIconImage image;
    image.side = color.width();
    image.bitCount = options.depth;
    image.png = options.depth == 32 && options.pngFrom > 0 && image.side >= options.pngFrom;
    const std::vector<bool> transparent = workIconTransparency(color, mask);
    if (image.png) {
        // PNG data has no mask: a transparent pixel has alpha 0. The work colour of a
        // picture with alpha has its transparent pixels clear already and is encoded
        // as it is.
        if (color.pixelFormat() == PixelFormat::pf32bit && transparentPixelsClear(color, transparent)) {
            image.data = encodePng(color, PngCompression::Fast);
            return image;
        }
        Bitmap rgba = color;
        rgba.setPixelFormat(PixelFormat::pf32bit);
        for (int y = 0; y < rgba.height(); ++y) {
            uint8_t* row = rgba.scanLine(y);
            for (int x = 0; x < rgba.width(); ++x)
                if (transparent[static_cast<size_t>(y) * static_cast<size_t>(rgba.width()) + static_cast<size_t>(x)])
                    std::memset(row + 4 * x, 0, 4);
        }
        image.data = encodePng(rgba, PngCompression::Fast);
        return image;
    }
    std::vector<uint8_t> file = workIconBytes(color, transparent, options.depth);
    if (file.size() > kSingleImageHeader) image.data.assign(file.begin() + kSingleImageHeader, file.end());
    return image;
}

std::vector<uint8_t> iconFileOf(const std::vector<StoredIconImage>& images) {
    std::vector<JoinImage> joined;
    for (const StoredIconImage& image : images) {
        if (image.data.empty()) return {};
        // The standard entry of a square image of one plane at its bit count.
        IconImageFacts facts;
        facts.width = facts.height = image.side;
        facts.rawHeight = 2 * image.side;
        facts.planes = 1;
        facts.bitCount = static_cast<uint16_t>(image.bitCount);
        facts.png = image.png;
        const auto entry = singleImageEntry(facts, image.data.size());
        if (!entry) return {};
        joined.push_back({*entry, image.data});
    }
    if (joined.empty() || !checkJoinLimits(joined)) return {};
    return buildJoinedIconFile(joined);
}

Status makeIconFile(const std::vector<std::filesystem::path>& pictures, const std::filesystem::path& target,
                    const MakeIconOptions& options) {
    if (pictures.empty()) return Failure(Fault::NoPicture);
    // The options are checked before any picture is read.
    if (const Status checked = checkMakeIconOptions(options); !checked) return checked;
    const auto read = readPictures(pictures);
    if (!read) return read.failure();
    const auto images = makeIconSet(*read, options);
    if (!images) return images.failure();
    const auto bytes = iconSetFileBytes(*images, options);
    if (!bytes) return bytes.failure();
    return writeFileAtomic(target, *bytes);
}

}  // namespace gs
