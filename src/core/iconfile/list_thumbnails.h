#pragma once
// The icon list's picture without a picture: its size and scroll bars for a view, the
// cells that meet an area of it, the thumbnails (made once per icon image file and
// kept while the file stays listed), and the drawing of one area from them. The window
// draws only what is in view, so a list of any length costs what one screen costs.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/gdi/bitmap.h"
#include "core/gdi/canvas.h"
#include "core/iconfile/icon_check.h"
#include "core/iconfile/icon_list_ops.h"

namespace gs {

// ---- geometry ----

// The layout of the picture in a view whose whole inside (no scroll bars shown) is
// viewWidth x viewHeight, a scroll bar taking `barExtent` pixels: the client size is
// what the scroll bars the picture needs leave over, and the columns, the picture's
// width and its height (the client height - 24, or the rows of all `count` entries
// when they are taller) follow from that client size.
struct ListLayout {
    int colCount = kListMinColumns;
    int width = 0, height = 0;              // the picture
    int clientWidth = 0, clientHeight = 0;  // the view less its scroll bars
    bool horizontalBar = false, verticalBar = false;
};
ListLayout listLayout(int viewWidth, int viewHeight, int barExtent, int count);

// The positions of the cells that meet `area` (picture coordinates), row by row:
// every position p with rows [firstRow, endRow) and columns [firstColumn, endColumn)
// that is below `count`.
struct ListCellSpan {
    int firstRow = 0, endRow = 0, firstColumn = 0, endColumn = 0;
    bool empty() const { return firstRow >= endRow || firstColumn >= endColumn; }
};
ListCellSpan listCellsIn(const TRect& area, int colCount, int count);
// The same positions, listed; `count` bounds them.
std::vector<int> listPositionsIn(const TRect& area, int colCount, int count);

// ---- thumbnails ----

// The thumbnail of an icon image file's bytes: its image (as the icon loader picks
// it), shrunk as listThumbnailRect says, drawn over white at 24 bits. Empty when the
// bytes hold no image that can be drawn: that cell stays white.
Bitmap makeListThumbnail(std::span<const uint8_t> iconFileBytes);

// What the inspector finds in the image of an icon image file: the findings of
// checkIconFileBytes but those about the sizes a set lacks (no 256-pixel image, sizes
// missing), which say nothing about one image of a list.
std::vector<Finding> listImageFindings(std::span<const uint8_t> iconFileBytes);
// The mark a cell shows for its image's findings: the worst of them when that is an
// error or a warning; none for notes alone.
std::optional<Severity> listFindingMark(const std::vector<Finding>& findings);

// The thumbnails of one list, each made once from its file's bytes and kept until its
// file leaves the list, with the findings of its image, checked from the same bytes. Bytes offered for a file (as the splitting wrote them) are kept
// until its thumbnail is made, and used instead of reading the file back, as long as
// all the bytes kept stay within the budget: the first files offered, those of the
// list's first screen, are there at once; a file whose bytes were not kept, or that
// was offered nothing, is read once when its thumbnail is wanted.
class ListThumbnails {
public:
    static constexpr size_t kDefaultBudget = size_t{64} << 20;  // 64 MiB: some 240 uncompressed 256-pixel images
    explicit ListThumbnails(size_t budget = kDefaultBudget) : budget_(budget) {}

    void offer(const std::string& path, std::span<const uint8_t> bytes);
    // The offered bytes kept now; never more than the budget.
    size_t heldBytes() const { return held_; }
    // Forgets the thumbnails and offered bytes of every file not in `files`.
    void keepOnly(const StringList& files);
    bool has(const std::string& path) const { return made_.count(path) != 0; }
    // The thumbnail of `path`, made now when needed (empty when it cannot be drawn).
    const Bitmap& get(const std::string& path);
    // The findings of the image of `path` (listImageFindings), made with its thumbnail.
    const std::vector<Finding>& findings(const std::string& path);
    size_t size() const { return made_.size(); }
    void clear();

private:
    struct Made {
        Bitmap thumbnail;
        std::vector<Finding> findings;
    };
    void forgetOffered(const std::string& path);
    const Made& make(const std::string& path);

    std::unordered_map<std::string, Made> made_;
    std::unordered_map<std::string, std::vector<uint8_t>> offered_;
    size_t budget_;
    size_t held_ = 0;  // the sizes of offered_'s bytes, summed
};

// ---- drawing ----

// What one cell shows. A cell without a thumbnail (null or empty) stays white: no
// frame, caption or icon, only its mark.
struct ListCellPicture {
    TColor frameColor = 0;
    const Bitmap* thumbnail = nullptr;  // drawn centred, at its own size
    const Bitmap* caption = nullptr;    // the caption box as drawn (at most 126 wide), at the cell's bottom
    std::optional<Severity> mark;       // errors or warnings: a mark at the top right, also in a white cell
};

// Where a cell's mark stands: 11 x 11 pixels in its top-right corner, inside the
// selection frame.
TRect listMarkRect(int cellX, int cellY);

// Draws the part `area` (picture coordinates) of the list's picture into `dst`, which
// takes the area's size: white, the cells that meet the area with their frames,
// thumbnails, captions and marks (an error: a red disk with a white bar; a warning: an
// amber triangle with a dark "!"), and the selection frame `selFrame` inverted with a 3-pixel
// pen unless it is kNoSelectionFrame.
void drawListArea(Bitmap& dst, const TRect& area, int colCount, int count,
                  const std::function<ListCellPicture(int)>& cell, const TRect& selFrame);

}  // namespace gs
