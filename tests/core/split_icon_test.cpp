// Splitting icon and cursor files into icon image files: names, numbering, info
// lines, the bytes written, and damaged directories.
#include <gtest/gtest.h>

#include "core/iconfile/icon_format.h"
#include "core/iconfile/split.h"
#include "support/pe_builder.h"
#include "support/test_support.h"

namespace {

using namespace pebuilder;
using gs::StringList;
namespace fs = std::filesystem;

// Each test gets fresh source and work folders, and `names` and `lines` keep growing across the
// split calls made within one test. The fixture has the same name as the function under test, so
// inside the class the function must be called as gs::SplitIconFile; an unqualified name would
// mean the class.
class SplitIconFile : public ::testing::Test {
protected:
    fs::path source(const std::string& name, const std::vector<uint8_t>& bytes) {
        const fs::path p = src_ / name;
        testsupport::writeFile(p, bytes);
        return p;
    }
    // The path string a split reports for a file called `name` in the work folder, in the form the
    // entries of `names` take.
    std::string work(const std::string& name) const { return (work_ / name).string(); }
    // The count of names after splitting `p`, or -1 when the splitting fails; `said`
    // holds the sentence of the failure (empty after a success).
    int split(const fs::path& p) {
        // `names` and `lines` are passed by reference and only appended to, so any earlier
        // contents stay at the front.
        const auto count = gs::SplitIconFile(p, work_.path(), names, lines);
        said = testsupport::failureText(count);
        // The count is the size of `names` after the call, not the number of files this call
        // wrote. The -1 keeps a failure apart from a success that adds nothing, such as an empty
        // icon file.
        return count ? *count : -1;
    }

