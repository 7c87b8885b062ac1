#pragma once
// What the SVG drawing program (glyphsmith-svg-draw) and the core say to each other.
//
//   glyphsmith-svg-draw BASE MEMORY SECONDS W1xH1 W2xH2 ...
//
// BASE is the file relative references are resolved against ("-" for none: then the
// picture may refer to nothing outside itself); MEMORY is the number of bytes the
// program may map beyond what it has mapped when it starts; SECONDS the processor
// time it may take, all its threads together, before the system stops it. The SVG or SVGZ data
// comes on standard input. On standard output the program answers with the
// picture's own size in pixels, then each size asked for drawn stretched onto it:
//
//   u32 width, u32 height                           the picture's own size
//   for each size: u32 width, u32 height, then height rows of width pixels,
//                  4 bytes each: blue, green, red, alpha, alpha-premultiplied
//
// All numbers little-endian. The exit code says how it went.
#include <cstdint>

namespace gs::svgdraw {

inline constexpr const char* kProgramName = "glyphsmith-svg-draw";
inline constexpr const char* kNoBase = "-";

inline constexpr int kDone = 0;
inline constexpr int kNotDrawn = 2;   // not an SVG, or librsvg refused or failed to draw it
inline constexpr int kBadRequest = 3; // the arguments are not as above

// A size argument "fitN" asks for the picture at its own size, or scaled down (its
// aspect ratio kept) to fit an N x N square.
inline constexpr const char* kFitPrefix = "fit";

// The largest side drawn.
inline constexpr uint32_t kMaxSide = 4096;

}  // namespace gs::svgdraw
