/*
 * Makes the images of an icon set, one per requested side, and the 32-bit straight-alpha pictures
 * of a set for PNG-holding files, besides checking options and parsing size lists. SideMaker does
 * the per-side work: each side takes its override if one exists, otherwise the set's picture that
 * pictureForSize chooses. drawVectors must run over all the sides before image or rgba is asked
 * for them, because an SVG side is only found in the drawn_ cache it fills, and is otherwise
 * reported as not makeable. Raster pictures share one IconMaker per picture and depth, kept in
 * makers_.
 */
#include "core/iconfile/icon_set.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstring>
#include <map>
#include <memory>

#include "core/editor/depth.h"
#include "core/editor/mask.h"
#include "core/editor/resample.h"
#include "core/gdi/dib_encode.h"
#include "core/iconfile/work_icon.h"
#include "core/limits.h"
#include "core/pictures/svg.h"

namespace gs {

namespace {

template <size_t N>
std::vector<int> listOf(const int (&sizes)[N]) {
    return {std::begin(sizes), std::end(sizes)};
}

// The side pictureForSize weighs a picture by: an SVG is drawn at any size.
int pictureSide(const Picture& p) {
    // INT_MAX makes a vector outrank every raster picture, whatever the raster's size.
    if (p.isVector()) return INT_MAX;
    return std::max(p.raster.width(), p.raster.height());
}

// A linear search where the first override of a size wins, so any later duplicate is ignored;
// nullptr when the size has none.
const SizeOverride* overrideFor(const std::vector<SizeOverride>& overrides, int size) {
    for (const SizeOverride& o : overrides)
        if (o.size == size) return &o;
    return nullptr;
}

// The pictures of each side, in order: an override's own picture or finished image,
// or the set's picture pictureForSize names. An SVG is drawn at every side it serves
// in one run of the drawing program; a raster picture is prepared once.
class SideMaker {
public:
    // Only references are kept, so the pictures, overrides and options must outlive the maker;
    // sides_ runs parallel to pictures_, so an index from pictureForSize indexes both.
    SideMaker(const std::vector<Picture>& pictures, const std::vector<SizeOverride>& overrides,
              const MakeIconOptions& options)
        : pictures_(pictures), overrides_(overrides), options_(options) {
        for (const Picture& p : pictures) sides_.push_back(pictureSide(p));
    }

    // Draws every SVG at the sides it serves among `sides`.
    Status drawVectors(const std::vector<int>& sides) {
        // Groups, per SVG, the distinct sides not yet in drawn_, so each SVG gets a single drawSvg
        // call. For example, sides 16, 32, 16 served by one SVG give the list {16, 32} and one
        // call with sizes {16,16} and {32,32}.
        std::map<const Picture*, std::vector<int>> wanted;
        for (int side : sides) {
            const Picture* p = pictureOf(side);
            if (p && p->isVector() && !drawn_.count({p, side})) {
                auto& list = wanted[p];
                if (std::find(list.begin(), list.end(), side) == list.end()) list.push_back(side);
            }
        }
        for (const auto& [p, list] : wanted) {
            std::vector<SvgSize> sizes;
            for (int side : list) sizes.push_back({side, side});
            auto drawing = drawSvg(p->vector, p->file, sizes);
            // A picture that cannot be drawn is told as one that cannot be read.
            if (!drawing && drawing.failure().fault == Fault::NotValid)
                return Failure(Fault::NotAPicture, Format::Svg).because(Fault::CannotReadPicture, Format::Unknown, p->file);
            if (!drawing) return drawing.failure();
            // Relies on drawSvg returning its images in the order of the sizes asked, so that
            // images[i] belongs to list[i].
            for (size_t i = 0; i < list.size(); ++i) drawn_[{p, list[i]}] = std::move(drawing->images[i]);
        }
        return {};
    }

    // The image of side `side` (1 to 256) as "Finish" leaves it.
    bool image(int side, const MakeIconOptions& options, Bitmap& color, Bitmap& mask) {
        const SizeOverride* o = overrideFor(overrides_, side);
        if (o && !o->picture) {
            if (o->color.width() != side || o->color.height() != side) return false;
            color = o->color;
            mask = o->mask;
            return true;
        }
        const Picture* p = pictureOf(side);
        if (!p) return false;
        if (p->isVector()) {
            const auto it = drawn_.find({p, side});
            if (it == drawn_.end()) return false;
            return IconMaker(it->second, options).image(side, color, mask);
        }
        // Keyed by depth as well as picture, because rgba asks for depth 32 while makeIconSet uses
        // the options' depth; the two must not share a maker.
        auto& maker = makers_[{p, options.depth}];
        if (!maker) maker = std::make_unique<IconMaker>(p->raster, options);
        return maker->image(side, color, mask);
    }

