// The one model of the icon file format: the directory walk over a byte source with
// its limit and its cut, and every info header field as stored.
#include <gtest/gtest.h>

#include "core/byte_source.h"
#include "core/gdi/dib_header.h"
#include "core/iconfile/icon_format.h"
#include "support/icon_fixtures.h"
#include "support/test_support.h"

namespace {

using Bytes = std::vector<uint8_t>;
using testsupport::put16;
using testsupport::put32;

TEST(IconModel, DirectoryWalkTellsItsCutAndTakesEveryEntryWhenAsked) {
    Bytes many;
    put16(many, 0);
    put16(many, 1);
    put16(many, 1500);
    many.resize(6 + 16 * 1200, 0);
    gs::MemorySource source(many);
    auto dir = gs::readIconDirectory(source, gs::ImageLimit::All);
    ASSERT_TRUE(dir);
    EXPECT_EQ(dir->entries.size(), 1200u);
    EXPECT_TRUE(dir->cut);
    dir = gs::readIconDirectory(many);  // as the windows take it: the first 1000, whole
    ASSERT_TRUE(dir);
    EXPECT_EQ(dir->entries.size(), 1000u);
    EXPECT_FALSE(dir->cut);
    const Bytes whole = iconfix::makeIconFile({iconfix::plainDib(2, 2, 8)});
    dir = gs::readIconDirectory(whole, gs::ImageLimit::All);
    ASSERT_TRUE(dir);
    EXPECT_FALSE(dir->cut);
    EXPECT_FALSE(gs::readIconDirectory(Bytes{0, 0, 1, 0, 1}));
}

TEST(IconModel, InfoHeaderFieldsAsStoredAndTheImageHead) {
    Bytes h;
    put32(h, 40);
    put32(h, 0xFFFFFFFF);  // -1: kept as stored
    put32(h, 64);
    put16(h, 3);
    put16(h, 15);
    put32(h, 7);     // compression
    put32(h, 1234);  // size image
    put32(h, 2835);
    put32(h, 2836);
    put32(h, 300);
    put32(h, 9);
    const auto f = gs::readInfoHeaderFields(h);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->biWidth, -1);
    EXPECT_EQ(f->biPlanes, 3);
    EXPECT_EQ(f->biBitCount, 15);
    EXPECT_EQ(f->biCompression, 7u);
    EXPECT_EQ(f->biXPelsPerMeter, 2835);
    EXPECT_EQ(f->biYPelsPerMeter, 2836);
    EXPECT_EQ(f->biClrUsed, 300u);
    EXPECT_EQ(f->biClrImportant, 9u);
    // Fields beyond the bytes (or the length asked) read 0; under 16 bytes there is nothing.
    const auto part = gs::readInfoHeaderFields(std::span(h).first(20));
    ASSERT_TRUE(part);
    EXPECT_EQ(part->biCompression, 7u);
    EXPECT_EQ(part->biSizeImage, 0u);
    EXPECT_EQ(gs::readInfoHeaderFields(h, 16)->biCompression, 0u);
    EXPECT_FALSE(gs::readInfoHeaderFields(std::span(h).first(15)));

    const auto head = gs::readImageHead(std::span(h).first(24));
    ASSERT_TRUE(head);
    EXPECT_FALSE(head->png);
    EXPECT_EQ(head->dibHeld, 24u);
    EXPECT_EQ(head->facts().height, 32);
    const auto png = gs::readImageHead(iconfix::pngHeaderOnly(48, 40, 16, 4));
    ASSERT_TRUE(png);
    EXPECT_TRUE(png->png);
    EXPECT_EQ(png->ihdr.colorType, 4);
    EXPECT_EQ(png->facts().bitCount, 32);
    EXPECT_EQ(png->facts().height, 40);
}

}  // namespace
