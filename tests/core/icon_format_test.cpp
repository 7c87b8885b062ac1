/*
 * Tests the icon file format helpers: writing and parsing the 6-byte header and 16-byte directory
 * entries, reading a directory from raw bytes, bounds-checking an entry's image data, judging
 * whether a DIB or PNG image is usable, building a one-image icon file, and reading the last
 * image's facts from a file on disk. The infoHeader helper builds DIB header starts, so each
 * acceptance rule can be tried one field at a time. The lastImageInfo helper turns a failed read
 * into a non-fatal test failure. The IconFormatFiles fixture gives each file test its own
 * temporary directory.
 */
#include "core/iconfile/icon_format.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "support/icon_fixtures.h"

namespace {

using iconfix::makeIconFile;
using iconfix::plainDib;
using testsupport::put16;
using testsupport::put32;
using testsupport::readFile;
using testsupport::TempDir;
using testsupport::writeFile;

// The facts of the last image of the icon file `path`, which must be readable.
std::optional<gs::IconImageInfo> lastImageInfo(const std::filesystem::path& path) {
    const auto read = gs::readLastIconImageInfo(path);
    // A read that fails is reported through ADD_FAILURE and becomes nullopt. A file read without
    // images also yields nullopt, so callers follow this with ASSERT_TRUE.
    if (!read) {
        ADD_FAILURE() << testsupport::failureText(read);
        return std::nullopt;
    }
    return *read;
}

// A 16-byte info header start: biSize 40, biWidth, biHeight, biPlanes, biBitCount,
// followed by `extra` zero bytes.
std::vector<uint8_t> infoHeader(int32_t width, int32_t rawHeight, uint16_t bits, size_t extra = 24,
                                uint16_t planes = 1) {
    // Four bytes each for biSize, width and raw height, then two each for planes and bits: 16
    // bytes. With the default extra of 24, the result is 40 bytes, the size biSize claims.
    std::vector<uint8_t> v;
    put32(v, 40);
    put32(v, static_cast<uint32_t>(width));
    put32(v, static_cast<uint32_t>(rawHeight));
    put16(v, planes);
    put16(v, bits);
    v.resize(v.size() + extra, 0);
    return v;
}

TEST(IconFormat, HeaderAndEntryBytes) {
    std::vector<uint8_t> out;
    gs::appendHeader(out, {0, 2, 0x0102});
    gs::appendEntry(out, {0, 48, 16, 0, 0x0201, 0x0403, 0x08070605, 0x0C0B0A09});
    // All fields are little-endian. Count 0x0102 becomes bytes 2, 1, and the entry's planes,
    // bitCount, bytesInRes and imageOffset fill its last 12 bytes as 1 to 12.
    const std::vector<uint8_t> expected = {0, 0, 2, 0, 2, 1, 0, 48, 16, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    EXPECT_EQ(out, expected);
    auto h = gs::parseHeader(out);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->type, 2);
    EXPECT_EQ(h->count, 0x0102);
    auto e = gs::parseEntry(out, 0);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->height, 48);
    EXPECT_EQ(e->bitCount, 0x0403);
    EXPECT_EQ(e->bytesInRes, 0x08070605u);
    EXPECT_EQ(e->imageOffset, 0x0C0B0A09u);
    // Entry 1 would need bytes 22 to 37, and the buffer holds only 22 bytes.
    EXPECT_FALSE(gs::parseEntry(out, 1));
    // Five bytes is one short of the 6-byte header.
    EXPECT_FALSE(gs::parseHeader(std::span(out.data(), 5)));
}

