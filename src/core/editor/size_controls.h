#pragma once
// The size page's small rules: the size list's text and the placement of an
// unstretched picture.
#include <string>
#include <string_view>

namespace gs {

// The entries of the size list, in order.
inline constexpr std::string_view kSizeListEntries[] = {"16x16", "32x32", "48x48", "64x64", "128x128", "256x256"};
// The side of each entry.
inline constexpr int kSizeListSides[] = {16, 32, 48, 64, 128, 256};

// The size as the list shows it: "40x40", "48x32".
std::string sizeText(int width, int height);
// Whether one typed character is kept: the size box drops each typed character whose
// code is above 60 (letters, "x") as it is typed; text already there is left alone.
constexpr bool sizeKeyAccepted(char32_t code) { return code <= 60; }
// The index of the list entry `text` names exactly, or -1.
int sizeListIndex(std::string_view text);

// Pan offsets after a drag by (dx, dy) on the preview: the x offset is held between minus
// the picture's width and the preview's width, the y offset likewise with the heights.
struct PanOffsets {
    int x = 0;
    int y = 0;
};
PanOffsets panAfterDrag(PanOffsets pan, int dx, int dy, int pictureWidth, int pictureHeight, int previewWidth,
                        int previewHeight);

}  // namespace gs
