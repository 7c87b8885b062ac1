#pragma once
// Icon splitting: every icon image of an icon file, cursor file or executable becomes
// a single-image icon file ("ic<K>_<n>.ico") in the working folder, described by an
// info line (" N# WxHxBbits").
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/iconfile/icon_format.h"

namespace gs {

using StringList = std::vector<std::string>;

// True when the bytes begin like an icon or cursor file: reserved 0, type 1 or 2, at
// least one image, and the directory fits inside the data.
bool looksLikeIconFile(std::span<const uint8_t> file);

// True when the icon file branch splits `path`: its extension is ".ico" in any case,
// or its first bytes are an icon or cursor file header.
bool splitsAsIconFile(const std::filesystem::path& path, std::span<const uint8_t> file);

// One icon image of a source, ready to become an icon image file.
struct SplitImage {
    int position = 0;                  // its place in an icon file's directory; -1 for an executable
    std::span<const uint8_t> data;     // the image data inside the source bytes
};

// How many images of an icon file are taken: the first limits::kMaxImagesPerFile, as
// many as the windows show, or all of them, for an operation that rewrites the file
// and must keep every image it does not change.
enum class ImageLimit { Shown, All };

// The images of an icon file held in memory, in directory order, up to `limit`; images
// whose data does not lie wholly inside the file are left out. A directory cut short
// by the end of the file ends the list.
std::vector<SplitImage> iconFileImages(std::span<const uint8_t> file, ImageLimit limit = ImageLimit::Shown);
// The images of an executable that pass the acceptance test (see exe_icons.h).
std::vector<SplitImage> exeImages(std::span<const uint8_t> file);

// The images of the source at `path` as the splitting takes them, with the source's
// bytes they point into. Shows the system's message and answers std::nullopt when
// the source cannot be read: "Can not open " + path + "!" for an icon file, "Can
// not open file " + path for an executable, with a second line when the file is too
// large.
struct SplitSource {
    std::vector<uint8_t> bytes;
    std::vector<SplitImage> images;
    bool iconFile = false;
};
std::optional<SplitSource> readSplitSource(const std::filesystem::path& path, ImageLimit limit = ImageLimit::Shown);

// The info line of the N-th file: " N# WxHxBbits".
std::string infoLine(size_t index, const WrittenIconImage& facts);

// The name of the next icon image file for position K: folder/ic<K>_<n>.ico with the
// smallest n from 0 upward that names no existing file.
std::filesystem::path nextIconImageName(const std::filesystem::path& workFolder, size_t k);

// Splits the file at `path` into icon image files in `workFolder`, appending their
// paths to `names` and their info lines to `infoLines`. Returns the count of `names`
// afterwards, or -1 when an icon file cannot be opened (lists unchanged). Throws
// gs::Error when an icon image file cannot be created; the entries added before stay.
// `written`, when given, receives each icon image file's path and bytes once it is
// written (the icon list makes its thumbnails from them without reading them back).
using SplitWritten = std::function<void(const std::string& path, std::span<const uint8_t> bytes)>;
int SplitIconFile(const std::filesystem::path& path, const std::filesystem::path& workFolder,
                  StringList& names, StringList& infoLines, const SplitWritten& written = {});

}  // namespace gs
