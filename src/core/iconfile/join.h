#pragma once
// Joining icon files: the multi-image icon file made from a list of icon files, and
// the insertion of an icon in front of the images of an existing icon file. Both
// write their target atomically: on any failure the target is left as it was.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/iconfile/icon_format.h"

namespace gs {

// The format's own limits: a 16-bit image count and 32-bit offsets and sizes.
inline constexpr size_t kMaxIconFileImages = 65535;
inline constexpr uint64_t kMaxIconFileBytes = 0xFFFFFFFFu;

// One image of a joined file: its directory entry as the source file has it, and its data.
struct JoinImage {
    IconDirEntry entry;
    std::span<const uint8_t> data;
};

// Why `images` cannot stand in one icon file (more than kMaxIconFileImages images, or
// more than kMaxIconFileBytes bytes in all, so that an offset would not fit), as the
// user reads it; std::nullopt when they can.
std::optional<std::string> joinLimitProblem(std::span<const JoinImage> images);

// The bytes of a multi-image icon file: header (0, 1, count), the entries in order,
// each unchanged except `imageOffset` (and `bytesInRes`, which is the data's size),
// then the data of all images back to back. The images must pass joinLimitProblem.
std::vector<uint8_t> buildJoinedIconFile(std::span<const JoinImage> images);

// Joins every image of the icon files `sources`, in list order, into the icon file
// `target`. A source image whose data does not lie wholly inside its file is left
// out. Nothing is written, a message is shown and false returned when a source cannot
// be read ("Can not open " + path + "!"), when the sources hold no image at all, when
// the images exceed the format's limits, or when the target cannot be written ("Can
// not open " + target + "!" and the system's reason on a second line); the target is
// then untouched. `imageCount` (when given) receives the number of images written.
bool joinIconFiles(const std::vector<std::filesystem::path>& sources, const std::filesystem::path& target,
                   size_t* imageCount = nullptr);

// Asked before the insertion writes a target without some of its images. It gets a
// statement of what would be lost and answers true to write all the same.
using ConfirmLoss = std::function<bool(const std::string& statement)>;

// Rewrites the icon file `target` with the images of `iconFile` first and every image
// `target` held before behind them, in their former order (all of them, also beyond
// the number the windows show). Each image is taken the way the splitting takes it
// and gets the directory entry of a single-image icon file. Images of the target that
// cannot be taken that way are named to `confirm` first; without `confirm`, or when
// it answers false, nothing is written. Nothing is written either, a message is shown
// and false returned, when either file cannot be read, `iconFile` holds no readable
// image, `target` is not an icon file, the result exceeds the format's limits or the
// target cannot be written. `imageCount` (when given) receives the images written.
bool insertIconFile(const std::filesystem::path& iconFile, const std::filesystem::path& target,
                    const ConfirmLoss& confirm = nullptr, size_t* imageCount = nullptr);

}  // namespace gs
