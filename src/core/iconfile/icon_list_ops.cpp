/*
 * Works out the thumbnail grid of the icon list and the selection rules that go with it, and keeps
 * two index-aligned string lists (file names and info lines) in step as entries are moved or
 * batches are inserted. The layout functions chain together: a client width gives a column count,
 * which then gives cell origins, hit-tested cell indices and the rectangles drawn inside a cell.
 * The selection functions clamp an index to the current count, and the list functions change both
 * lists at the same positions so an entry's name and info line stay together.
 */
#include "core/iconfile/icon_list_ops.h"

#include <algorithm>

namespace gs {

int listColumnCount(int clientWidth) {
    // C++ division truncates, so a width of 600 gives (576 / 128) = 4 columns, while 200 gives 1
    // and any width below 24 gives 0; both of those are raised to 2.
    return std::max(kListMinColumns, (clientWidth - kListMargin) / kListCellSize);
}

int listPictureWidth(int clientWidth, int colCount) {
    const int width = colCount * kListCellSize + 3;
    // With 4 columns the grid needs 515 pixels: a client width of 600 yields 576, a client width
    // of 400 yields 515 and the view scrolls.
    return clientWidth - kListMargin >= width ? clientWidth - kListMargin : width;
}

CellOrigin listCellOrigin(int index, int colCount) {
    // A zero or negative column count would divide by zero below, so it falls back to 2; index 5
    // with 2 columns then lands at column 1, row 2, pixel (128, 256).
    if (colCount <= 0) colCount = kListMinColumns;
    CellOrigin c;
    c.column = index % colCount;
    c.row = index / colCount;
    c.x = c.column * kListCellSize;
    c.y = c.row * kListCellSize;
    return c;
}

int listCellIndexAt(int x, int y, int colCount) {
    // colCount is not checked here; (300, 130) with 4 columns gives 1 x 4 + 2 = 6, and since
    // division truncates toward zero, x from -127 to -1 still counts as column 0.
    return (y / kListCellSize) * colCount + x / kListCellSize;
}

TRect listThumbnailRect(int cellX, int cellY, int w, int h) {
    // Only oversized images are scaled. For 256 x 128 the factor is 118 / 256, which is exact in
    // float, giving 118 x 59. That is centred as (cellX + 5, cellY + 34, cellX + 123, cellY + 93),
    // and a 32 x 32 image keeps its size at offset 48.
    if (w > kListThumbMax || h > kListThumbMax) {
        // The factor is held in single precision; the products are truncated.
        const float f = static_cast<float>(kListThumbMax) / static_cast<float>(std::max(w, h));
        w = static_cast<int>(static_cast<double>(w) * static_cast<double>(f));
        h = static_cast<int>(static_cast<double>(h) * static_cast<double>(f));
    }
    const int left = cellX + (kListCellSize - w) / 2;
    const int top = cellY + (kListCellSize - h) / 2;
    return {left, top, left + w, top + h};
}

TRect listCaptionBox(int cellX, int cellY, int textWidth, int textHeight) {
    // A 40-pixel caption spans cellX + 44 to cellX + 84; a 200-pixel one is cut to 126 and spans
    // cellX + 1 to cellX + 127. Its bottom edge is always cellY + 122, and the top is that minus
    // the text height.
    const int tw = std::min(textWidth, kListCaptionMax);
    return {cellX + (kListCellSize - tw) / 2, cellY + 122 - textHeight, cellX + (kListCellSize + tw) / 2,
            cellY + 122};
}

TRect listSelectionFrame(int cellX, int cellY) { return {cellX + 4, cellY + 4, cellX + 123, cellY + 123}; }

TColor listFrameColor(const std::string& infoLine) {
    // The byte is read as unsigned, so characters above 127 give codes 128 to 255 rather than
    // negative ones; an empty line gives colour 0.
    const int code = infoLine.empty() ? 0 : static_cast<unsigned char>(infoLine.front());
    return static_cast<TColor>(code * 2533);
}

std::string listStatusText(int selIndex, int count, const std::string& infoLine, size_t sourceImages) {
    // The " of N" part is left out when sourceImages is 0; selIndex 0, count 1000 and 1822 sources
    // give "(1/1000 of 1822)".
    const std::string of = sourceImages > 0 ? " of " + std::to_string(sourceImages) : "";
    return "(" + std::to_string(selIndex + 1) + "/" + std::to_string(count) + of + ")    " + infoLine +
           "     Right click to save the icon.";
}

// A negative k or one past the end both select the last entry, e.g. k = 7 with count 5 gives 4.
int listSelectAt(int k, int count) { return (k >= 0 && k < count) ? k : count - 1; }

int listSelectAfterKey(int selIndex, uint16_t key, int count) {
    switch (key) {
        case kVkDown:
        case kVkRight:
        case kVkPageDown: ++selIndex; break;
        case kVkUp:
        case kVkLeft:
        case kVkPageUp: --selIndex; break;
        default: break;
    }
    // The upper clamp runs last, so for count 0 the index first becomes 0 and then -1.
    if (selIndex < 0) selIndex = 0;
    if (selIndex >= count) selIndex = count - 1;
    return selIndex;
}

int listSelectAfterDelete(int selIndex, int newCount) {
    // selIndex 2 with newCount 5 gives 3; selIndex 4 with newCount 5 gives 4.
    return selIndex < newCount - 1 ? selIndex + 1 : newCount - 1;
}

std::optional<int> listMoveTarget(ListMove move, int selIndex, int count) {
    if (selIndex < 0 || selIndex >= count) return std::nullopt;
    switch (move) {
        case ListMove::First: return selIndex > 0 ? std::optional<int>(0) : std::nullopt;
        case ListMove::Previous: return selIndex > 0 ? std::optional<int>(selIndex - 1) : std::nullopt;
        case ListMove::Next: return selIndex < count - 1 ? std::optional<int>(selIndex + 1) : std::nullopt;
        case ListMove::Last: return selIndex < count - 1 ? std::optional<int>(count - 1) : std::nullopt;
    }
    // Reached only for a value outside the four enumerators.
    return std::nullopt;
}

namespace {
// `to` is applied to the list after the erase, so it names the final position: moving 1 to 3 in
// [a, b, c, d] gives [a, c, d, b].
void moveOne(StringList& list, size_t from, size_t to) {
    std::string item = std::move(list[from]);
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(from));
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(to), std::move(item));
}
}  // namespace