    testsupport::TempDir src_, work_;
    StringList names, lines;
    std::string said;
};

// Splitting the same file twice overwrites nothing. The second run's names end in _1 instead of
// _0, its info lines go on numbering from 3 because `lines` already holds three, and the returned
// 6 is the total in `names`.
TEST_F(SplitIconFile, ThreeImagesThenTheSameAgain) {
    const auto file = source("three.ico", makeIconFile({makeDibImage(16, 16, 4), makeDibImage(32, 32, 4),
                                                        makeDibImage(48, 48, 32)}));
    EXPECT_EQ(split(file), 3);
    EXPECT_EQ(names, (StringList{work("ic0_0.ico"), work("ic1_0.ico"), work("ic2_0.ico")}));
    EXPECT_EQ(lines, (StringList{" 0# 16x16x4bits", " 1# 32x32x4bits", " 2# 48x48x32bits"}));

    EXPECT_EQ(split(file), 6);
    EXPECT_EQ(StringList(names.begin() + 3, names.end()),
              (StringList{work("ic0_1.ico"), work("ic1_1.ico"), work("ic2_1.ico")}));
    EXPECT_EQ(StringList(lines.begin() + 3, lines.end()),
              (StringList{" 3# 16x16x4bits", " 4# 32x32x4bits", " 5# 48x48x32bits"}));
}

TEST_F(SplitIconFile, EachFileHoldsOneImageBehindAFreshEntry) {
    const auto image = makeDibImage(16, 16, 4);  // 40 + 64 + 128 + 64 = 296 bytes
    ASSERT_EQ(split(source("one.ico", makeIconFile({makeDibImage(8, 8, 8), image}))), 2);
    const auto written = testsupport::readFile(names[1]);
    // Six bytes of header plus one 16-byte entry put the image at offset 22. The colour byte is 16
    // because 4 bits give 2^4 colours. The size 296 is 0x128, stored little-endian as 0x28, 0x01.
    const std::vector<uint8_t> head = {0, 0, 1, 0, 1, 0,                   // reserved, type 1, count 1
                                       16, 16, 16, 0, 1, 0, 4, 0,          // 16 x 16, 16 colours, planes 1, 4 bits
                                       0x28, 0x01, 0, 0, 22, 0, 0, 0};     // 296 bytes at 22
    // The file holds the header, then the image bytes unchanged, with nothing after them.
    ASSERT_EQ(written.size(), 22 + image.size());
    EXPECT_EQ(std::vector<uint8_t>(written.begin(), written.begin() + 22), head);
    EXPECT_EQ(std::vector<uint8_t>(written.begin() + 22, written.end()), image);

    // The same bytes as the single-image file of the icon file format.
    EXPECT_EQ(gs::singleImageIconFile(image), written);
}

TEST_F(SplitIconFile, ImagesOutsideTheFileAreSkipped) {
    auto bytes = makeIconFile({makeDibImage(16, 16, 4), makeDibImage(32, 32, 4), makeDibImage(48, 48, 8)});
    // 6 header bytes plus the first 16-byte entry reach the second entry, and its image offset
    // field sits 12 bytes into it. Setting that offset to size - 10 leaves only 10 bytes for an
    // image that declares far more.
    poke32(bytes, 6 + 16 + 12, static_cast<uint32_t>(bytes.size()) - 10);  // second image runs past the end
    EXPECT_EQ(split(source("damaged.ico", bytes)), 2);
    // File names keep the image's place in the directory, so ic1 is missing. The info lines count
    // only the images written, so they read 0 and 1.
    EXPECT_EQ(names, (StringList{work("ic0_0.ico"), work("ic2_0.ico")}));
    EXPECT_EQ(lines, (StringList{" 0# 16x16x4bits", " 1# 48x48x8bits"}));
}

TEST_F(SplitIconFile, CursorFileNamedIcoGivesIconFiles) {
    // The second argument makes a cursor file (type 2), given the .ico name so that only its
    // header can tell what it is.
    ASSERT_EQ(split(source("pointer.ico", makeIconFile({makeDibImage(32, 32, 1)}, 2))), 1);
    const auto written = testsupport::readFile(names[0]);
    EXPECT_EQ(written[2], 1);                          // type: icon
    // Bytes 10-11 and 12-13 are the entry's planes and bit count, little-endian. In a cursor's
    // entry those two fields hold the hotspot, so the icon file must refill them from the bitmap.
    EXPECT_EQ(written[10] | (written[11] << 8), 1);    // planes from the bitmap, not the hotspot
    EXPECT_EQ(written[12] | (written[13] << 8), 1);    // bit count, not the hotspot
}

TEST_F(SplitIconFile, CountsOfZeroAnd1200) {
    // Prefilling shows that a split with nothing to add still succeeds and returns the size of
    // `names`, 2. An icon header announcing zero images is an icon file. A cursor header with zero
    // images is not, as HeadersThatDoNotHoldTheirDirectoryGoToTheExecutableBranch shows.
    names = {"a", "b"};
    lines = {" 0# x", " 1# y"};
    EXPECT_EQ(split(source("empty.ico", {0, 0, 1, 0, 0, 0})), 2);
    EXPECT_EQ(names.size(), 2u);
    EXPECT_TRUE(fs::is_empty(work_.path()));

    auto bytes = makeIconFile(std::vector<std::vector<uint8_t>>(1200, makeDibImage(16, 16, 1)));
    names.clear();
    lines.clear();
    // 1200 images yield only 1000 files. The last one is ic999_0 and its line is numbered 999.
    EXPECT_EQ(split(source("many.ico", bytes)), 1000);
    EXPECT_EQ(names.back(), work("ic999_0.ico"));
    EXPECT_EQ(lines.back(), " 999# 16x16x1bits");
}

TEST_F(SplitIconFile, SidesOf256AreStoredAsZeroAndShowAs256) {
    const auto png = makePngImage(256, 256);
    ASSERT_EQ(split(source("big.ico", makeIconFile({makeDibImage(256, 256, 32), png}))), 2);
    // 256 x 256 at 8 bits x 4 channels, from the PNG's own header
    EXPECT_EQ(lines, (StringList{" 0# 256x256x32bits", " 1# 256x256x32bits"}));
    const auto written = testsupport::readFile(names[1]);
    // A side of 256 does not fit the entry's byte, so it is stored as 0, while the info line still
    // says 256.
    EXPECT_EQ(written[6], 0) << "the entry's width byte";
    EXPECT_EQ(written[7], 0) << "the entry's height byte";
    EXPECT_EQ(std::vector<uint8_t>(written.begin() + 22, written.end()), png);  // copied unchanged
}

// The header decides whether a file is an icon or cursor file. An icon file named .exe, .bin or
// with no extension is split as an icon file all the same.
TEST_F(SplitIconFile, IconHeadersAreRecognisedWhateverTheExtension) {
    const auto icon = makeIconFile({makeDibImage(32, 32, 4), makeDibImage(16, 16, 8)});
    const auto cursor = makeIconFile({makeDibImage(32, 32, 4)}, 2);
    for (const char* name : {"pointer.cur", "icon.bin", "disguised.exe", "noextension"}) {
        names.clear();
        lines.clear();
        // The cursor source holds one image and the icon source holds two.
        EXPECT_EQ(split(source(name, std::string(name) == "pointer.cur" ? cursor : icon)),
                  std::string(name) == "pointer.cur" ? 1 : 2)
            << name;
        EXPECT_EQ(said, "") << name;
        EXPECT_EQ(names[0], work("ic0_0.ico")) << name;
        // Each pass then starts from an empty work folder, and its first name is expected to end
        // in _0 again.
        for (const auto& n : names) fs::remove(n);
    }
}

// A header whose directory does not fit the data, or whose type or reserved word is wrong, is not
// taken as an icon file. The file is then read as an executable, finds no icon and fails with that
// sentence, even when named .cur.
TEST_F(SplitIconFile, HeadersThatDoNotHoldTheirDirectoryGoToTheExecutableBranch) {
    const std::vector<std::vector<uint8_t>> notIcons = {
        {0, 0, 2, 0, 0, 0},                       // a cursor header with no images
        {0, 0, 1, 0, 2, 0, 1, 2, 3},              // two entries announced, none there
        {0, 0, 3, 0, 1, 0},                       // type 3
        {1, 0, 1, 0, 1, 0},                       // reserved not 0
    };
    for (const auto& bytes : notIcons) {
        EXPECT_EQ(split(source("file.cur", bytes)), -1);
        EXPECT_EQ(said, "There is no icon in this file!");
        EXPECT_TRUE(names.empty());
    }
}

// The extension's case plays no part: the header alone makes it an icon file.
TEST_F(SplitIconFile, UpperCaseExtensionIsAnIconFile) {
    EXPECT_EQ(split(source("SHOUT.ICO", makeIconFile({makeDibImage(32, 32, 8)}))), 1);
}

// When the source cannot be opened, the wording follows the extension: an .ico name gets "Can not
// open X!", other names get "Can not open file X". `names` and `lines` stay as they were.
TEST_F(SplitIconFile, SourcesThatCannotBeOpened) {
    names = {"kept"};
    lines = {" 0# kept"};
    EXPECT_EQ(split(src_ / "gone.ico"), -1);
    EXPECT_EQ(said, "Can not open " + (src_ / "gone.ico").string() + "!");
    EXPECT_EQ(split(src_ / "gone.dll"), -1);
    EXPECT_EQ(said, "Can not open file " + (src_ / "gone.dll").string());
    EXPECT_EQ(names, StringList{"kept"});
    EXPECT_EQ(lines, StringList{" 0# kept"});
}

// The failure names the first file it tried to create and appends the system's reason. No partial
// name or line is added.
TEST_F(SplitIconFile, MissingWorkFolderFailsWithTheReason) {
    const auto file = source("one.ico", makeIconFile({makeDibImage(32, 32, 8)}));
    const auto count = gs::SplitIconFile(file, work_ / "missing", names, lines);
    EXPECT_FALSE(count);
    EXPECT_EQ(testsupport::failureText(count),
              "Cannot create file " + (work_ / "missing" / "ic0_0.ico").string() + ". No such file or directory");
    EXPECT_TRUE(names.empty());
    EXPECT_TRUE(lines.empty());
}

}  // namespace
