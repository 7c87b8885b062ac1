#pragma once
// The rules of the icon list: the thumbnail grid (128-pixel cells, thumbnails of at
// most 118 pixels, captions, frame colours, the selection frame), how the selection
// follows clicks, keys and deletions, how entries move inside the two parallel lists,
// the letters of added batches, and the file names of the save commands.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/gdi/canvas.h"
#include "core/gdi/colors.h"

namespace gs {

using StringList = std::vector<std::string>;

inline constexpr int kListCellSize = 128;   // every icon image has a cell of 128 x 128 pixels
inline constexpr int kListThumbMax = 118;   // a larger image is shrunk so its larger side is 118
inline constexpr int kListMargin = 24;      // room left for the scroll bars of the view
inline constexpr int kListMinColumns = 2;

// Number of columns for a view of `clientWidth`: (clientWidth - 24) div 128, at least 2.
int listColumnCount(int clientWidth);
// Width of the thumbnail picture: columns x 128 + 3, or clientWidth - 24 when wider.
int listPictureWidth(int clientWidth, int colCount);

// Top-left corner of the cell of entry `index`: column index mod colCount, row index
// div colCount, both truncating toward zero as the form library's integer division.
struct CellOrigin {
    int x = 0, y = 0;
    int column = 0, row = 0;
};
CellOrigin listCellOrigin(int index, int colCount);
// Index of the cell under picture point (x, y): (y div 128) x colCount + x div 128.
// The result may lie outside the list (or be negative).
int listCellIndexAt(int x, int y, int colCount);

// Where the thumbnail of a w x h icon goes in the cell at (cellX, cellY): shrunk so
// its larger side is 118 when either side is larger (factor 118 / max(w, h) in
// single precision, sides truncated), then centred in the cell.
TRect listThumbnailRect(int cellX, int cellY, int w, int h);
inline constexpr int kListCaptionMax = 126;  // the widest caption a cell shows
// The caption box of a caption tw x th pixels (tw capped at 126), centred at the
// bottom of the cell, its bottom edge 6 pixels above the cell's.
TRect listCaptionBox(int cellX, int cellY, int textWidth, int textHeight);
// The selection frame of the cell at (cellX, cellY): 4 pixels inside the cell.
TRect listSelectionFrame(int cellX, int cellY);
// "No frame drawn yet": (-1, -1, -1, -1).
inline constexpr TRect kNoSelectionFrame{-1, -1, -1, -1};

// The frame colour of a cell: the code of the first character of its info line
// times 2533, as a colour number (a blank gives 81056, "A" gives 164645).
TColor listFrameColor(const std::string& infoLine);

// The status bar's text for a selection:
// "(" + (sel + 1) + "/" + count + ")    " + infoLine + "     Right click to save the icon."
// A list that left images of its sources out gives the images they hold,
// `sourceImages`, after the count: "(1/1000 of 1822)".
std::string listStatusText(int selIndex, int count, const std::string& infoLine, size_t sourceImages = 0);

// ---- selection ----

// The selection after a press on cell k: k when it is a position of the list, else
// the last position (count - 1, so -1 for an empty list).
int listSelectAt(int k, int count);

// Virtual key codes the list reacts to.
inline constexpr uint16_t kVkPageUp = 33, kVkPageDown = 34, kVkLeft = 37, kVkUp = 38, kVkRight = 39,
                          kVkDown = 40, kVkF5 = 116;
// The selection after a key: Down, Right and Page Down go one position forward,
// Up, Left and Page Up one back (reading order, not rows); any key then clamps the
// selection to 0 .. count - 1 (-1 for an empty list).
int listSelectAfterKey(int selIndex, uint16_t key, int count);

// The selection after the entry at `selIndex` was deleted, given the new count: the
// next position but one when it exists (selIndex + 1), else the last (-1 when empty).
int listSelectAfterDelete(int selIndex, int newCount);

// ---- moving entries ----

enum class ListMove { First, Previous, Next, Last };
// Where the selected entry goes, or std::nullopt when the move does nothing (the
// selection is already at that end, or lies outside the list).
std::optional<int> listMoveTarget(ListMove move, int selIndex, int count);
// Removes entry `from` and inserts it at `to`, in both lists alike. Positions
// outside either list leave both unchanged; returns whether the entry moved.
bool listMoveEntry(StringList& files, StringList& lines, int from, int to);

// ---- adding batches ----

// The letter of a batch that added `added` entries. With no entries: "@" and the
// counter is left alone. Otherwise the counter goes up by one, wrapping from 26 to 0,
// and the letter is the character 64 + counter ("A" to "Y", then "@").
char listNextBatchLetter(int32_t& addBatch, size_t added);
// Inserts the new entries at position p of both lists (clamped to 0 .. count), in
// their order, each info line with `letter` in front.
void listInsertBatch(StringList& files, StringList& lines, int p, const StringList& newFiles,
                     const StringList& newLines, char letter);

// ---- file names ----

// `name` with its extension (from the last dot of its file name) replaced by `ext`,
// which is added when the file name has no dot.
std::string changeFileExt(const std::string& name, const std::string& ext);
// The numbered file of the "Save all icons" command: base + "_" + n + ".ico".
std::string listNumberedName(const std::string& base, int n);

}  // namespace gs
