// Byte sources: a file read in bounded pieces gives the bytes memory holds, and a file
// that shrinks while it is read fails its reads with a reason instead of reading on.
#include <gtest/gtest.h>

#include "core/byte_source.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;
using gs::FileSource;
using gs::MemorySource;

// Byte i is the low eight bits of i * 7 + i / 256, so neighbouring bytes differ and the run shifts
// every 256 bytes; byte 300 is 2101 mod 256 = 53.
std::vector<uint8_t> pattern(size_t n) {
    std::vector<uint8_t> bytes(n);
    for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + (i >> 8));
    return bytes;
}

TEST(ByteSource, FileReadsGiveTheBytesMemoryHoldsAndStopAtTheEnd) {
    testsupport::TempDir dir;
    constexpr uint64_t B = FileSource::kBlockSize;
    // Three whole blocks and 100 more bytes, so the last block is only partly filled.
    const auto bytes = pattern(static_cast<size_t>(3 * B + 100));
    testsupport::writeFile(dir / "f", bytes);
    const auto opened = FileSource::open(dir / "f");
    ASSERT_TRUE(opened);
    const auto& file = *opened;
    MemorySource memory(bytes);
    ASSERT_EQ(file->size(), bytes.size());
    struct Case {
        uint64_t offset, length;
    };
    // Every case lies wholly inside the file: {B - 2, 4} straddles the first block boundary, {B -
    // 1, B + 2} touches three blocks, {3 * B + 99, 1} is the last byte and {0, 0} asks for
    // nothing.
    const Case inside[] = {{0, 0},      {0, 4},          {B - 2, 4},          {B - 1, B + 2}, {10, 2 * B + 5},
                           {3 * B, 100}, {3 * B + 99, 1}, {0, bytes.size()}, {B, B}};
    for (const Case& c : inside) {
        SCOPED_TRACE(std::to_string(c.offset) + "+" + std::to_string(c.length));
        const auto fromFile = file->view(c.offset, c.length);
        ASSERT_TRUE(fromFile);
        const auto fromMemory = memory.view(c.offset, c.length);
        ASSERT_TRUE(fromMemory);
        EXPECT_TRUE(std::equal(fromFile->begin(), fromFile->end(), fromMemory->begin(), fromMemory->end()));
        std::vector<uint8_t> copy(static_cast<size_t>(c.length));
        ASSERT_TRUE(file->read(c.offset, copy));
        EXPECT_TRUE(std::equal(copy.begin(), copy.end(), fromMemory->begin()));
    }
    // One byte past the end, a read crossing it by one, and offset or length UINT64_MAX, where
    // offset + length would wrap round to a small number.
    const Case outside[] = {{3 * B + 100, 1}, {3 * B + 99, 2}, {UINT64_MAX, 2}, {1, UINT64_MAX}};
    for (const Case& c : outside) {
        EXPECT_FALSE(file->view(c.offset, c.length));
        EXPECT_FALSE(memory.view(c.offset, c.length));
    }
    // Offset 3 * B + 96 covers the last four bytes, the furthest 32-bit read that still fits.
    EXPECT_EQ(file->u32(3 * B + 96), memory.u32(3 * B + 96));
    EXPECT_TRUE(file->failure().empty());  // reads outside are refused, not failures
}

TEST(ByteSource, AFileThatShrinksFailsItsReadsWithTheReason) {
    testsupport::TempDir dir;
    const auto bytes = pattern(5 * FileSource::kBlockSize);
    testsupport::writeFile(dir / "f", bytes);
    const auto opened = FileSource::open(dir / "f");
    ASSERT_TRUE(opened);
    const auto& file = *opened;
    ASSERT_TRUE(file->view(0, 16));
    // The file had five blocks when opened; offset 3 * B now lies past its end of two blocks, so
    // the view fails and records why.
    fs::resize_file(dir / "f", 2 * FileSource::kBlockSize);
    EXPECT_FALSE(file->view(3 * FileSource::kBlockSize, 16));
    EXPECT_EQ(file->failure(), "The file became shorter while it was read.");
    std::vector<uint8_t> large(2 * FileSource::kBlockSize);
    // Bytes B to 3 * B cross the new end as well.
    EXPECT_FALSE(file->read(FileSource::kBlockSize, large));
    EXPECT_FALSE(file->view(100, 16));  // once failed, every read fails
}

TEST(ByteSource, OnlyRegularFilesOpen) {
    testsupport::TempDir dir;
    // A missing path and a directory both fail to open.
    EXPECT_FALSE(FileSource::open(dir / "missing"));
    EXPECT_FALSE(FileSource::open(dir.path()));
}

}  // namespace
