#pragma once
// The rules of the icon inspector, one image and one set at a time (icon_check.h
// gathers them over files and executables; the fix asks them again).
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/iconfile/icon_check.h"

namespace gs {

// The findings of one set as they are found.
struct FindingList {
    std::vector<Finding> findings;
    void add(Check check, std::optional<size_t> image = {}, int64_t found = 0, int64_t expected = 0,
             std::optional<size_t> other = {});
};

// One image against its entry, its header and its pixels. `image` gets its head.
void checkImage(CheckedImage& image, std::span<const uint8_t> data, bool cursor, FindingList& out);

// The images of a set whose data is there, for the set's checks.
struct SetImage {
    size_t position = 0;
    std::span<const uint8_t> data;
};
void checkSet(const std::vector<CheckedImage>& images, const std::vector<SetImage>& members, bool cursor,
              FindingList& out);

// Where PNG data ends: just past its IEND chunk; std::nullopt when the data ends
// before it.
std::optional<uint64_t> pngEnd(std::span<const uint8_t> data);

// The order the entries of a set should stand in: by width, then height, the deeper
// image first among images of one size.
bool standsBefore(const CheckedImage& a, const CheckedImage& b);

}  // namespace gs
