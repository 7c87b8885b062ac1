// Joining icon files into one multi-image icon file, and inserting an icon in front
// of the images of an existing icon file. Both replace their target whole or not at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <numeric>

#include "core/iconfile/join.h"
#include "support/pe_builder.h"
#include "support/test_support.h"
#include "words/failure_text.h"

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
    // The names in the scratch folder, sorted.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& entry : fs::directory_iterator(dir_.path())) out.push_back(entry.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
    testsupport::TempDir dir_;
};

// An icon file of `count` entries over small 1 x 1 images, entry k's pixel holding k,
// so that the order of images can be checked. With `shared`, every entry points at one
// image of `sharedSize` bytes instead: a large directory in a small file.
Bytes manyImages(size_t count, size_t sharedSize = 0) {
    const Bytes one = makeDibImage(1, 1, 32);  // 48 bytes: the pixel at 40
    const bool shared = sharedSize > 0;
    Bytes image = one;
    if (shared) image.resize(sharedSize, 0);
    Bytes out;
    testsupport::put16(out, 0);
    testsupport::put16(out, 1);
    testsupport::put16(out, static_cast<uint16_t>(count));
    const size_t data = 6 + 16 * count;
    for (size_t k = 0; k < count; ++k) {
        const Bytes entry = {1, 1, 0, 0, 1, 0, 32, 0};
        out.insert(out.end(), entry.begin(), entry.end());
        testsupport::put32(out, static_cast<uint32_t>(image.size()));
        testsupport::put32(out, static_cast<uint32_t>(shared ? data : data + k * one.size()));
    }
    for (size_t k = 0; k < (shared ? 1 : count); ++k) {
        poke32(image, 40, static_cast<uint32_t>(k));
        out.insert(out.end(), image.begin(), image.end());
    }
    return out;
}

// The pixel values of the 1 x 1 images of a file, in directory order.
std::vector<uint32_t> pixelsOf(const Bytes& file) {
    std::vector<uint32_t> out;
    for (size_t k = 0; k < get16(file, 4); ++k) out.push_back(get32(file, get32(file, 6 + 16 * k + 12) + 40));
    return out;
}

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

// The joined file in memory is the very file joinIconFiles writes, and says which
// source each image came from; a failure is the same as the write's.
TEST_F(JoinTest, JoinedBytesInMemoryAreTheFileWritten) {
    const Bytes a = makeDibImage(16, 16, 4, 1), b = makeDibImage(32, 32, 4, 2), c = makeDibImage(48, 48, 8, 3);
    Bytes damaged = makeIconFile({a, b});
    poke32(damaged, 6 + 12, 0xFFFFFFF0u);  // its first image lies outside: left out
    const std::vector<fs::path> sources = {write("two.ico", makeIconFile({a, b})), write("damaged.ico", damaged),
                                           write("one.ico", makeIconFile({c}))};
    const auto joined = gs::joinIconFileBytes(sources);
    ASSERT_TRUE(joined) << testsupport::failureText(joined);
    ASSERT_TRUE(gs::joinIconFiles(sources, dir_ / "all.ico"));
    EXPECT_EQ(joined->bytes, testsupport::readFile(dir_ / "all.ico"));
    EXPECT_EQ(joined->sourceOf, (std::vector<size_t>{0, 0, 1, 2}));
    const auto missing = gs::joinIconFileBytes({sources[0], dir_ / "gone.ico"});
    ASSERT_FALSE(missing);
    EXPECT_EQ(testsupport::failureText(missing), "Can not open " + (dir_ / "gone.ico").string() + "!");
}

TEST_F(JoinTest, FailuresLeaveTheTargetAsItWas) {
    const Bytes old = {1, 2, 3, 4};
    const auto target = write("target.ico", old);
    const auto good = write("good.ico", makeIconFile({makeDibImage(32, 32, 4)}));
    const auto missingSource = gs::joinIconFiles({good, dir_ / "gone.ico"}, target);
    EXPECT_FALSE(missingSource);
    EXPECT_EQ(testsupport::readFile(target), old);
    const auto missingFolder = gs::joinIconFiles({good}, dir_ / "no-such-folder" / "x.ico");
    EXPECT_FALSE(missingFolder);
    EXPECT_EQ(testsupport::failureText(missingSource), "Can not open " + (dir_ / "gone.ico").string() + "!");
    EXPECT_EQ(testsupport::failureText(missingFolder),
              "Can not open " + (dir_ / "no-such-folder" / "x.ico").string() + "!\nNo such file or directory");
    EXPECT_EQ(names(), (std::vector<std::string>{"good.ico", "target.ico"})) << "no temporary file left";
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
    const auto missingIcon = gs::insertIconFile(dir_ / "eitemp.ico", target);
    EXPECT_FALSE(missingIcon);
    EXPECT_EQ(testsupport::readFile(target), old);
    const auto missingTarget = gs::insertIconFile(target, dir_ / "absent.ico");
    EXPECT_FALSE(missingTarget);
    EXPECT_FALSE(fs::exists(dir_ / "absent.ico"));
    EXPECT_EQ(testsupport::failureText(missingIcon), "Can not open " + (dir_ / "eitemp.ico").string() + "!");
    EXPECT_EQ(testsupport::failureText(missingTarget), "Can not open " + (dir_ / "absent.ico").string() + "!");
}