TEST(IconFormat, DirectoryEndsAtLastCompleteEntryAndIsCapped) {
    auto file = makeIconFile({plainDib(1, 1, 8), plainDib(2, 2, 8), plainDib(3, 3, 8)});
    // Cut inside the third entry: two entries remain.
    auto dir = gs::readIconDirectory(std::span(file.data(), 6 + 16 * 2 + 15));
    ASSERT_TRUE(dir);
    // The header's declared count is kept even though fewer entries could be read.
    EXPECT_EQ(dir->header.count, 3);
    EXPECT_EQ(dir->entries.size(), 2u);
    dir = gs::readIconDirectory(file);
    ASSERT_TRUE(dir);
    ASSERT_EQ(dir->entries.size(), 3u);
    // makeIconFile puts the images right after the header and the three 16-byte entries (6 + 48),
    // in entry order.
    EXPECT_EQ(dir->entries[1].imageOffset, 6 + 48 + dir->entries[0].bytesInRes);

    std::vector<uint8_t> many;
    put16(many, 0);
    put16(many, 1);
    put16(many, 1500);
    // A header of type 1 claims 1500 zero-filled entries, and every one of them is present in the
    // buffer.
    many.resize(6 + 16 * 1500, 0);
    dir = gs::readIconDirectory(many);
    ASSERT_TRUE(dir);
    // Only the first 1000 entries are read, whatever count the header declares.
    EXPECT_EQ(dir->entries.size(), 1000u);

    // A buffer shorter than the header gives no directory, but a complete header with count 0
    // gives an empty entry list.
    EXPECT_FALSE(gs::readIconDirectory(std::vector<uint8_t>{0, 0, 1}));
    EXPECT_TRUE(gs::readIconDirectory(std::vector<uint8_t>{0, 0, 1, 0, 0, 0})->entries.empty());
}

TEST(IconFormat, EntryImageBytesMustLieInsideTheFile) {
    std::vector<uint8_t> file(100, 0);
    gs::IconDirEntry e;
    const struct { uint32_t offset, size; bool inside; } rows[] = {
        {22, 78, true},           // exact fit
        {22, 79, false},          // one more
        {100, 0, true},           // empty at the end
        {101, 0, false},
        {0xFFFFFFFF, 1, false},   // offsets added in 64 bits
        {1, 0xFFFFFFFF, false},
    };
    // In the 100-byte file, 22 + 78 ends exactly at the end and fits, while 22 + 79 overruns by
    // one byte. The sum 0xFFFFFFFF + 1 would wrap to 0 in 32 bits, yet it is still refused.
    for (const auto& r : rows) {
        e.imageOffset = r.offset;
        e.bytesInRes = r.size;
        EXPECT_EQ(gs::entryImageBytes(file, e).has_value(), r.inside) << r.offset << "+" << r.size;
    }
}

