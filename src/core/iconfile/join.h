#pragma once
// Joining icon files: the multi-image icon file made from a list of icon files, and
// the insertion of an icon in front of the images of an existing icon file. Both
// write their target atomically: on any failure the target is left as it was.
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "core/iconfile/icon_format.h"

namespace gs {

// One image of a joined file: its directory entry as the source file has it, and its data.
struct JoinImage {
    IconDirEntry entry;
    std::span<const uint8_t> data;
};

// The bytes of a multi-image icon file: header (0, 1, count), the entries in order,
// each unchanged except `imageOffset` (and `bytesInRes`, which is the data's size),
// then the data of all images back to back. At most 65535 images are taken.
std::vector<uint8_t> buildJoinedIconFile(std::span<const JoinImage> images);

// Joins every image of the icon files `sources`, in list order, into the icon file
// `target`. A source image whose data does not lie wholly inside its file is left
// out. When a source cannot be read or the target cannot be written, shows
// "Can not open " + path + "!" and returns false; the target is then untouched.
// `imageCount` (when given) receives the number of images written.
bool joinIconFiles(const std::vector<std::filesystem::path>& sources, const std::filesystem::path& target,
                   size_t* imageCount = nullptr);

// Rewrites the icon file `target` with the images of `iconFile` first and the images
// `target` held before behind them, in their former order. Each image is taken the
// way the splitting takes it and gets the directory entry of a single-image icon file.
// When either file cannot be read or the target cannot be written, shows the
// system's message and returns false; the target is then untouched.
bool insertIconFile(const std::filesystem::path& iconFile, const std::filesystem::path& target);

}  // namespace gs
