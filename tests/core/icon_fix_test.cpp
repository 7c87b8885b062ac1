// Fixes that keep the rest: what the fix mends, what it leaves byte for byte, and that
// a file with nothing to fix stays as it is.
#include "core/iconfile/icon_fix.h"

#include <algorithm>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "core/iconfile/icon_decode.h"
#include "support/icon_fixtures.h"
#include "support/test_support.h"

namespace {

using Bytes = std::vector<uint8_t>;
using gs::Check;
using testsupport::get16;
using testsupport::get32;
using testsupport::put16;
using testsupport::put32;

using iconfix::uniformPng;

// A square 32-bit image of one colour.
Bytes dib32(int side, uint32_t color = 0xFF336699, std::vector<bool> mask = {}) {
    return iconfix::solidDib32(side, side, color, std::move(mask));
}

// Entries filled from the images, as a careful writer fills them.
Bytes iconFile(const std::vector<Bytes>& images, uint16_t type = 1) {
    Bytes out = iconfix::makeIconFile(images, type);
    for (size_t i = 0; i < images.size(); ++i) {
        const Bytes& image = images[i];
        const bool isPng = image[0] == 0x89;
        const size_t e = 6 + 16 * i;
        out[e] = isPng ? image[19] : image[4];
        out[e + 1] = isPng ? image[23] : static_cast<uint8_t>(get32(image, 8) / 2);
        if (type == 1) {
            out[e + 4] = 1;
            out[e + 6] = isPng ? 32 : image[14];
        }
    }
    return out;
}

// The images of an icon file, in directory order.
std::vector<Bytes> imagesOf(const Bytes& file) {
    std::vector<Bytes> out;
    for (size_t i = 0; i < get16(file, 4); ++i) {
        const uint32_t size = get32(file, 6 + 16 * i + 8), offset = get32(file, 6 + 16 * i + 12);
        out.emplace_back(file.begin() + offset, file.begin() + offset + size);
    }
    return out;
}

std::vector<Check> checksOf(const Bytes& file) {
    std::vector<Check> out;
    const gs::CheckReport report = gs::checkIconFileBytes(file);
    for (const auto& f : report.sets.front().findings) out.push_back(f.check);
    return out;
}

bool has(const std::vector<Check>& checks, Check c) { return std::find(checks.begin(), checks.end(), c) != checks.end(); }

std::vector<Bytes> soundImages() { return {dib32(16), dib32(24), dib32(32), dib32(48), uniformPng(256)}; }

TEST(IconFix, NothingToFixLeavesTheBytes) {
    // A sound file, and one whose only fault no fix mends (a header of 41 bytes).
    Bytes odd = iconFile(soundImages());
    odd[get32(odd, 6 + 12)] = 41;
    for (const Bytes& file : {iconFile(soundImages()), odd}) {
        const auto outcome = gs::fixIconFileBytes(file);
        ASSERT_TRUE(outcome);
        EXPECT_FALSE(outcome->changed());
        EXPECT_EQ(outcome->bytes, file);
    }
    // The sizes asked to be added are all there already.
    gs::FixOptions add;
    add.addSizes = {16, 24, 32, 48, 256};
    add.png256 = true;
    const auto outcome = gs::fixIconFileBytes(iconFile(soundImages()), add);
    ASSERT_TRUE(outcome);
    EXPECT_FALSE(outcome->changed());
}

TEST(IconFix, MendsWhatItCanAndKeepsTheOtherImagesByteForByte) {
    auto images = soundImages();
    std::vector<bool> mask(48 * 48, false);
    mask[0] = true;
    iconfix::DibLayout s24;
    s24.width = s24.height = 48;
    s24.bits = 24;
    s24.pixels.assign(48 * 48, 0xFFFFFF);
    s24.mask = mask;
    const Bytes masked = iconfix::makeDib(s24);              // a white pixel under the mask
    const Bytes zeroAlpha = dib32(32, 0x00336699, mask);     // alpha 0 everywhere
    const Bytes greyPng = uniformPng(256, 4);                // grey + alpha PNG
    std::vector<Bytes> damaged = {images[1], images[0], images[0], zeroAlpha, masked, greyPng};
    Bytes file = iconFile(damaged);
    file[6 + 16 * 1] = 17;       // a wrong width in an entry
    file.push_back(0x55);        // a byte after the last image
    const auto before = checksOf(file);
    for (Check c : {Check::EntryWidth, Check::EntryOrder, Check::DuplicateImage, Check::AlphaZero, Check::MaskedNotBlack,
                    Check::PngFormat, Check::BytesAfter})
        EXPECT_TRUE(has(before, c)) << gs::checkCode(c);

    const auto outcome = gs::fixIconFileBytes(file);
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(outcome->changed());
    const auto report = gs::checkIconFileBytes(outcome->bytes);
    EXPECT_EQ(report.count(gs::Severity::Error), 0u);
    const auto after = checksOf(outcome->bytes);
    for (Check c : {Check::EntryWidth, Check::EntryOrder, Check::DuplicateImage, Check::AlphaZero, Check::MaskedNotBlack,
                    Check::PngFormat, Check::BytesAfter})
        EXPECT_FALSE(has(after, c)) << gs::checkCode(c);

    const auto fixed = imagesOf(outcome->bytes);
    ASSERT_EQ(fixed.size(), 5u);  // the duplicate dropped
    // Untouched images are the very bytes; the order is by size.
    EXPECT_EQ(fixed[0], images[0]);
    EXPECT_EQ(fixed[1], images[1]);
    // The mended ones: alpha from the mask, black under it, the PNG as 8-bit RGBA.
    EXPECT_NE(fixed[2], zeroAlpha);
    const auto alpha = gs::decodeIconImage(fixed[2]);
    ASSERT_TRUE(alpha);
    EXPECT_TRUE(alpha->hasAlpha);
    EXPECT_EQ(alpha->color.scanLine(0)[3], 0);
    EXPECT_EQ(alpha->color.scanLine(0)[7], 255);
    const auto black = gs::decodeIconImage(fixed[3]);
    ASSERT_TRUE(black);
    EXPECT_EQ(black->color.pixel(0, 0), 0u);
    EXPECT_EQ(black->color.pixel(1, 0), gs::clWhite);
    EXPECT_EQ(fixed[4][24], 8);  // bit depth
    EXPECT_EQ(fixed[4][25], 6);  // colour type RGBA
    EXPECT_EQ(outcome->bytes[6], 16);  // the entries from the images
    EXPECT_EQ(outcome->bytes[6 + 16 * 4], 0);
}

TEST(IconFix, AskedForPngAt256AndTheMissingSizes) {
    std::vector<Bytes> images = {dib32(16), dib32(256)};
    const Bytes file = iconFile(images);
    gs::FixOptions options;
    options.png256 = true;
    options.addSizes = {16, 24, 32, 48, 256};
    const auto outcome = gs::fixIconFileBytes(file, options);
    ASSERT_TRUE(outcome);
    const auto fixed = imagesOf(outcome->bytes);
    ASSERT_EQ(fixed.size(), 5u);
    EXPECT_EQ(fixed[0], images[0]);
    const int sides[] = {16, 24, 32, 48, 0};
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(outcome->bytes[6 + 16 * i], sides[i]);
    // The 256 as PNG, its pixels as they were.
    ASSERT_EQ(fixed[4][0], 0x89);
    const auto was = gs::decodeIconImage(images[1]);
    const auto now = gs::decodeIconImage(fixed[4]);
    ASSERT_TRUE(was && now);
    EXPECT_EQ(now->color.pixel(100, 100), was->color.pixel(100, 100));
    const auto after = checksOf(outcome->bytes);
    EXPECT_FALSE(has(after, Check::Bitmap256));
    EXPECT_FALSE(has(after, Check::MissingMinimum));
    EXPECT_FALSE(has(after, Check::No256));
    EXPECT_EQ(gs::checkIconFileBytes(outcome->bytes).count(gs::Severity::Error), 0u);
    // Without being asked, neither is done.
    const auto plain = gs::fixIconFileBytes(file);
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->changed());
}