bool listMoveEntry(StringList& files, StringList& lines, int from, int to) {
    // Bounds are taken from the shorter list so both lists hold `from` and `to`.
    const int count = static_cast<int>(std::min(files.size(), lines.size()));
    if (from < 0 || to < 0 || from >= count || to >= count) return false;
    if (from == to) return true;
    moveOne(files, static_cast<size_t>(from), static_cast<size_t>(to));
    moveOne(lines, static_cast<size_t>(from), static_cast<size_t>(to));
    return true;
}

char listNextBatchLetter(int32_t& addBatch, size_t added) {
    // The counter wraps after 25: from 24 it becomes 25, giving 'Y'; from 25 it becomes 0, giving
    // '@' (64); from 0 it becomes 1, giving 'A'.
    if (added == 0) return '@';
    ++addBatch;
    if (addBatch > 25) addBatch = 0;
    return static_cast<char>(64 + addBatch);
}

void listInsertBatch(StringList& files, StringList& lines, int p, const StringList& newFiles,
                     const StringList& newLines, char letter) {
    // Only pairs present in both new lists are inserted. p is clamped to each list's own size, so
    // a negative p inserts at the front and a p past the end appends.
    const size_t n = std::min(newFiles.size(), newLines.size());
    const auto at = [p](const StringList& list) {
        return static_cast<std::ptrdiff_t>(std::clamp<size_t>(p < 0 ? 0 : static_cast<size_t>(p), 0, list.size()));
    };
    StringList lettered;
    lettered.reserve(n);
    for (size_t k = 0; k < n; ++k) lettered.push_back(letter + newLines[k]);
    files.insert(files.begin() + at(files), newFiles.begin(), newFiles.begin() + static_cast<std::ptrdiff_t>(n));
    lines.insert(lines.begin() + at(lines), lettered.begin(), lettered.end());
}

std::string changeFileExt(const std::string& name, const std::string& ext) {
    // Only '/' counts as a separator: "dir.v1/name" gets ".ico" appended, while "a.b.png" becomes
    // "a.b.ico".
    const size_t dot = name.find_last_of("./");
    if (dot == std::string::npos || name[dot] != '.') return name + ext;
    return name.substr(0, dot) + ext;
}

// Base "icons" with n 3 gives "icons_3.ico".
std::string listNumberedName(const std::string& base, int n) { return base + "_" + std::to_string(n) + ".ico"; }

}  // namespace gs
