// Joining icon files into one multi-image icon file, and inserting an icon in front
// of the images of an existing icon file. Both replace their target whole or not at all.
#include <gtest/gtest.h>

#include "core/iconfile/join.h"
#include "pe_builder.h"
#include "test_support.h"

namespace {

using namespace pebuilder;
namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

uint32_t get32(const Bytes& v, size_t pos) {
    return v.at(pos) | (v.at(pos + 1) << 8) | (v.at(pos + 2) << 16) | (static_cast<uint32_t>(v.at(pos + 3)) << 24);
}
uint16_t get16(const Bytes& v, size_t pos) { return static_cast<uint16_t>(v.at(pos) | (v.at(pos + 1) << 8)); }
Bytes slice(const Bytes& v, size_t pos, size_t n) { return {v.begin() + pos, v.begin() + pos + n}; }

class JoinTest : public ::testing::Test {
protected:
    fs::path write(const std::string& name, const Bytes& bytes) {
        testsupport::writeFile(dir_ / name, bytes);
        return dir_ / name;
    }
    testsupport::TempDir dir_;
};

TEST_F(JoinTest, FiveSingleImageFilesStandBackToBack) {
    std::vector<fs::path> sources;
    std::vector<Bytes> images, files;
    for (int i = 0; i < 5; ++i) {
        images.push_back(makeDibImage(32, 32, 8, static_cast<uint8_t>(i)));
        files.push_back(makeIconFile({images.back()}));
        files.back()[9] = static_cast<uint8_t>(0x40 + i);  // a reserved byte, to see that entries are copied
        sources.push_back(write("s" + std::to_string(i) + ".ico", files.back()));
    }
    ASSERT_TRUE(gs::joinIconFiles(sources, dir_ / "all.ico"));
    const Bytes out = testsupport::readFile(dir_ / "all.ico");
    EXPECT_EQ(slice(out, 0, 6), (Bytes{0, 0, 1, 0, 5, 0}));
    const uint32_t imageSize = 40 + 1024 + 32 * 32 + 4 * 32;  // 2216
    ASSERT_EQ(out.size(), 86 + 5 * imageSize);
    for (int i = 0; i < 5; ++i) {
        const size_t e = 6 + 16 * i;
        EXPECT_EQ(slice(out, e, 12), slice(files[i], 6, 12)) << i;  // copied except imageOffset
        EXPECT_EQ(get32(out, e + 12), 86 + i * imageSize) << i;
        EXPECT_EQ(slice(out, 86 + i * imageSize, imageSize), images[i]) << i;
    }
}

TEST_F(JoinTest, MultiImageSourcesKeepTheDirectoryApartFromTheData) {
    const Bytes a = makeDibImage(16, 16, 4, 1), b = makeDibImage(32, 32, 4, 2), c = makeDibImage(48, 48, 8, 3);
    const auto two = write("two.ico", makeIconFile({a, b}));
    const auto one = write("one.ico", makeIconFile({c}));
    ASSERT_TRUE(gs::joinIconFiles({two, one}, dir_ / "all.ico"));
    const Bytes out = testsupport::readFile(dir_ / "all.ico");
    ASSERT_EQ(get16(out, 4), 3);
    const size_t first = 6 + 3 * 16;
    EXPECT_EQ(get32(out, 6 + 12), first);
    EXPECT_EQ(get32(out, 22 + 12), first + a.size());
    EXPECT_EQ(get32(out, 38 + 12), first + a.size() + b.size());
    EXPECT_EQ(slice(out, first, a.size() + b.size() + c.size()), [&] {
        Bytes all = a;
        all.insert(all.end(), b.begin(), b.end());
        all.insert(all.end(), c.begin(), c.end());
        return all;
    }());
}

TEST_F(JoinTest, FailuresLeaveTheTargetAsItWas) {
    const Bytes old = {1, 2, 3, 4};
    const auto target = write("target.ico", old);
    const auto good = write("good.ico", makeIconFile({makeDibImage(32, 32, 4)}));
    CapturedMessages messages;
    EXPECT_FALSE(gs::joinIconFiles({good, dir_ / "gone.ico"}, target));
    EXPECT_EQ(testsupport::readFile(target), old);
    EXPECT_FALSE(gs::joinIconFiles({good}, dir_ / "no-such-folder" / "x.ico"));
    EXPECT_EQ(messages.texts, (std::vector<std::string>{
                                  "Can not open " + (dir_ / "gone.ico").string() + "!",
                                  "Can not open " + (dir_ / "no-such-folder" / "x.ico").string() + "!"}));
    for (const auto& entry : fs::directory_iterator(dir_.path()))
        EXPECT_EQ(entry.path().filename().string().rfind(".target", 0), std::string::npos) << "temporary file left";
}

TEST_F(JoinTest, DamagedImagesOfASourceAreLeftOut) {
    const Bytes a = makeDibImage(16, 16, 4, 1), b = makeDibImage(32, 32, 4, 2);
    Bytes damaged = makeIconFile({a, b});
    poke32(damaged, 6 + 12, 0xFFFFFFF0u);
    ASSERT_TRUE(gs::joinIconFiles({write("damaged.ico", damaged)}, dir_ / "out.ico"));
    const Bytes out = testsupport::readFile(dir_ / "out.ico");
    EXPECT_EQ(get16(out, 4), 1);
    EXPECT_EQ(slice(out, 22, b.size()), b);
}

TEST_F(JoinTest, InsertionPutsTheIconFirstAndTheFormerImagesBehind) {
    const Bytes icon = makeDibImage(32, 32, 32, 9);
    const Bytes a = makeDibImage(16, 16, 4, 1), b = makeDibImage(32, 32, 8, 2), c = makeDibImage(48, 48, 24, 3);
    const auto work = write("eitemp.ico", makeIconFile({icon}));
    const auto target = write("target.ico", makeIconFile({a, b, c}, 2));  // a cursor file: hotspots go
    ASSERT_TRUE(gs::insertIconFile(work, target));
    const Bytes out = testsupport::readFile(target);
    EXPECT_EQ(slice(out, 0, 6), (Bytes{0, 0, 1, 0, 4, 0}));
    const std::vector<Bytes> expected = {icon, a, b, c};
    size_t pos = 6 + 4 * 16;
    for (size_t i = 0; i < 4; ++i) {
        const size_t e = 6 + 16 * i;
        const uint32_t w = get32(expected[i], 4), bits = get16(expected[i], 14);
        // The entry of a single-image icon file: width, height, colour count, 0, planes 1, bits
        EXPECT_EQ(slice(out, e, 8), (Bytes{static_cast<uint8_t>(w), static_cast<uint8_t>(w),
                                            static_cast<uint8_t>(bits < 8 ? 1 << bits : 0), 0, 1, 0,
                                            static_cast<uint8_t>(bits), 0}))
            << i;
        EXPECT_EQ(get32(out, e + 8), expected[i].size()) << i;
        EXPECT_EQ(get32(out, e + 12), pos) << i;
        EXPECT_EQ(slice(out, pos, expected[i].size()), expected[i]) << i;
        pos += expected[i].size();
    }
    EXPECT_EQ(out.size(), pos);
}

TEST_F(JoinTest, InsertionFailsWithoutTouchingTheTarget) {
    const Bytes old = makeIconFile({makeDibImage(16, 16, 4)});
    const auto target = write("target.ico", old);
    CapturedMessages messages;
    EXPECT_FALSE(gs::insertIconFile(dir_ / "eitemp.ico", target));
    EXPECT_EQ(testsupport::readFile(target), old);
    EXPECT_FALSE(gs::insertIconFile(target, dir_ / "absent.ico"));
    EXPECT_FALSE(fs::exists(dir_ / "absent.ico"));
    EXPECT_EQ(messages.texts, (std::vector<std::string>{"Can not open " + (dir_ / "eitemp.ico").string() + "!",
                                                         "Can not open " + (dir_ / "absent.ico").string() + "!"}));
}

}  // namespace
