// make: an icon file made from pictures, the way the editor wizard makes each image;
// thumbnail: the picture a file manager shows for an icon source.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "cli/cli.h"
#include "core/editor/depth.h"
#include "core/file_io.h"
#include "core/iconfile/favicon.h"
#include "core/iconfile/icns.h"
#include "core/iconfile/icon_set.h"
#include "core/iconfile/make_icon.h"
#include "core/iconfile/thumbnail.h"

namespace cli {

namespace {

struct PaletteName {
    const char* name;
    gs::PaletteKind kind;
};
// Palette names are compared exactly as typed, unlike colours: "Gray" is refused while "gray" and
// "grey" both give PaletteKind::Gray.
constexpr PaletteName kPaletteNames[] = {
    {"optimized", gs::PaletteKind::Optimized}, {"default", gs::PaletteKind::Default},
    {"websafe", gs::PaletteKind::WebSafe216},  {"gray", gs::PaletteKind::Gray},
    {"grey", gs::PaletteKind::Gray},           {"win16", gs::PaletteKind::Windows16},
};

// A whole decimal number from lo to hi.
std::optional<int> parseNumber(const std::string& text, int lo, int hi) {
    int value = 0;
    const char* end = text.data() + text.size();
    // std::from_chars accepts no leading whitespace or '+', and reports an out-of-range error on
    // overflow instead of wrapping.
    const auto [p, ec] = std::from_chars(text.data(), end, value);
    // The whole text must be consumed and the value must lie in [lo, hi]: "12px" stops early, and
    // "300" for the range 1 to 255 is out of range, so both give std::nullopt.
    if (ec != std::errc() || p != end || value < lo || value > hi) return std::nullopt;
    return value;
}

}  // namespace

// Parses every option first, then reads the pictures once and writes each requested output in
// turn: the .ico, then the .icns, then the favicon set. A failure at a later output leaves the
// earlier files already written.
int runMake(const Args& args) {
    const auto wrong = [](const std::string& text) { return usageError("make", text); };
    std::vector<std::filesystem::path> pictures;
    std::string out, icns, favicon;
    gs::MakeIconOptions options;
    bool similarityGiven = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Worked out before ++i consumes the value, so an option given last reports that it needs
        // a value.
        const bool hasValue = i + 1 < args.size();
        if (a == "--no-smooth") {
            options.smooth = false;
        } else if (a == "-o" || a == "--output" || a == "--sizes" || a == "--depth" || a == "--palette" ||
                   a == "--transparent" || a == "--similarity" || a == "--png-above" || a == "--icns" ||
                   a == "--favicon") {
            if (!hasValue) return wrong(a + " needs a value");
            const std::string& v = args[++i];
            if (a == "-o" || a == "--output") {
                out = v;
            } else if (a == "--icns") {
                icns = v;
            } else if (a == "--favicon") {
                favicon = v;
            } else if (a == "--sizes") {
                const auto sizes = gs::parseIconSizes(v);
                if (!sizes)
                    return wrong("--sizes takes windows, windows-all, web or sizes from 1 to 256 separated by commas, not '" +
                                 v + "'");
                options.sizes = *sizes;
            } else if (a == "--depth") {
                const auto depth = parseNumber(v, 1, 32);
                // A depth within 1 to 32 is refused too when it is not one of the entries of
                // gs::kDepthItemBits.
                if (!depth || !std::count(std::begin(gs::kDepthItemBits), std::end(gs::kDepthItemBits), *depth))
                    return wrong("--depth takes 1, 4, 8, 16, 24 or 32, not '" + v + "'");
                options.depth = *depth;
            } else if (a == "--palette") {
                const auto p = std::find_if(std::begin(kPaletteNames), std::end(kPaletteNames),
                                            [&](const PaletteName& n) { return v == n.name; });
                if (p == std::end(kPaletteNames))
                    return wrong("--palette takes optimized, default, websafe, gray or win16, not '" + v + "'");
                options.palette = p->kind;
            } else if (a == "--transparent") {
                options.transparent = parseColor(v);
                if (!options.transparent) return wrong("unknown colour '" + v + "'");
            } else if (a == "--similarity") {
                const auto n = parseNumber(v, 1, 255);
                if (!n) return wrong("--similarity takes a number from 1 to 255, not '" + v + "'");
                options.similarity = *n;
                similarityGiven = true;
            } else {
                // --png-above is the only valued option left to reach this branch.
                const auto n = parseNumber(v, 0, 1 << 30);
                if (!n) return wrong("--png-above takes a size (0 for none), not '" + v + "'");
                options.pngFrom = *n;
            }
        } else if (a.size() > 1 && a[0] == '-') {
            return wrong("unknown option '" + a + "'");
        } else {
            pictures.emplace_back(a);
        }
    }
    if (pictures.empty()) return wrong("make takes at least one picture");
    if (out.empty() && icns.empty() && favicon.empty())
        return wrong("make needs a file to write: -o OUT.ico, --icns OUT.icns or --favicon FOLDER");
    // Checked after the loop, so --similarity may come before or after --transparent.
    if (similarityGiven && !options.transparent) return wrong("--similarity goes with --transparent");

