#pragma once
// Fixes that keep the rest: a copy of an icon or cursor file with what the inspector
// finds mended, where every image a fix does not concern keeps its bytes.
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "core/iconfile/icon_check.h"
#include "core/result.h"

namespace gs {

struct FixOptions {
    bool png256 = false;         // a 256-pixel bitmap is stored as PNG
    std::vector<int> addSizes;   // square sizes made from the largest image where missing
};

// What the fix did: the new file's bytes (the very bytes it was given when nothing was
// to be mended) and the findings of the old file it mended.
struct FixOutcome {
    std::vector<uint8_t> bytes;
    std::vector<Finding> mended;
    bool changed() const { return !mended.empty(); }
};

// Mends the icon or cursor file in `bytes`: entries outside the file and exact
// duplicates are dropped; directory fields are taken from the images; pixels under the
// mask are made black where the mask is drawn; an alpha of 0 everywhere is rebuilt
// from the mask, an empty mask from alpha; PNG images become 8-bit RGBA; a 256-pixel
// bitmap becomes PNG (asked); missing sizes are made from the largest image through
// make's steps (asked); the entries are ordered; the images stand back to back after
// the directory. Fails as Fault::NotIconFile for bytes without an icon file header,
// and as checkJoinLimits when the result would not fit.
Result<FixOutcome> fixIconFileBytes(std::span<const uint8_t> bytes, const FixOptions& options = {});

// Reads `source`, mends it and writes `target` whole or not at all. When nothing is to
// be mended and the target is the source, nothing is written; another target gets the
// source's bytes unchanged. Fails as readFileBytes (Fault::CannotOpen), as
// fixIconFileBytes, or as Fault::CannotWrite.
Result<FixOutcome> fixIconFile(const std::filesystem::path& source, const std::filesystem::path& target,
                               const FixOptions& options = {});

}  // namespace gs