    // A 32-bit picture of side `side` with straight alpha.
    std::optional<Bitmap> rgba(int side) {
        // Up to an icon image's side, the picture goes through the wizard's steps at 32 bits, and
        // the colour and mask are then merged into straight alpha.
        if (side <= limits::kMaxIconSide) {
            MakeIconOptions deep = options_;
            deep.depth = 32;
            Bitmap color, mask;
            if (!image(side, deep, color, mask)) return std::nullopt;
            return iconImageRgba(color, mask);
        }
        // Above kMaxIconSide, a finished override is taken as it stands, but only if its side
        // matches.
        const SizeOverride* o = overrideFor(overrides_, side);
        if (o && !o->picture) {
            if (o->color.width() != side || o->color.height() != side) return std::nullopt;
            return iconImageRgba(o->color, o->mask);
        }
        const Picture* p = pictureOf(side);
        if (!p) return std::nullopt;
        if (p->isVector()) {
            const auto it = drawn_.find({p, side});
            if (it == drawn_.end()) return std::nullopt;
            return it->second;
        }
        // A raster picture larger than an icon image: its alpha-weighted stretch, opaque
        // where it has no alpha of its own.
        Bitmap source = toColor32(p->raster);
        // With no real alpha every pixel is made opaque; otherwise the alpha-weighted average
        // would treat the whole picture as clear.
        if (!hasRealAlpha(source))
            for (int y = 0; y < source.height(); ++y)
                for (int x = 0; x < source.width(); ++x) source.scanLine(y)[4 * x + 3] = 255;
        Bitmap out = resample(source, side, side, ResampleMode::AverageByAlpha);
        // Fully clear pixels are zeroed in all four bytes so that clear pixels are all 0, as
        // straight alpha here requires.
        for (int y = 0; y < out.height(); ++y)
            for (int x = 0; x < out.width(); ++x)
                if (out.scanLine(y)[4 * x + 3] == 0) std::memset(out.scanLine(y) + 4 * x, 0, 4);
        return out;
    }

private:
    // An override with no picture yields nullptr; its finished image is handled by the callers,
    // not here.
    const Picture* pictureOf(int side) const {
        if (const SizeOverride* o = overrideFor(overrides_, side)) return o->picture ? &*o->picture : nullptr;
        if (pictures_.empty()) return nullptr;
        return &pictures_[pictureForSize(sides_, side)];
    }

    const std::vector<Picture>& pictures_;
    const std::vector<SizeOverride>& overrides_;
    const MakeIconOptions& options_;
    std::vector<int> sides_;
    std::map<std::pair<const Picture*, int>, Bitmap> drawn_;
    std::map<std::pair<const Picture*, int>, std::unique_ptr<IconMaker>> makers_;
};

}  // namespace

Status checkMakeIconOptions(const MakeIconOptions& options) {
    if (options.sizes.empty()) return Failure(Fault::NoSize);
    for (int size : options.sizes)
        if (size < 1 || size > limits::kMaxIconSide)
            return Failure(Fault::SizeOutOfRange)
                .withCount(size, limits::kMaxIconSide);
    // Depth 0 is refused even where isAllowedDepth accepts it.
    if (!isAllowedDepth(options.depth) || options.depth == 0)
        return Failure(Fault::DepthOutOfRange).withCount(options.depth);
    return {};
}

// Names match exactly, case included.
std::optional<std::vector<int>> namedIconSizes(std::string_view name) {
    if (name == "windows") return listOf(kWindowsMinimumSizes);
    if (name == "windows-all") return listOf(kWindowsAllSizes);
    if (name == "web") return listOf(kWebSizes);
    return std::nullopt;
}

// The whole text is first tried as a set name. Because the loop runs while start <= size, the part
// after the last comma is also parsed, so "" or "16," or "16,,32" each hit an empty part and fail.
// Example: " 16, 32,16" gives 16, then 32, then a repeated 16 that is dropped, so the result is
// {16, 32}.
std::optional<std::vector<int>> parseIconSizes(std::string_view text) {
    if (auto named = namedIconSizes(text)) return named;
    std::vector<int> sizes;
    size_t start = 0;
    while (start <= text.size()) {
        // find gives npos when no comma is left; clamping it to size makes this the last part, and
        // start then becomes size + 1, which ends the loop.
        const size_t comma = std::min(text.find(',', start), text.size());
        std::string_view part = text.substr(start, comma - start);
        while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
        while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
        int size = 0;
        // from_chars takes no leading '+' or space, and "-5" parses but is refused by size < 1;
        // only spaces, not tabs, are trimmed.
        const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), size);
        if (part.empty() || ec != std::errc() || end != part.data() + part.size() || size < 1 ||
            size > limits::kMaxIconSide)
            return std::nullopt;
        if (std::find(sizes.begin(), sizes.end(), size) == sizes.end()) sizes.push_back(size);
        start = comma + 1;
    }
    return sizes;
}