    // Readies 64 MiB of heap before the pictures are read.
    roomForPictures(64 << 20);
    // The options are checked only when an .ico is written, and before the pictures are read, so
    // bad options fail without decoding anything.
    if (!out.empty())
        if (const auto checked = gs::checkMakeIconOptions(options); !checked) return printFailure(checked.failure());
    const auto read = gs::readPictures(pictures);
    if (!read) return printFailure(read.failure());
    if (!out.empty()) {
        const auto images = gs::makeIconSet(*read, options);
        if (!images) return printFailure(images.failure());
        const auto bytes = gs::iconSetFileBytes(*images, options);
        if (!bytes) return printFailure(bytes.failure());
        if (const auto written = gs::writeFileAtomic(out, *bytes); !written) return printFailure(written.failure());
        // The count printed is the number of requested sizes, one image per size.
        std::printf("%zu images written to %s\n", options.sizes.size(), out.c_str());
    }
    if (!icns.empty()) {
        // The sides come from gs::kIcnsSides, while the message below states the count as 10
        // outright.
        const std::vector<int> sides(std::begin(gs::kIcnsSides), std::end(gs::kIcnsSides));
        const auto images = gs::iconSetPictures(*read, sides, options);
        if (!images) return printFailure(images.failure());
        const auto bytes = gs::icnsFileOf(*images);
        if (!bytes) return printFailure(bytes.failure());
        if (const auto written = gs::writeFileAtomic(icns, *bytes); !written) return printFailure(written.failure());
        std::printf("10 images written to %s\n", icns.c_str());
    }
    if (!favicon.empty()) {
        const auto files = gs::faviconFiles(*read, options);
        if (!files) return printFailure(files.failure());
        if (const auto written = gs::writeFaviconFiles(*files, favicon); !written) return printFailure(written.failure());
        std::printf("%zu files written to %s; the lines for the page's <head>:\n%s", files->size(), favicon.c_str(),
                    gs::faviconHtml(*files).c_str());
    }
    return kDone;
}

int runThumbnail(const Args& args) {
    if (args.size() != 3) return usageError("thumbnail", "thumbnail takes a file, a target and a size");
    // A bad size is a usage error and exits with 2, not 1.
    const auto side = parseNumber(args[2], 1, gs::kMaxThumbnailSide);
    if (!side) return usageError("thumbnail", "the size is a number from 1 to " + std::to_string(gs::kMaxThumbnailSide));
    if (const auto written = gs::writeIconThumbnail(args[0], args[1], *side); !written)
        return printFailure(written.failure());
    return kDone;
}

}  // namespace cli
