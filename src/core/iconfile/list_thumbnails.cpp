/*
 * Works out the geometry of the icon list's picture and draws any area of it from thumbnails made
 * on demand. listLayout settles the scroll bars and columns for a view; listCellsIn and
 * listPositionsIn turn a rectangle of the picture into the cell positions it meets, and
 * drawListArea walks those positions, asking its caller for each cell's picture. ListThumbnails
 * keeps offered file bytes within a budget until make turns them into a thumbnail and findings,
 * then drops the bytes and keeps the result until offer, keepOnly or clear removes it. held_ is
 * the running sum of the offered bytes, and offer, forgetOffered, keepOnly and clear keep it in
 * step.
 */
#include "core/iconfile/list_thumbnails.h"

#include <algorithm>
#include <unordered_set>

#include "core/file_io.h"
#include "core/gdi/icon_image.h"
#include "core/iconfile/icon_decode.h"

namespace gs {

namespace {

// Rows (or columns) [first, end) of 128-pixel cells that meet [lo, hi), within [0, limit).
std::pair<int, int> cellsAlong(int lo, int hi, int limit) {
    // An empty or inverted span, one that ends at or before 0, or no cells at all give the empty
    // span {0, 0}.
    if (hi <= lo || hi <= 0 || limit <= 0) return {0, 0};
    const int first = std::max(0, lo) / kListCellSize;
    // The end rounds up, in 64 bits so a hi near the int limit cannot overflow: lo = 100, hi = 300
    // gives first 0 and end 3, so cells 0 to 2. Clamping both to limit makes an area past the last
    // cell come out empty.
    const int end = static_cast<int>((int64_t{hi} + kListCellSize - 1) / kListCellSize);
    return {std::min(first, limit), std::min(end, limit)};
}

}  // namespace

ListLayout listLayout(int viewWidth, int viewHeight, int barExtent, int count) {
    ListLayout l;
    // A negative count is taken as an empty list.
    count = std::max(0, count);
    // Each scroll bar shows when the picture is larger than the room the other leaves;
    // the picture itself follows the room it gets. A few rounds settle it.
    for (int round = 0; round < 4; ++round) {
        l.clientWidth = std::max(0, viewWidth - (l.verticalBar ? barExtent : 0));
        l.clientHeight = std::max(0, viewHeight - (l.horizontalBar ? barExtent : 0));
        l.colCount = listColumnCount(l.clientWidth);
        l.width = listPictureWidth(l.clientWidth, l.colCount);
        // Rows round up: 10 entries in 4 columns give 3 rows, 3 * 128 pixels tall.
        const int64_t rows = (int64_t{count} + l.colCount - 1) / l.colCount;
        const int64_t tall = rows * kListCellSize;
        // The picture is never shorter than the client height less the margin, so a short list
        // still fills the view.
        l.height = static_cast<int>(std::max<int64_t>(std::max(0, l.clientHeight - kListMargin), tall));
        const bool vertical = l.height > l.clientHeight;
        const bool horizontal = l.width > l.clientWidth;
        // The layout is settled once the bars this round needs are the ones it assumed; otherwise
        // the next round recomputes the client size with the new bars. After four rounds the last
        // round's values are returned as they stand.
        if (vertical == l.verticalBar && horizontal == l.horizontalBar) break;
        l.verticalBar = vertical;
        l.horizontalBar = horizontal;
    }
    return l;
}

ListCellSpan listCellsIn(const TRect& area, int colCount, int count) {
    // Without columns or entries no cell can meet the area.
    if (colCount <= 0 || count <= 0) return {};
    // The row count bounds the rows, so an area below the last row yields an empty span.
    const int rows = static_cast<int>((int64_t{count} + colCount - 1) / colCount);
    const auto [r0, r1] = cellsAlong(area.Top, area.Bottom, rows);
    const auto [c0, c1] = cellsAlong(area.Left, area.Right, colCount);
    return {r0, r1, c0, c1};
}

std::vector<int> listPositionsIn(const TRect& area, int colCount, int count) {
    std::vector<int> positions;
    const ListCellSpan span = listCellsIn(area, colCount, count);
    if (span.empty()) return positions;
    for (int r = span.firstRow; r < span.endRow; ++r)
        for (int c = span.firstColumn; c < span.endColumn; ++c) {
            // Positions run row by row. The last row may be partial: 10 entries in 4 columns make
            // row 2 hold positions 8 to 11, and 10 and 11 are dropped.
            const int64_t p = int64_t{r} * colCount + c;
            if (p < count) positions.push_back(static_cast<int>(p));
        }
    return positions;
}

Bitmap makeListThumbnail(std::span<const uint8_t> iconFileBytes) {
    const auto icon = loadIconFromBytes(iconFileBytes);
    // Bytes the loader cannot read, or an invalid icon, give an empty bitmap, which drawListArea
    // leaves as a white cell.
    if (!icon || !icon->valid()) return {};
    const TRect r = listThumbnailRect(0, 0, icon->width, icon->height);
    // A sliver of an image keeps one pixel across rather than vanishing.
    const int w = std::max(1, r.width()), h = std::max(1, r.height());
    Bitmap thumb(w, h, PixelFormat::pf24bit);
    // The white under the icon makes its transparent parts match the white cell around it.
    thumb.fill(clWhite);
    drawIconEx(thumb, 0, 0, *icon, w, h);
    return thumb;
}

std::vector<Finding> listImageFindings(std::span<const uint8_t> iconFileBytes) {
    // The sizes a set lacks are no fault of its one image; anything else is: what is
    // wrong with the image, and with the file that holds it (a damaged header).
    const auto aboutSizes = [](Check c) { return c == Check::No256 || c == Check::MissingMinimum || c == Check::MissingWindows; };
    std::vector<Finding> found;
    // The findings are moved out of the temporary check result.
    for (CheckedSet& set : checkIconFileBytes(iconFileBytes).sets)
        for (Finding& f : set.findings)
            if (!aboutSizes(f.check)) found.push_back(std::move(f));
    return found;
}

std::optional<Severity> listFindingMark(const std::vector<Finding>& findings) {
    std::optional<Severity> worst;
    for (const Finding& f : findings)
        if (f.severity != Severity::Note && (!worst || f.severity < *worst)) worst = f.severity;
    return worst;
}

void ListThumbnails::offer(const std::string& path, std::span<const uint8_t> bytes) {
    // Offering a path again drops its thumbnail, so the next get rebuilds it from these bytes.
    // Dropping the older bytes first also gives their share back to the budget before the check.
    made_.erase(path);
    forgetOffered(path);
    // held_ never exceeds budget_, so this subtraction cannot wrap. With a 64 MiB budget and 63
    // MiB held, a 2 MiB file is not kept.
    if (bytes.size() > budget_ - held_) return;  // read back from the file when wanted
    offered_.emplace(path, std::vector<uint8_t>(bytes.begin(), bytes.end()));
    held_ += bytes.size();
}

void ListThumbnails::forgetOffered(const std::string& path) {
    if (const auto it = offered_.find(path); it != offered_.end()) {
        held_ -= it->second.size();
        offered_.erase(it);
    }
}

void ListThumbnails::keepOnly(const StringList& files) {
    const std::unordered_set<std::string> listed(files.begin(), files.end());
    // Every path not listed loses its thumbnail; its offered bytes go too, and their size is taken
    // off held_.
    std::erase_if(made_, [&](const auto& e) { return !listed.count(e.first); });
    std::erase_if(offered_, [&](const auto& e) {
        if (listed.count(e.first)) return false;
        held_ -= e.second.size();
        return true;
    });
}

const ListThumbnails::Made& ListThumbnails::make(const std::string& path) {
    // The cached result is returned. The reference stays valid until offer, keepOnly or clear
    // removes the entry.
    if (const auto it = made_.find(path); it != made_.end()) return it->second;
    Made made;
    const auto fromBytes = [&made](std::span<const uint8_t> bytes) {
        made.thumbnail = makeListThumbnail(bytes);
        made.findings = listImageFindings(bytes);
    };
    // Offered bytes are used once and freed, since the kept thumbnail and findings now stand for
    // them.
    if (const auto it = offered_.find(path); it != offered_.end()) {
        fromBytes(it->second);
        forgetOffered(path);
    } else if (const auto bytes = readFileBytes(path)) {
        fromBytes(*bytes);
    }
    return made_.emplace(path, std::move(made)).first->second;
}

const Bitmap& ListThumbnails::get(const std::string& path) { return make(path).thumbnail; }

const std::vector<Finding>& ListThumbnails::findings(const std::string& path) { return make(path).findings; }

void ListThumbnails::clear() {
    made_.clear();
    offered_.clear();
    held_ = 0;
}

// The 11 x 11 mark stands 110 pixels in from the cell's left edge and 8 down from its top.
TRect listMarkRect(int cellX, int cellY) { return {cellX + 110, cellY + 8, cellX + 121, cellY + 19}; }

namespace {

// An error: a red disk crossed by a white bar. A warning: an amber triangle, point up,
// with a dark "!". Both clipped to the picture drawn.
void drawMark(Canvas& canvas, const TRect& r, Severity severity) {
    // mid is the centre column, the triangle's point and the stem of the "!".
    const int mid = r.Left + r.width() / 2;
    canvas.Pen = Pen{};
    // The shapes have no outline; only the brush fills them.
    canvas.Pen.Style = PenStyle::psClear;
    canvas.Brush = Brush{};
    if (severity == Severity::Error) {
        canvas.Brush.Color = RGB(208, 32, 32);
        canvas.Ellipse(r.Left, r.Top, r.Right, r.Bottom);
        canvas.Brush.Color = clWhite;
        // The white bar is 3 pixels high, from row 4 to row 6, and 2 pixels in from each side.
        canvas.FillRect({r.Left + 2, r.Top + 4, r.Right - 2, r.Top + 7});
        return;
    }
    canvas.Brush.Color = RGB(240, 160, 0);
    // Row n spans mid - n/2 to mid + n/2, so the triangle widens by 2 every 2 rows. In an 11-pixel
    // rect, row 10 covers mid - 5 to mid + 5, 11 pixels.
    for (int row = 0; row < r.height(); ++row) canvas.FillRect({mid - row / 2, r.Top + row, mid + row / 2 + 1, r.Top + row + 1});
    canvas.Brush.Color = RGB(32, 32, 32);
    // The stem covers rows 3 to 6, and the dot of the "!" is row 8.
    canvas.FillRect({mid, r.Top + 3, mid + 1, r.Top + 7});
    canvas.FillRect({mid, r.Top + 8, mid + 1, r.Top + 9});
}

}  // namespace

void drawListArea(Bitmap& dst, const TRect& area, int colCount, int count,
                  const std::function<ListCellPicture(int)>& cell, const TRect& selFrame) {
    // dst takes the area's size on every call; an empty or inverted area leaves it empty, and
    // nothing is drawn.
    dst = Bitmap(std::max(0, area.width()), std::max(0, area.height()), PixelFormat::pf24bit);
    if (dst.empty()) return;
    dst.fill(clWhite);
    Canvas canvas(dst);
    // Picture coordinates less the area's top-left give dst coordinates.
    const int ox = area.Left, oy = area.Top;
    for (const int p : listPositionsIn(area, colCount, count)) {
        const ListCellPicture c = cell(p);
        const CellOrigin o = listCellOrigin(p, colCount);
        const int x = o.x - ox, y = o.y - oy;
        // An image that cannot be drawn leaves its cell white; its mark says why.
        if (c.mark && (!c.thumbnail || c.thumbnail->empty())) drawMark(canvas, listMarkRect(x, y), *c.mark);
        if (!c.thumbnail || c.thumbnail->empty()) continue;
        // The frame; the inside is white already.
        canvas.Pen = Pen{};
        canvas.Pen.Color = c.frameColor;
        canvas.Brush.Style = BrushStyle::bsClear;
        canvas.Rectangle(x, y, x + kListCellSize - 1, y + kListCellSize - 1);
        const TRect t = listThumbnailRect(x, y, c.thumbnail->width(), c.thumbnail->height());
        canvas.Draw(t.Left, t.Top, *c.thumbnail);
        if (c.caption && !c.caption->empty()) {
            const TRect box = listCaptionBox(x, y, c.caption->width(), c.caption->height());
            canvas.Draw(box.Left, box.Top, *c.caption);
        }
        // The mark is drawn last so the thumbnail and caption do not cover it.
        if (c.mark) drawMark(canvas, listMarkRect(x, y), *c.mark);
    }
    // The selection frame is skipped for the kNoSelectionFrame value and for one of no width.
    // pmNot inverts the pixels, so the frame shows over any colour.
    if (selFrame != kNoSelectionFrame && selFrame.Left < selFrame.Right) {
        canvas.Pen = Pen{};
        canvas.Pen.Mode = PenMode::pmNot;
        canvas.Pen.Width = 3;
        canvas.Brush.Style = BrushStyle::bsClear;
        canvas.Rectangle(selFrame.Left - ox, selFrame.Top - oy, selFrame.Right - ox, selFrame.Bottom - oy);
    }
    canvas.Brush = Brush{};
}

}  // namespace gs
