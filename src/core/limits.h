#pragma once
// Every limit that guards a reader against hostile or damaged files, in one place.
#include <cstdint>

namespace gs::limits {

inline constexpr int kMaxImagesPerFile = 1000;          // icon files and executables: further images are ignored
inline constexpr int kMaxIconSide = 256;                 // largest icon image side
inline constexpr int kMaxPictureSide = 32768;            // largest side of any decoded picture
inline constexpr uint64_t kMaxPicturePixels = 64u << 20; // 64 Mpixel: 256 MiB at 32 bits per pixel
// Pixels decoded when a GIF picture is read, all its images together (a frame's image is
// kept as one byte a pixel, so this bounds their memory too): 129 full-HD screens.
inline constexpr uint64_t kMaxGifDecodedPixels = 256u << 20;
inline constexpr int kMaxResourceDepth = 3;              // type, name, language
inline constexpr uint32_t kMinExeIconBytes = 200;        // smallest icon resource taken from an executable
inline constexpr uint64_t kMaxInputFileBytes = 1ull << 31; // 2 GiB: larger inputs are refused before reading
inline constexpr int kMaxMetafileDrawSeconds = 2;        // a metafile still drawing after this is given up
inline constexpr uint64_t kMaxMetafilePixels = 4u << 20; // 4 Mpixel (2048 x 2048): larger metafiles are not drawn
inline constexpr uint64_t kMaxMetafileDrawBytes = 512ull << 20; // memory libwmf may hold while it draws a metafile

inline constexpr int kMaxSvgDrawSeconds = 2;             // processor time an SVG may take to draw, each megapixel
inline constexpr uint64_t kMaxSvgDrawBytes = 256ull << 20; // memory the SVG drawing program may map beyond its start
inline constexpr int kMaxSvgSide = 4096;                  // largest side an SVG is drawn at
inline constexpr uint64_t kMaxSvgTextBytes = 64ull << 20; // an SVGZ inflates to at most this when it is copied
inline constexpr int kMaxSvgPictureSide = 1024;           // an SVG read as a picture is drawn to fit this square

}  // namespace gs::limits
