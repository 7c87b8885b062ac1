// Splitting executables into icon image files.
#include <gtest/gtest.h>

#include "core/iconfile/split.h"
#include "support/pe_builder.h"
#include "support/test_support.h"

namespace {

using namespace pebuilder;
using gs::StringList;
namespace fs = std::filesystem;

// Runs each test once for a PE32 and once for a PE32+ executable.
class SplitExe : public ::testing::TestWithParam<bool> {
protected:
    // Writes the built executable, splits it into the work directory and appends to names and
    // lines; a failed split gives -1.
    int split(const PeOptions& o, const std::string& name = "app.dll") {
        const fs::path p = src_ / name;
        testsupport::writeFile(p, buildPe(o).bytes);
        const auto count = gs::SplitIconFile(p, work_.path(), names, lines);
        EXPECT_TRUE(count) << testsupport::failureText(count);
        return count ? *count : -1;
    }
    PeOptions options() const {
        PeOptions o;
        o.pe64 = GetParam();
        return o;
    }
    std::vector<uint8_t> imageOf(size_t i) const {
        const auto f = testsupport::readFile(names.at(i));
        // Skips the 6-byte icon file header and its single 16-byte directory entry, which leaves
        // the image bytes.
        return {f.begin() + 22, f.end()};
    }
    std::string work(const std::string& name) const { return (work_ / name).string(); }

    testsupport::TempDir src_, work_;
    StringList names, lines;
};

INSTANTIATE_TEST_SUITE_P(Layouts, SplitExe, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "PE32plus" : "PE32"; });

TEST_P(SplitExe, RefusedImagesLeaveNoGapInNamesOrNumbers) {
    PeOptions o = options();
    const auto good = makeDibImage(32, 32, 8, 3);
    o.icons = {icon(1, makeDibImage(32, 32, 2, 1)), icon(2, makeDibImage(32, 32, 15, 2)), icon(3, good)};
    // The 2-bit and 15-bit images are refused, so only the 8-bit one is written, and it takes
    // number 0.
    EXPECT_EQ(split(o), 1);
    EXPECT_EQ(names, StringList{work("ic0_0.ico")});
    EXPECT_EQ(lines, StringList{" 0# 32x32x8bits"});
    EXPECT_EQ(imageOf(0), good);

    // K and N count what the lists already hold.
    EXPECT_EQ(split(o), 2);
    // A second split into the same lists continues from their length, so its file and line use
    // number 1.
    EXPECT_EQ(names[1], work("ic1_0.ico"));
    EXPECT_EQ(lines[1], " 1# 32x32x8bits");
}

TEST_P(SplitExe, AllImagesInTableOrderWithTheirInfoLines) {
    PeOptions o = options();
    o.groupIcon = true;
    o.icons = {icon(1, makeDibImage(16, 16, 4)), icon(2, makeDibImage(32, 32, 32)),
               icon(3, makeDibImage(48, 48, 24), true), icon(4, makePngImage(256, 256))};
    EXPECT_EQ(split(o, "APP.EXE"), 4);
    // PNG images are listed as 32 bits.
    EXPECT_EQ(lines, (StringList{" 0# 16x16x4bits", " 1# 32x32x32bits", " 2# 48x48x24bits", " 3# 256x256x32bits"}));
    // Each image is copied into its file byte for byte.
    EXPECT_EQ(imageOf(2), makeDibImage(48, 48, 24));
    EXPECT_EQ(imageOf(3), makePngImage(256, 256));
}

TEST(SplitExeFile, NoExecutableHeaderGivesTheMessageAndNoFiles) {
    testsupport::TempDir src, work;
    const fs::path p = src / "picture.bmp";
    testsupport::writeFile(p, std::vector<uint8_t>(5000, 'x'));
    StringList names = {"one"}, lines = {" 0# one"};
    const auto count = gs::SplitIconFile(p, work.path(), names, lines);
    // Without an executable header the split fails, leaves the existing list entries alone and
    // writes nothing.
    EXPECT_FALSE(count);
    EXPECT_EQ(testsupport::failureText(count), "There is no icon in this file!");
    EXPECT_EQ(names, StringList{"one"});
    EXPECT_EQ(lines, StringList{" 0# one"});
    EXPECT_TRUE(fs::is_empty(work.path()));
}

}  // namespace