TEST(IconFormat, AcceptanceTestOnDibHeaders) {
    const struct { const char* name; int32_t width, rawHeight; uint16_t bits; bool usable; } rows[] = {
        {"256x256x32", 256, 512, 32, true},
        {"width257", 257, 512, 32, false},
        {"biHeight513", 256, 513, 32, false},
        {"biHeight514", 256, 514, 32, false},
        {"bits0", 16, 32, 0, true},
        {"bits1", 16, 32, 1, true},
        {"bits2", 16, 32, 2, false},
        {"bits4", 16, 32, 4, true},
        {"bits8", 16, 32, 8, true},
        {"bits15", 16, 32, 15, false},
        {"bits16", 16, 32, 16, true},
        {"bits24", 16, 32, 24, true},
        {"bits64", 16, 32, 64, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        // The raw height is twice the image height: 512 is accepted for width 256, and 513 or 514
        // is refused. Planes stay at the default of 1, so only the listed field changes in each
        // row.
        EXPECT_EQ(gs::isIconImageUsable(infoHeader(r.width, r.rawHeight, r.bits)), r.usable);
    }
}

TEST(IconFormat, PngImagesAreRecognisedByTheirHeader) {
    // The last two arguments are the IHDR bit depth and colour type. Depth 8 with type 6 (RGBA) is
    // reported as 32 bits per pixel.
    auto facts = gs::readImageFacts(iconfix::pngHeaderOnly(256, 256, 8, 6));
    ASSERT_TRUE(facts);
    EXPECT_TRUE(facts->png);
    EXPECT_EQ(facts->width, 256);
    EXPECT_EQ(facts->height, 256);
    EXPECT_EQ(facts->bitCount, 32);
    EXPECT_EQ(facts->planes, 1);

    const struct { const char* name; uint32_t w, h; int depth, type; uint16_t bits; bool usable; } rows[] = {
        {"rgba8_256", 256, 256, 8, 6, 32, true},
        {"rgb8_48", 48, 48, 8, 2, 24, true},
        {"palette4", 16, 16, 4, 3, 4, true},
        {"greyAlpha16", 16, 16, 16, 4, 32, true},
        {"width257", 257, 16, 8, 6, 32, false},
        {"height257", 16, 257, 8, 6, 32, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        auto png = iconfix::pngHeaderOnly(r.w, r.h, r.depth, r.type);
        // The bit count comes from depth and colour type: RGB8 gives 24, a 4-bit palette gives 4,
        // and 16-bit grey with alpha gives 32. Above 256 in either side, the PNG is unusable.
        EXPECT_EQ(gs::readImageFacts(png)->bitCount, r.bits);
        EXPECT_EQ(gs::isIconImageUsable(png), r.usable);
    }
    auto broken = iconfix::pngHeaderOnly(16, 16, 8, 6);
    // Changing any byte covered by the IHDR checksum makes readImageFacts fail. Both the usability
    // check and the file builder follow that failure.
    broken[20] ^= 0xFF;  // width no longer matches the IHDR checksum
    EXPECT_FALSE(gs::readImageFacts(broken));
    EXPECT_FALSE(gs::isIconImageUsable(broken));
    EXPECT_TRUE(gs::singleImageIconFile(broken).empty());
}

TEST(IconFormat, ImagesUnderSixteenBytesAreRefused) {
    // With extra 0, the header is the bare 16 bytes, which is the least that is accepted. One byte
    // fewer is refused by all three functions.
    auto header = infoHeader(16, 32, 8, 0);  // exactly the 16 bytes read
    EXPECT_TRUE(gs::isIconImageUsable(header));
    header.pop_back();
    EXPECT_FALSE(gs::readImageFacts(header));
    EXPECT_FALSE(gs::isIconImageUsable(header));
    EXPECT_TRUE(gs::singleImageIconFile(header).empty());
}

TEST(IconFormat, SingleImageFileLayout) {
    const auto image = infoHeader(256, 512, 32, 100);
    gs::WrittenIconImage facts;
    const auto file = gs::singleImageIconFile(image, &facts);
    // The image is 16 + 100 = 116 bytes, so bytesInRes is 116. It starts at offset 22, right after
    // the header and the one entry.
    const std::vector<uint8_t> head = {0, 0, 1, 0, 1, 0,                // header 0, 1, 1
                                       0, 0, 0, 0, 1, 0, 32, 0,         // 256 -> 0, colorCount 0, planes 1, 32 bits
                                       116, 0, 0, 0, 22, 0, 0, 0};      // bytesInRes, imageOffset
    ASSERT_EQ(file.size(), 22 + image.size());
    EXPECT_EQ(std::vector<uint8_t>(file.begin(), file.begin() + 22), head);
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + 22, file.end()), image);
    // A width or height of 256 does not fit the entry's byte and is written as 0, both in the
    // entry and in the returned facts.
    EXPECT_EQ(facts.width, 0);
    EXPECT_EQ(facts.height, 0);
    EXPECT_EQ(facts.bitCount, 32);

    // The colour count is 2 to the power of the bit count below 8 (bits 0 gives 1, bits 4 gives
    // 16), and 0 from 8 bits up.
    const struct { uint16_t bits; uint8_t colorCount; } counts[] = {{0, 1}, {1, 2}, {4, 16}, {8, 0}, {16, 0}, {24, 0}, {32, 0}};
    for (const auto& c : counts) {
        auto f = gs::singleImageIconFile(infoHeader(48, 97, c.bits, 24, 3), &facts);
        EXPECT_EQ(f[8], c.colorCount) << c.bits;
        EXPECT_EQ(f[6], 48);
        EXPECT_EQ(f[7], 48);   // 97 / 2 truncated
        EXPECT_EQ(f[10], 3);   // planes copied from the image
        EXPECT_EQ(facts.bitCount, c.bits);
    }

    // PNG data: the IHDR's facts, planes 1, bytes unchanged.
    auto png = iconfix::pngHeaderOnly(300, 48, 8, 6, 80);
    auto pf = gs::singleImageIconFile(png, &facts);
    EXPECT_EQ(std::vector<uint8_t>(pf.begin() + 6, pf.begin() + 14), (std::vector<uint8_t>{44, 48, 0, 0, 1, 0, 32, 0}));
    EXPECT_EQ(std::vector<uint8_t>(pf.begin() + 22, pf.end()), png);
    // A width of 300 is kept as its low byte, 300 - 256 = 44. The over-256 width does not stop the
    // file from being built.
    EXPECT_EQ(facts.width, 44);
    EXPECT_EQ(facts.bitCount, 32);
}