TEST(IconFix, CursorKeepsItsTypeAndHotspots) {
    Bytes file = iconFile({dib32(32), dib32(32)}, 2);  // an exact duplicate
    const auto outcome = gs::fixIconFileBytes(file);
    ASSERT_TRUE(outcome);
    ASSERT_TRUE(outcome->changed());
    EXPECT_EQ(get16(outcome->bytes, 2), 2);
    EXPECT_EQ(get16(outcome->bytes, 4), 1);
    EXPECT_EQ(get16(outcome->bytes, 6 + 4), 5);  // the hotspot the fixture gives
    EXPECT_EQ(get16(outcome->bytes, 6 + 6), 7);
}

TEST(IconFix, WritesWholeOrNotAtAll) {
    testsupport::TempDir dir;
    const auto sound = dir / "sound.ico", target = dir / "out.ico";
    testsupport::writeFile(sound, iconFile(soundImages()));
    struct stat before{}, after{};
    ASSERT_EQ(stat(sound.c_str(), &before), 0);
    // Nothing to fix, onto itself: not written at all.
    ASSERT_TRUE(gs::fixIconFile(sound, sound));
    ASSERT_EQ(stat(sound.c_str(), &after), 0);
    EXPECT_EQ(before.st_ino, after.st_ino);
    EXPECT_EQ(before.st_mtim.tv_nsec, after.st_mtim.tv_nsec);
    // Onto another file: an unchanged copy.
    ASSERT_TRUE(gs::fixIconFile(sound, target));
    EXPECT_EQ(testsupport::readFile(target), testsupport::readFile(sound));
    // Not an icon file: the target is left alone.
    const auto text = dir / "text.ico", untouched = dir / "untouched.ico";
    testsupport::writeFile(text, Bytes{'h', 'i'});
    const auto failed = gs::fixIconFile(text, untouched);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.failure().fault, gs::Fault::NotIconFile);
    EXPECT_FALSE(std::filesystem::exists(untouched));
}

}  // namespace
