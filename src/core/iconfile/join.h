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
#include "core/result.h"

namespace gs {

// The format's own limits: a 16-bit image count and 32-bit offsets and sizes.
inline constexpr size_t kMaxIconFileImages = 65535;
inline constexpr uint64_t kMaxIconFileBytes = 0xFFFFFFFFu;

// One image of a joined file: its directory entry as the source file has it, and its data.
struct JoinImage {
    IconDirEntry entry;
    std::span<const uint8_t> data;
};

// Whether `images` can stand in the one icon file `target`: Fault::TooManyImages for
// more than kMaxIconFileImages images, Fault::TooManyBytes for more than
// kMaxIconFileBytes bytes in all, so that an offset would not fit.
Status checkJoinLimits(std::span<const JoinImage> images, const std::filesystem::path& target = {});

// The bytes of a multi-image icon file: header (0, `type`, count), the entries in
// order, each unchanged except `imageOffset` (and `bytesInRes`, which is the data's
// size), then the data of all images back to back. The images must pass
// checkJoinLimits. A cursor file is joined with `type` 2.
std::vector<uint8_t> buildJoinedIconFile(std::span<const JoinImage> images, uint16_t type = 1);

// The icon file joinIconFiles writes for `sources`, in memory: its bytes, and for each
// of its images the position in `sources` of the file it came from. Fails as
// joinIconFiles does before it writes.
struct JoinedIconFile {
    std::vector<uint8_t> bytes;
    std::vector<size_t> sourceOf;
};
Result<JoinedIconFile> joinIconFileBytes(const std::vector<std::filesystem::path>& sources);

// Joins every image of the icon files `sources`, in list order, into the icon file
// `target`, and answers the number of images written. A source image whose data does
// not lie wholly inside its file is left out. Nothing is written, and the target stays
// untouched, when a source cannot be read (Fault::CannotOpen), the sources hold no
// image at all (Fault::NoIcon), the images exceed the format's limits
// (checkJoinLimits), or the target cannot be written (Fault::CannotWrite with the
// system's reason).
Result<size_t> joinIconFiles(const std::vector<std::filesystem::path>& sources, const std::filesystem::path& target);

// Asked before the insertion writes a target without some of its images. It gets the
// facts of the loss (Fault::ImagesLeftOut: the target and the positions of the images
// that cannot be read) and answers true to write all the same.
using ConfirmLoss = std::function<bool(const Failure& loss)>;

// Rewrites the icon file `target` with the images of `iconFile` first and every image
// `target` held before behind them, in their former order (all of them, also beyond
// the number the windows show), and answers the number of images written. Each image
// is taken the way the splitting takes it and gets the directory entry of a
// single-image icon file. Images of the target that cannot be taken that way are
// named to `confirm` first; without `confirm` the insertion fails with that loss
// (Fault::ImagesLeftOut), and when it answers false, as Fault::Declined. Nothing is
// written either when either file cannot be read, `target` is not an icon file
// (Fault::NotIconFile), `iconFile` holds no readable image (Fault::NoReadableIcon), the
// result exceeds the format's limits or the target cannot be written.
Result<size_t> insertIconFile(const std::filesystem::path& iconFile, const std::filesystem::path& target,
                              const ConfirmLoss& confirm = nullptr);

}  // namespace gs
