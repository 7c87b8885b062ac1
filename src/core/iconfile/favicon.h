#pragma once
// A favicon set for a web site, made from the same pictures as an icon: favicon.ico
// (48, 32 and 16), icon.svg when the master picture is an SVG, apple-touch-icon.png
// (180), icon-192.png and icon-512.png, and site.webmanifest naming the last two;
// with the HTML lines that link them.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/iconfile/icon_set.h"
#include "core/result.h"

namespace gs {

struct FaviconFile {
    std::string name;  // "favicon.ico"
    std::vector<uint8_t> bytes;
};

// The files of the set, made from `pictures` (each size as iconSetPictures makes
// it; the first SVG among them is the master copied as icon.svg, inflated when it is
// SVGZ). The icon's images are 32-bit bitmaps, largest first; `options` gives the
// transparent colour and the resampling. Fails as iconSetPictures, and as
// Fault::NotAPicture (Format::Svg, the file) when an SVGZ does not inflate.
Result<std::vector<FaviconFile>> faviconFiles(const std::vector<Picture>& pictures, const MakeIconOptions& options,
                                              const std::vector<SizeOverride>& overrides = {});

// The HTML lines that link the set, one a line, each ending in a newline.
std::string faviconHtml(const std::vector<FaviconFile>& files);

// Writes each file into the folder `folder`, made when missing; each file is written
// whole or not at all (writeFileAtomic). Fails as Fault::CannotCreateIn (the system's
// reason) when the folder cannot be made, or as the first write that fails.
Status writeFaviconFiles(const std::vector<FaviconFile>& files, const std::filesystem::path& folder);

}  // namespace gs
