#pragma once
// Icon images decoded from the bytes an icon file or resource stores them as, and icon
// files loaded whole.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>

#include "core/gdi/icon_image.h"

namespace gs {

// Decodes one stored icon image (a DIB with colour and mask rows, or PNG data).
// Colour below 32 bits gets alpha 0. Data that ends before the AND mask has no mask:
// a 32-bit image with some non-zero alpha then takes its mask from alpha (alpha 0 is
// transparent), any other image is opaque. PNG data with an alpha channel or tRNS
// is held as 32 bits with its mask from alpha; opaque PNG data like a 24-bit image.
// `bitCount` is biBitCount; for PNG data 32 when it has transparency (an alpha
// channel or tRNS), else bit depth x channels.
std::optional<IconHandle> decodeIconImage(std::span<const uint8_t> data);
// Loads an icon file at its own size: the one image of a single-image file; with
// several, the first entry's size at the depth nearest to 32 bits (the earlier on a
// tie). Size and depth come from each image's own header (PNG: IHDR), not from the
// directory; images that cannot be read are passed over.
std::optional<IconHandle> loadIconFile(const std::filesystem::path& path);
std::optional<IconHandle> loadIconFromBytes(std::span<const uint8_t> bytes);

}  // namespace gs
