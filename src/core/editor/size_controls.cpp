// The size page's small rules.
#include "core/editor/size_controls.h"

#include <algorithm>

namespace gs {

// Width comes first: sizeText(48, 32) gives "48x32".
std::string sizeText(int width, int height) { return std::to_string(width) + "x" + std::to_string(height); }

// A linear search comparing whole strings, so "32x32 " or "32X32" gives -1.
int sizeListIndex(std::string_view text) {
    for (int i = 0; i < static_cast<int>(std::size(kSizeListEntries)); ++i)
        if (kSizeListEntries[i] == text) return i;
    return -1;
}

PanOffsets panAfterDrag(PanOffsets pan, int dx, int dy, int pictureWidth, int pictureHeight, int previewWidth,
                        int previewHeight) {
    const long long x = static_cast<long long>(pan.x) + dx, y = static_cast<long long>(pan.y) + dy;
    // The sums are taken in long long so int cannot overflow before clamping. For example, pan.x
    // 10 dragged by -50 with a 30-wide picture gives -40, held at -30.
    const auto hold = [](long long v, long long lo, long long hi) { return static_cast<int>(std::max(lo, std::min(v, hi))); };
    return {hold(x, -static_cast<long long>(pictureWidth), previewWidth),
            hold(y, -static_cast<long long>(pictureHeight), previewHeight)};
}

}  // namespace gs