Bitmap iconImageRgba(const Bitmap& color, const Bitmap& mask) {
    Bitmap rgba = color;
    // The colour's own alpha is kept only when it is 32-bit and has some alpha; otherwise opaque
    // pixels get 255.
    const bool ownAlpha = color.pixelFormat() == PixelFormat::pf32bit && hasAnyAlpha(color);
    rgba.setPixelFormat(PixelFormat::pf32bit);
    const std::vector<bool> clear = workIconTransparency(color, mask);
    for (int y = 0; y < rgba.height(); ++y) {
        uint8_t* row = rgba.scanLine(y);
        for (int x = 0; x < rgba.width(); ++x) {
            // The clear list is row-major, index y x width + x, and is expected to hold width x
            // height entries.
            if (clear[static_cast<size_t>(y) * static_cast<size_t>(rgba.width()) + static_cast<size_t>(x)])
                std::memset(row + 4 * x, 0, 4);
            else if (!ownAlpha)
                row[4 * x + 3] = 255;
        }
    }
    return rgba;
}

// Stops at the first picture that cannot be read and returns no partial list.
Result<std::vector<Picture>> readPictures(const std::vector<std::filesystem::path>& paths) {
    std::vector<Picture> pictures;
    for (const auto& path : paths) {
        auto picture = readPicture(path);
        if (!picture) return picture.failure().because(Fault::CannotReadPicture, Format::Unknown, path);
        pictures.push_back(std::move(*picture));
    }
    return pictures;
}

Result<std::vector<IconSetImage>> makeIconSet(const std::vector<Picture>& pictures, const MakeIconOptions& options,
                                              const std::vector<SizeOverride>& overrides) {
    if (const Status s = checkMakeIconOptions(options); !s) return s.failure();
    SideMaker maker(pictures, overrides, options);
    // Checked before any drawing, so no SVG is drawn when some size has nothing to be made from.
    for (int size : options.sizes)
        if (!overrideFor(overrides, size) && pictures.empty()) return Failure(Fault::NoPicture);
    if (const Status s = maker.drawVectors(options.sizes); !s) return s.failure();
    std::vector<IconSetImage> images;
    for (int size : options.sizes) {
        IconSetImage image;
        image.size = size;
        if (!maker.image(size, options, image.color, image.mask))
            return Failure(Fault::ImageCannotBeMade).withCount(size);
        images.push_back(std::move(image));
    }
    return images;
}

Result<std::vector<uint8_t>> iconSetFileBytes(const std::vector<IconSetImage>& images, const MakeIconOptions& options) {
    std::vector<StoredIconImage> stored;
    for (const IconSetImage& image : images) stored.push_back(storeIconImage(image.color, image.mask, options));
    std::vector<uint8_t> bytes = iconFileOf(stored);
    // An empty result from iconFileOf is taken to mean the images do not fit the format.
    if (bytes.empty()) return Failure(Fault::DoesNotFit, Format::IconFile);
    return bytes;
}

Result<std::vector<Bitmap>> iconSetPictures(const std::vector<Picture>& pictures, const std::vector<int>& sides,
                                            const MakeIconOptions& options,
                                            const std::vector<SizeOverride>& overrides) {
    // The options' sizes and depth are not checked here; only these sides are, against the larger
    // set limit. A repeated side yields a repeated picture.
    for (int side : sides) {
        if (side < 1 || side > kMaxIconSetSide)
            return Failure(Fault::SizeOutOfRange)
                .withCount(side, kMaxIconSetSide);
        if (!overrideFor(overrides, side) && pictures.empty()) return Failure(Fault::NoPicture);
    }
    SideMaker maker(pictures, overrides, options);
    if (const Status s = maker.drawVectors(sides); !s) return s.failure();
    std::vector<Bitmap> out;
    for (int side : sides) {
        auto picture = maker.rgba(side);
        if (!picture) return Failure(Fault::ImageCannotBeMade).withCount(side);
        out.push_back(std::move(*picture));
    }
    return out;
}

}  // namespace gs
