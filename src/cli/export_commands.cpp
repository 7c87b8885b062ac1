// png and bmp: the icon exported the way Save Icon exports the current icon.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <optional>
#include <string>

#include "cli/cli.h"
#include "core/file_io.h"
#include "core/gdi/bitmap.h"
#include "core/gdi/bitmap_file.h"
#include "core/gdi/colors.h"
#include "core/gdi/icon_image.h"
#include "core/iconfile/icon_decode.h"
#include "core/iconfile/import_export.h"
#include "core/pictures/png_picture.h"

namespace cli {

namespace {

// Pairs a colour name with its colour number; parseColor walks kColorNames to find one.
struct NamedColor {
    const char* name;
    gs::TColor color;
};
// Every name is in lower case, because parseColor lowers its text before comparing. Several
// spellings share one colour: gray and grey, fuchsia and magenta, aqua and cyan.
constexpr NamedColor kColorNames[] = {
    {"black", gs::clBlack},   {"maroon", gs::clMaroon}, {"green", gs::clGreen},     {"olive", gs::clOlive},
    {"navy", gs::clNavy},     {"purple", gs::clPurple}, {"teal", gs::clTeal},       {"gray", gs::clGray},
    {"grey", gs::clGray},     {"silver", gs::clSilver}, {"red", gs::clRed},         {"lime", gs::clLime},
    {"yellow", gs::clYellow}, {"blue", gs::clBlue},     {"fuchsia", gs::clFuchsia}, {"magenta", gs::clFuchsia},
    {"aqua", gs::clAqua},     {"cyan", gs::clAqua},     {"white", gs::clWhite},
};

}  // namespace

std::optional<gs::TColor> parseColor(std::string text) {
    // Lowering the text first lets "White", "RED" and "clSilver" match the lower-case names of
    // kColorNames.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const NamedColor& n : kColorNames)
        if (text == n.name || text == std::string("cl") + n.name) return n.color;
    // Only '#' followed by exactly six hex digits is taken; "#fff", "#1234567" and "336699" fall
    // through to std::nullopt.
    if (text.size() == 7 && text[0] == '#' &&
        std::all_of(text.begin() + 1, text.end(), [](unsigned char c) { return std::isxdigit(c); })) {
        // Six checked hex digits fit in 24 bits, so std::stoul cannot throw here.
        const unsigned long rgb = std::stoul(text.substr(1), nullptr, 16);
        // Each shift puts one channel in the lowest byte of its argument: "#336699" gives
        // 0x336699, so red is 0x33, the low byte of 0x3366 is green 0x66, and blue is 0x99.
        return gs::RGB(static_cast<int>(rgb >> 16), static_cast<int>(rgb >> 8), static_cast<int>(rgb));
    }
    return std::nullopt;
}

namespace {

// Reports a file that fails to load and one that loads without a valid icon with the same message.
// Because the message is printed here, callers only return kNothingOrBadInput.
std::optional<gs::IconHandle> loadIcon(const std::string& path) {
    auto icon = gs::loadIconFile(path);
    if (!icon || !icon->valid()) {
        printError("Can not load the icon in " + path);
        return std::nullopt;
    }
    return icon;
}

}  // namespace

int runPng(const Args& args) {
    if (args.size() != 2) return usageError("png", "png takes an icon file and a target");
    const auto icon = loadIcon(args[0]);
    if (!icon) return kNothingOrBadInput;
    // The icon's own bit count is passed on as the depth of the PNG.
    if (const auto written = gs::IconToPng(*icon, icon->bitCount, args[1]); !written)
        return printFailure(written.failure());
    return kDone;
}

int runBmp(const Args& args) {
    std::vector<std::string> files;
    gs::TColor background = gs::clBlack;
    // Options may stand anywhere among the file names. A later --background replaces an earlier
    // one, and ++i consumes the colour so it is never taken as a file.
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--background") {
            if (i + 1 >= args.size()) return usageError("bmp", "--background needs a colour");
            const auto color = parseColor(args[++i]);
            if (!color) return usageError("bmp", "unknown colour '" + args[i] + "'");
            background = *color;
        } else {
            files.push_back(args[i]);
        }
    }
    // The file count is checked only after every option is parsed, so a bad colour is reported
    // before a wrong number of files.
    if (files.size() != 2) return usageError("bmp", "bmp takes an icon file and a target");
    const auto icon = loadIcon(files[0]);
    if (!icon) return kNothingOrBadInput;
    // The icon at its own size over the background, as Save Icon exports it.
    const auto picture = gs::iconOverBackground(*icon, icon->width, icon->height, background);
    if (!picture) return printFailure(picture.failure());
    if (const auto written = gs::saveBitmapFile(*picture, files[1]); !written) return printFailure(written.failure());
    return kDone;
}

}  // namespace cli