class IconFormatFiles : public ::testing::Test {
protected:
    TempDir dir;
    // Writes the bytes into the per-test temporary directory and returns the full path, for
    // passing to the reading functions.
    std::filesystem::path write(const std::string& name, const std::vector<uint8_t>& bytes) {
        writeFile(dir / name, bytes);
        return dir / name;
    }
};

// A cursor: its directory holds hotspots where icons hold planes and depth; the
// single-image file gets an icon's entry.
TEST(SingleImageIconFile, ACursorImageGetsAnIconEntry) {
    const auto image = plainDib(32, 32, 8);
    gs::WrittenIconImage facts;
    const auto written = gs::singleImageIconFile(image, &facts);
    EXPECT_EQ(facts.width, 32);
    EXPECT_EQ(facts.height, 32);
    EXPECT_EQ(facts.bitCount, 8);
    ASSERT_EQ(written.size(), 22 + image.size());
    // The entry holds width 32, height 32, colour count 0, reserved 0, planes 1 and 8 bits.
    EXPECT_EQ(std::vector<uint8_t>(written.begin(), written.begin() + 14),
              (std::vector<uint8_t>{0, 0, 1, 0, 1, 0, 32, 32, 0, 0, 1, 0, 8, 0}));
    EXPECT_EQ(std::vector<uint8_t>(written.begin() + 22, written.end()), image);
    EXPECT_TRUE(gs::singleImageIconFile(std::vector<uint8_t>(image.begin(), image.begin() + 15)).empty()) << "too small";
}

TEST_F(IconFormatFiles, LastImageInfoComesFromTheLastImage) {
    auto png = iconfix::pngHeaderOnly(64, 40, 8, 6);
    const auto three = write("three.ico", makeIconFile({plainDib(16, 16, 4), plainDib(32, 32, 8), plainDib(48, 24, 24)}));
    // The mode is set to read-only so the test shows that reading needs no write access.
    chmod(three.c_str(), 0444);  // a read-only icon file is valid input
    auto info = lastImageInfo(three);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->width, 48);
    EXPECT_EQ(info->height, 24);
    EXPECT_EQ(info->bitCount, 24);
    EXPECT_EQ(info->pixelFormat, gs::PixelFormat::pf24bit);
    EXPECT_EQ(info->size, static_cast<int32_t>(plainDib(48, 24, 24).size()));
    // The last image's offset is the header, three entries and the first two images' sizes added
    // up.
    EXPECT_EQ(info->offset, static_cast<int32_t>(6 + 48 + plainDib(16, 16, 4).size() + plainDib(32, 32, 8).size()));

    info = lastImageInfo(write("png.ico", makeIconFile({plainDib(16, 16, 4), png})));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->width, 64);
    EXPECT_EQ(info->height, 40);
    EXPECT_EQ(info->bitCount, 32);
    // A PNG's facts come from its IHDR, so a 64x40 RGBA PNG reports 32 bits and pf32bit.
    EXPECT_EQ(info->pixelFormat, gs::PixelFormat::pf32bit);

    // A last entry whose data lies past the end is passed over.
    auto damaged = makeIconFile({plainDib(16, 16, 4), plainDib(32, 32, 1)});
    // Dropping the final byte puts the last image's data one byte past the end. The result then
    // falls back to the previous entry, with 4 bits.
    damaged.resize(damaged.size() - 1);
    info = lastImageInfo(write("damaged.ico", damaged));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->bitCount, 4);

    const auto empty = gs::readLastIconImageInfo(write("empty.ico", {0, 0, 1, 0, 0, 0}));
    ASSERT_TRUE(empty) << "a file without images is read, not failed";
    // The read succeeds with an empty value, which is different from a failed read.
    EXPECT_FALSE(*empty);
    const auto missing = dir / "missing.ico";
    const auto unread = gs::readLastIconImageInfo(missing);
    EXPECT_FALSE(unread);
    EXPECT_EQ(testsupport::failureText(unread), "Can not open file " + missing.string());
}

}  // namespace