// Nothing that fails, finds nothing or would pass the format's limits ever touches the
// target: it keeps its bytes, nothing is left beside it, and the message says why.
TEST_F(JoinTest, NothingToWriteLeavesTheTargetAlone) {
    const Bytes old = makeIconFile({makeDibImage(16, 16, 4), makeDibImage(32, 32, 8)});
    const auto target = write("target.ico", old);
    const auto work = write("eitemp.ico", makeIconFile({makeDibImage(24, 24, 32)}));
    const auto picture = write("picture.png", makePngImage(8, 8));
    const auto empty = write("empty.ico", {});
    const auto none = write("none.ico", {0, 0, 1, 0, 0, 0});
    Bytes shortImage = makeIconFile({makeDibImage(16, 16, 4)});
    shortImage.resize(22 + 12);  // the image is cut to 12 bytes, too short to describe itself
    poke32(shortImage, 14, 12);
    const auto broken = write("broken.ico", shortImage);
    const auto full = write("full.ico", manyImages(65535));
    // 65535 entries over one image of 66000 bytes: 4.3 GB once joined, in a 1 MB file.
    const auto huge = write("huge.ico", manyImages(65535, 66000));

    struct Case {
        const char* name;
        std::function<gs::Result<size_t>()> run;
        std::string message;  // its start
    };
    const Case cases[] = {
        {"join a picture", [&] { return gs::joinIconFiles({picture}, target); }, "No icon exists in this file!"},
        {"join an empty file", [&] { return gs::joinIconFiles({empty}, target); }, "No icon exists in this file!"},
        {"join files without images", [&] { return gs::joinIconFiles({none, empty}, target); },
         "No icon exists in these files!"},
        {"join 65536 images", [&] { return gs::joinIconFiles({full, work}, target); },
         "Can not write " + target.string() + ": an icon file holds at most 65535 images, and these are 65536."},
        {"join past 4 GiB", [&] { return gs::joinIconFiles({huge}, target); },
         "Can not write " + target.string() + ": an icon file holds at most 4 GiB (4294967295 bytes)"},
        {"insert a missing icon", [&] { return gs::insertIconFile(dir_ / "gone.ico", target); },
         "Can not open " + (dir_ / "gone.ico").string() + "!"},
        {"insert an empty icon", [&] { return gs::insertIconFile(empty, target); },
         "No icon can be read from " + empty.string() + "; " + target.string() + " is left as it was."},
        {"insert an unreadable icon", [&] { return gs::insertIconFile(broken, target); },
         "No icon can be read from " + broken.string()},
        {"insert into a picture", [&] { return gs::insertIconFile(work, picture); },
         picture.string() + " is not an icon file; it is left as it was."},
        {"insert into 65535 images", [&] { return gs::insertIconFile(work, full); },
         "Can not write " + full.string() + ": an icon file holds at most 65535 images, and these are 65536."},
    };
    const auto before = names();
    for (const Case& c : cases) {
        const auto result = c.run();
        EXPECT_FALSE(result) << c.name;
        EXPECT_EQ(testsupport::failureText(result).substr(0, c.message.size()), c.message) << c.name;
        EXPECT_EQ(testsupport::readFile(target), old) << c.name;
        EXPECT_EQ(names(), before) << c.name;
    }
    EXPECT_EQ(testsupport::readFile(full).size(), 6 + 65535 * (16 + 48u)) << "the full file untouched";
}

// The image count's limit is the format's: 65535 images are still written.
TEST_F(JoinTest, TheImageLimitItselfIsWritten) {
    const auto full = write("full.ico", manyImages(65535));
    const auto count = gs::joinIconFiles({full}, dir_ / "out.ico");
    ASSERT_TRUE(count);
    EXPECT_EQ(*count, 65535u);
    std::vector<uint32_t> expected(65535);
    std::iota(expected.begin(), expected.end(), 0u);
    EXPECT_EQ(pixelsOf(testsupport::readFile(dir_ / "out.ico")), expected);
}

