// The rules of the icon list: grid geometry, thumbnails, captions, frame colours,
// selection after clicks, keys and deletions, moves, batch letters and file names.
// Expected values are worked out by hand from the 128-pixel grid.
#include <gtest/gtest.h>

#include "core/iconfile/icon_list_ops.h"

namespace {

using gs::TRect;

TEST(IconListGeometry, ColumnsAndPictureWidth) {
    struct Case { int clientWidth, columns, width; };
    const Case cases[] = {
        {600, 4, 576},  // (600 - 24) div 128 = 4; 4 x 128 + 3 = 515 < 576
        {539, 4, 515},  // exactly the four cells and 3 pixels
        {536, 4, 515},  // four cells fit, their 3 extra pixels do not: 515
        {535, 3, 511},  // one pixel less gives three columns
        {100, 2, 259},  // too narrow for two: still two, wider than the view
        {10, 2, 259},   // (10 - 24) div 128 truncates to 0
        {0, 2, 259},
    };
    for (const Case& c : cases) {
        const int columns = gs::listColumnCount(c.clientWidth);
        EXPECT_EQ(columns, c.columns) << c.clientWidth;
        EXPECT_EQ(gs::listPictureWidth(c.clientWidth, columns), c.width) << c.clientWidth;
    }
}

TEST(IconListGeometry, CellsInReadingOrder) {
    struct Case { int index, colCount, x, y; };
    const Case cases[] = {{0, 4, 0, 0}, {3, 4, 384, 0}, {4, 4, 0, 128}, {9, 4, 128, 256}, {5, 2, 128, 256}};
    for (const Case& c : cases) {
        const gs::CellOrigin o = gs::listCellOrigin(c.index, c.colCount);
        EXPECT_EQ(o.x, c.x) << c.index;
        EXPECT_EQ(o.y, c.y) << c.index;
        // The cell's own corners and its last pixel lead back to the index.
        EXPECT_EQ(gs::listCellIndexAt(o.x, o.y, c.colCount), c.index);
        EXPECT_EQ(gs::listCellIndexAt(o.x + 127, o.y + 127, c.colCount), c.index);
    }
    EXPECT_EQ(gs::listCellIndexAt(-5, 5, 4), 0);  // truncation toward zero
    // A position before the list has no cell of its own.
    EXPECT_EQ(gs::listCellIndexAt(gs::listCellOrigin(-1, 4).x, gs::listCellOrigin(-1, 4).y, 4), -1);
}

TEST(IconListGeometry, ThumbnailsShrinkTo118AndCentre) {
    struct Case { int cellX, cellY, w, h; TRect expected; };
    const Case cases[] = {
        {0, 0, 256, 256, {5, 5, 123, 123}},        // 118 x 118, 5 pixels in
        {0, 0, 128, 64, {5, 34, 123, 93}},         // 118 x 59
        {0, 0, 48, 48, {40, 40, 88, 88}},          // own size, 40 pixels in
        {0, 0, 118, 118, {5, 5, 123, 123}},        // exactly 118: unchanged
        {0, 0, 119, 16, {5, 56, 123, 71}},         // 118 / 119 x 16 = 15.86 -> 15
        {0, 0, 200, 100, {5, 35, 122, 93}},        // single-precision factor: 117.99999 -> 117, 58
        {128, 256, 16, 32, {184, 304, 200, 336}},  // another cell
    };
    for (const Case& c : cases)
        EXPECT_EQ(gs::listThumbnailRect(c.cellX, c.cellY, c.w, c.h), c.expected) << c.w << "x" << c.h;
}

TEST(IconListGeometry, CaptionBoxAndSelectionFrame) {
    EXPECT_EQ(gs::listCaptionBox(0, 0, 100, 13), (TRect{14, 109, 114, 122}));
    EXPECT_EQ(gs::listCaptionBox(0, 0, 51, 13), (TRect{38, 109, 89, 122}));
    EXPECT_EQ(gs::listCaptionBox(128, 128, 300, 15), (TRect{129, 235, 255, 250}));  // capped at 126
    EXPECT_EQ(gs::listSelectionFrame(256, 128), (TRect{260, 132, 379, 251}));
}

TEST(IconListLook, FrameColourFromFirstCharacter) {
    EXPECT_EQ(gs::listFrameColor(" 0# 32x32x8bits"), 81056);  // red 160, green 60, blue 1
    EXPECT_EQ(gs::GetRValue(81056), 160);
    EXPECT_EQ(gs::GetGValue(81056), 60);
    EXPECT_EQ(gs::GetBValue(81056), 1);
    EXPECT_EQ(gs::listFrameColor("A 0# 32x32x8bits"), 164645);
    EXPECT_EQ(gs::listFrameColor("@ 3# 16x16x4bits"), 64 * 2533);
    EXPECT_EQ(gs::listFrameColor(""), 0);
}

TEST(IconListLook, StatusText) {
    EXPECT_EQ(gs::listStatusText(1, 5, " 1# 32x32x8bits"),
              "(2/5)     1# 32x32x8bits     Right click to save the icon.");
    EXPECT_EQ(gs::listStatusText(0, 1000, " 0# 256x256x32bits", 1822),
              "(1/1000 of 1822)     0# 256x256x32bits     Right click to save the icon.");
}

TEST(IconListSelection, Clicks) {
    EXPECT_EQ(gs::listSelectAt(3, 5), 3);
    EXPECT_EQ(gs::listSelectAt(5, 5), 4);   // an empty cell of the last row
    EXPECT_EQ(gs::listSelectAt(40, 5), 4);  // below the last icon
    EXPECT_EQ(gs::listSelectAt(-1, 5), 4);
    EXPECT_EQ(gs::listSelectAt(0, 0), -1);  // empty list: no selection
}

TEST(IconListSelection, Keys) {
    struct Case { int sel; uint16_t key; int count; int expected; };
    const Case cases[] = {
        {1, gs::kVkDown, 8, 2},      // reading order, not the cell below
        {1, gs::kVkRight, 8, 2},     {1, gs::kVkPageDown, 8, 2}, {1, gs::kVkUp, 8, 0},
        {1, gs::kVkLeft, 8, 0},      {1, gs::kVkPageUp, 8, 0},   {0, gs::kVkUp, 8, 0},
        {7, gs::kVkDown, 8, 7},      {3, gs::kVkF5, 8, 3},       {3, 'A', 8, 3},
        {9, 'A', 8, 7},              // any key clamps a selection outside the list
        {-1, gs::kVkF5, 3, 0},       {0, gs::kVkDown, 0, -1},    {-1, gs::kVkUp, 0, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gs::listSelectAfterKey(c.sel, c.key, c.count), c.expected)
            << "sel " << c.sel << " key " << c.key << " count " << c.count;
}

TEST(IconListSelection, AfterDelete) {
    EXPECT_EQ(gs::listSelectAfterDelete(1, 4), 2);  // of five: the icon that was at 3
    EXPECT_EQ(gs::listSelectAfterDelete(0, 4), 1);
    EXPECT_EQ(gs::listSelectAfterDelete(3, 4), 3);  // the fourth of five: the last
    EXPECT_EQ(gs::listSelectAfterDelete(4, 4), 3);  // the last of five
    EXPECT_EQ(gs::listSelectAfterDelete(0, 0), -1); // the only one
}

TEST(IconListMoves, Targets) {
    using gs::ListMove;
    struct Case { ListMove move; int sel, count; std::optional<int> expected; };
    const Case cases[] = {
        {ListMove::First, 3, 5, 0},    {ListMove::First, 0, 5, std::nullopt},
        {ListMove::Previous, 3, 5, 2}, {ListMove::Previous, 0, 5, std::nullopt},
        {ListMove::Next, 3, 5, 4},     {ListMove::Next, 4, 5, std::nullopt},
        {ListMove::Last, 1, 5, 4},     {ListMove::Last, 4, 5, std::nullopt},
        {ListMove::First, -1, 5, std::nullopt}, {ListMove::Next, -1, 5, std::nullopt},
        {ListMove::Previous, 7, 5, std::nullopt},  // a selection outside the list moves nothing
        {ListMove::Last, 0, 1, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gs::listMoveTarget(c.move, c.sel, c.count), c.expected)
            << static_cast<int>(c.move) << " sel " << c.sel;
}

TEST(IconListMoves, EntryMovesInBothLists) {
    gs::StringList files{"a", "b", "c", "d", "e"}, lines{"A", "B", "C", "D", "E"};
    EXPECT_TRUE(gs::listMoveEntry(files, lines, 1, 3));
    EXPECT_EQ(files, (gs::StringList{"a", "c", "d", "b", "e"}));
    EXPECT_EQ(lines, (gs::StringList{"A", "C", "D", "B", "E"}));
    EXPECT_TRUE(gs::listMoveEntry(files, lines, 4, 0));
    EXPECT_EQ(files, (gs::StringList{"e", "a", "c", "d", "b"}));
    EXPECT_EQ(lines, (gs::StringList{"E", "A", "C", "D", "B"}));
    EXPECT_FALSE(gs::listMoveEntry(files, lines, 0, 5));
    EXPECT_FALSE(gs::listMoveEntry(files, lines, -1, 2));
    EXPECT_EQ(files, (gs::StringList{"e", "a", "c", "d", "b"}));
}

TEST(IconListBatches, LettersRunAToYThenAt) {
    int32_t counter = 0;
    EXPECT_EQ(gs::listNextBatchLetter(counter, 0), '@');  // nothing added: counter untouched
    EXPECT_EQ(counter, 0);
    std::string letters;
    for (int i = 0; i < 27; ++i) letters += gs::listNextBatchLetter(counter, 2);
    EXPECT_EQ(letters, "ABCDEFGHIJKLMNOPQRSTUVWXY@A");
    EXPECT_EQ(counter, 1);
}

TEST(IconListBatches, InsertedAtSelectionWithLetter) {
    gs::StringList files{"f0", "f1", "f2", "f3", "f4"}, lines{" 0#", " 1#", " 2#", " 3#", " 4#"};
    gs::listInsertBatch(files, lines, 2, {"n0", "n1", "n2"}, {" 0# a", " 1# b", " 2# c"}, 'A');
    EXPECT_EQ(files, (gs::StringList{"f0", "f1", "n0", "n1", "n2", "f2", "f3", "f4"}));
    EXPECT_EQ(lines, (gs::StringList{" 0#", " 1#", "A 0# a", "A 1# b", "A 2# c", " 2#", " 3#", " 4#"}));
    gs::StringList empty, emptyLines;
    gs::listInsertBatch(empty, emptyLines, 0, {"x"}, {" 0# x"}, 'B');
    EXPECT_EQ(emptyLines, gs::StringList{"B 0# x"});
}

TEST(IconListNames, ChangeFileExtAndNumberedNames) {
    struct Case { const char* name; const char* ext; const char* expected; };
    const Case cases[] = {
        {"/a/pic.png", ".ico", "/a/pic.ico"},  {"/a/pic", ".ico", "/a/pic.ico"},
        {"/a.b/pic", ".ico", "/a.b/pic.ico"},  {"/a/pic.", ".ico", "/a/pic.ico"},
        {"/a/x.tar.gz", ".ico", "/a/x.tar.ico"}, {"/a/icon.ico", "", "/a/icon"},
        {"/a/icon", "", "/a/icon"},
    };
    for (const Case& c : cases) EXPECT_EQ(gs::changeFileExt(c.name, c.ext), c.expected) << c.name;
    EXPECT_EQ(gs::listNumberedName("/a/icon", 3), "/a/icon_3.ico");
}

}  // namespace
