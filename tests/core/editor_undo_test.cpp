// Undo and redo of the pixel editing page through snapshot files in a folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/editor/mask.h"
#include "core/editor/undo_snapshots.h"
#include "core/gdi/bitmap_file.h"
#include "support/test_support.h"

namespace gs {
namespace {

namespace fs = std::filesystem;

// The work images of one "state": a 3 x 2 picture of grey v with pixel (0,0)'s mask v.
struct Work {
    Bitmap color{3, 2, PixelFormat::pf32bit};
    Bitmap mask = newMask(3, 2);
    void set(int v) {
        color.fill(RGB(v, v, v));
        mask.scanLine(0)[0] = static_cast<uint8_t>(v);
    }
    int state() const { return GetRValue(color.pixel(1, 1)); }
};

class UndoTest : public ::testing::Test {
protected:
    void SetUp() override {
        s.prefix = (dir.path() / "eitemp.bmp").string();
        work.set(0);
    }
    // An edit: the snapshot, then the change to state v.
    void edit(int v) {
        ASSERT_TRUE(PushUndo(s, work.color, work.mask));
        work.set(v);
    }
    int undo() {
        (void)UndoStep(s, work.color, work.mask);
        return work.state();
    }
    int redo() {
        (void)RedoStep(s, work.color, work.mask);
        return work.state();
    }
    testsupport::TempDir dir;
    SnapshotStack s;
    Work work;
};

TEST_F(UndoTest, NamesAndFirstSnapshot) {
    EXPECT_EQ(snapshotPath("/w/eitemp.bmp", false, 0), "/w/eitemp.bmp_tempxor_0");
    EXPECT_EQ(snapshotPath("/w/eitemp.bmp", true, 12), "/w/eitemp.bmp_tempand_12");
    EXPECT_FALSE(s.canUndo);
    EXPECT_EQ(undo(), 0) << "nothing to undo right after opening";
    EXPECT_EQ(s.UndoPos, 0);
    edit(10);
    EXPECT_TRUE(fs::exists(s.prefix + "_tempxor_0"));
    EXPECT_TRUE(fs::exists(s.prefix + "_tempand_0"));
    EXPECT_EQ(loadBitmapFile(s.prefix + "_tempxor_0")->pixelFormat(), PixelFormat::pf32bit);
    EXPECT_EQ(loadBitmapFile(s.prefix + "_tempand_0")->pixelFormat(), PixelFormat::pf8bit);
    for (const auto& e : fs::directory_iterator(dir.path()))
        EXPECT_EQ(e.path().filename().string().rfind("eitemp.bmp_temp", 0), 0u) << "no temporary file left";
    EXPECT_TRUE(s.canUndo);
    EXPECT_FALSE(s.canRedo);
}

// Two edits, two Undos, then Redo: the state after the first edit; a second Redo brings
// back the newest state and disables Redo; Undo then steps back through them again.
TEST_F(UndoTest, UndoRedoSequence) {
    edit(10);
    edit(20);
    EXPECT_EQ(undo(), 10);
    EXPECT_EQ(undo(), 0);
    EXPECT_TRUE(s.canRedo);
    EXPECT_EQ(redo(), 10);
    EXPECT_TRUE(s.canRedo);
    EXPECT_EQ(redo(), 20) << "the newest edit is never lost to Undo";
    EXPECT_FALSE(s.canRedo);
    EXPECT_EQ(redo(), 20);
    EXPECT_EQ(undo(), 10);
    EXPECT_EQ(undo(), 0);
    EXPECT_EQ(work.mask.scanLine(0)[0], 0) << "the mask comes back with the colour";
    EXPECT_EQ(undo(), 0);
    EXPECT_FALSE(s.canUndo) << "before the first snapshot Undo stops";
    EXPECT_EQ(s.UndoPos, 0);
}

// After Undo and a new edit Redo stays disabled, and no later Redo brings back a
// state of the undone branch.
TEST_F(UndoTest, NewEditDropsTheRedoBranch) {
    edit(10);
    edit(20);
    edit(30);
    EXPECT_EQ(undo(), 20);
    EXPECT_EQ(undo(), 10);
    edit(40);
    EXPECT_FALSE(s.canRedo);
    EXPECT_FALSE(fs::exists(s.prefix + "_tempxor_2")) << "the undone branch is deleted";
    EXPECT_EQ(undo(), 10);
    EXPECT_EQ(redo(), 40) << "the new branch's newest state, never one of the undone branch";
    EXPECT_FALSE(s.canRedo);
}

// A snapshot that cannot be written: the reason once, no half pair, UndoPos stays.
TEST_F(UndoTest, UnwritableSnapshot) {
    edit(10);
    s.prefix = (dir.path() / "gone" / "eitemp.bmp").string();
    const Status pushed = PushUndo(s, work.color, work.mask);
    EXPECT_FALSE(pushed);
    EXPECT_FALSE(testsupport::failureText(pushed).empty());
    EXPECT_EQ(s.UndoPos, 1);
    EXPECT_FALSE(fs::exists(dir.path() / "gone"));
}

// A missing snapshot ends the step quietly; an unreadable one leaves everything as it
// was and says why.
TEST_F(UndoTest, MissingAndUnreadableSnapshots) {
    edit(10);
    edit(20);
    fs::remove(s.prefix + "_tempxor_1");
    const auto missing = UndoStep(s, work.color, work.mask);
    ASSERT_TRUE(missing);
    EXPECT_EQ(*missing, SnapshotStep::Missing);
    EXPECT_EQ(s.UndoPos, 0);
    EXPECT_FALSE(s.canUndo);
    EXPECT_EQ(work.state(), 20);

    testsupport::writeFile(s.prefix + "_tempxor_0", {'B', 'M', 1, 2});
    s.UndoPos = 1;
    const auto unreadable = UndoStep(s, work.color, work.mask);
    EXPECT_FALSE(unreadable);
    EXPECT_FALSE(testsupport::failureText(unreadable).empty());
    EXPECT_EQ(s.UndoPos, 1);
    EXPECT_EQ(work.state(), 20);
}

}  // namespace
}  // namespace gs