// An insertion into a file of more images than the windows show keeps all of them.
TEST_F(JoinTest, InsertionKeepsEveryImageOfALargeFile) {
    const auto target = write("big.ico", manyImages(1500));
    Bytes icon = makeDibImage(1, 1, 32);
    poke32(icon, 40, 0xABCDEF);
    const auto work = write("eitemp.ico", makeIconFile({icon}));
    const auto count = gs::insertIconFile(work, target);
    ASSERT_TRUE(count);
    EXPECT_EQ(*count, 1501u);
    std::vector<uint32_t> expected(1501);
    std::iota(expected.begin() + 1, expected.end(), 0u);
    expected[0] = 0xABCDEF;
    EXPECT_EQ(pixelsOf(testsupport::readFile(target)), expected);
}

// Images of the target that the splitting cannot take are named, and the insertion
// writes without them only when the answer is yes.
TEST_F(JoinTest, InsertionAsksBeforeLeavingImagesOut) {
    const Bytes a = makeDibImage(16, 16, 4, 1), c = makeDibImage(48, 48, 8, 3), e = makeDibImage(32, 32, 32, 5);
    Bytes old = makeIconFile({a, makeDibImage(32, 32, 4, 2), c, makeDibImage(8, 8, 4, 4), e});
    poke32(old, 6 + 16 + 12, 0xFFFFFF00u);  // image 1 lies outside the file
    poke32(old, 6 + 48 + 8, 10);            // image 3 is 10 bytes long: too short
    const auto target = write("target.ico", old);
    const Bytes icon = makeDibImage(24, 24, 32, 9);
    const auto work = write("eitemp.ico", makeIconFile({icon}));

    for (const bool yes : {false, true}) {
        std::vector<std::string> statements;
        const auto written = gs::insertIconFile(work, target, [&](const gs::Failure& loss) {
            statements.push_back(words::imagesLeftOutStatement(loss));
            return yes;
        });
        EXPECT_EQ(written.ok(), yes);
        EXPECT_EQ(testsupport::failureText(written), "") << "a refusal the person chose needs no message";
        EXPECT_EQ(statements, (std::vector<std::string>{
                                  "Icon file\n" + target.string() +
                                  "\nholds 2 images that cannot be read (1 and 3, counted from 0); inserting the "
                                  "icon would leave them out."}));
        if (!yes) {
            EXPECT_EQ(testsupport::readFile(target), old);
        }
    }
    const Bytes out = testsupport::readFile(target);
    ASSERT_EQ(get16(out, 4), 4);
    size_t pos = 6 + 4 * 16;
    for (const Bytes& image : {icon, a, c, e}) {
        EXPECT_EQ(slice(out, pos, image.size()), image);
        pos += image.size();
    }

    // Without anyone to ask, nothing is written and the message says why.
    write("target.ico", old);
    const auto unasked = gs::insertIconFile(work, target);
    EXPECT_FALSE(unasked);
    EXPECT_NE(testsupport::failureText(unasked).find("inserting the icon would leave them out. Nothing was written."),
              std::string::npos);
    EXPECT_EQ(testsupport::readFile(target), old);
}

// A save over a symbolic link writes the file it names; the link stays.
TEST_F(JoinTest, SavesWriteThroughASymbolicLink) {
    fs::create_directory(dir_ / "real");
    const auto real = write("real/target.ico", makeIconFile({makeDibImage(16, 16, 4)}));
    fs::create_symlink("real/target.ico", dir_ / "link.ico");
    const Bytes icon = makeDibImage(32, 32, 8);
    const auto work = write("eitemp.ico", makeIconFile({icon}));
    ASSERT_TRUE(gs::insertIconFile(work, dir_ / "link.ico"));
    EXPECT_TRUE(fs::is_symlink(dir_ / "link.ico"));
    EXPECT_EQ(get16(testsupport::readFile(real), 4), 2);
    ASSERT_TRUE(gs::joinIconFiles({work}, dir_ / "link.ico"));
    EXPECT_TRUE(fs::is_symlink(dir_ / "link.ico"));
    EXPECT_EQ(testsupport::readFile(real), makeIconFile({icon}));
    std::vector<std::string> inReal;
    for (const auto& entry : fs::directory_iterator(dir_ / "real")) inReal.push_back(entry.path().filename());
    EXPECT_EQ(inReal, std::vector<std::string>{"target.ico"});
}

}  // namespace
