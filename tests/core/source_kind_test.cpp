// What a source of icons is split as: an icon file, a cursor file or an executable,
// decided by one rule from its first bytes and its name.
#include <gtest/gtest.h>

#include "core/byte_source.h"
#include "core/iconfile/split.h"

namespace {

using gs::SourceKind;
using Bytes = std::vector<uint8_t>;

// An icon file header (reserved, type, count) and `entries` directory entries of zeros.
Bytes header(uint16_t reserved, uint16_t type, uint16_t count, size_t entries) {
    Bytes b = {uint8_t(reserved), uint8_t(reserved >> 8), uint8_t(type), uint8_t(type >> 8), uint8_t(count),
               uint8_t(count >> 8)};
    b.resize(b.size() + 16 * entries);
    return b;
}

TEST(SourceKind, FromTheHeaderFirstThenTheName) {
    const Bytes mz = {'M', 'Z', 0x90, 0, 3, 0, 0, 0};
    struct Case {
        const char* what;
        Bytes bytes;
        const char* name;
        SourceKind kind;
    };
    const Case cases[] = {
        {"icon file", header(0, 1, 2, 2), "a.ico", SourceKind::IconFile},
        {"icon file by another name", header(0, 1, 1, 1), "a.exe", SourceKind::IconFile},
        {"cursor file", header(0, 2, 1, 1), "a.cur", SourceKind::CursorFile},
        {"a cursor named .ico is a cursor", header(0, 2, 1, 1), "a.ico", SourceKind::CursorFile},
        {"directory past the end, named .ico", header(0, 1, 3, 2), "a.ico", SourceKind::IconFile},
        {"directory past the end, other name", header(0, 1, 3, 2), "a.cur", SourceKind::Executable},
        {"no image", header(0, 1, 0, 0), "a.cur", SourceKind::Executable},
        {"reserved not 0", header(1, 1, 1, 1), "a.cur", SourceKind::Executable},
        {"type 3", header(0, 3, 1, 1), "a.cur", SourceKind::Executable},
        {"type 3, named .ICO", header(0, 3, 1, 1), "a.ICO", SourceKind::IconFile},
        {"executable", mz, "a.dll", SourceKind::Executable},
        {"executable named .ico", mz, "a.Ico", SourceKind::IconFile},
        {"empty, named .ico", {}, "a.ico", SourceKind::IconFile},
        {"empty", {}, "a.exe", SourceKind::Executable},
        {"header cut short", {0, 0, 1, 0, 1}, "a.cur", SourceKind::Executable},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(gs::sourceKind(c.name, c.bytes), c.kind) << c.what;
        gs::MemorySource source(c.bytes);
        EXPECT_EQ(gs::sourceKind(c.name, source), c.kind) << c.what << ", read through a byte source";
    }
}

// The first bytes alone, as the thumbnailer checks them before it opens a file.
TEST(SourceKind, OfTheFirstBytesAlone) {
    EXPECT_EQ(gs::headerKind(header(0, 1, 1, 0)), SourceKind::IconFile) << "the directory is not looked at";
    EXPECT_EQ(gs::headerKind(header(0, 2, 9, 0)), SourceKind::CursorFile);
    EXPECT_EQ(gs::headerKind(Bytes{'M', 'Z'}), SourceKind::Executable);
    EXPECT_EQ(gs::headerKind(header(0, 1, 0, 0)), std::nullopt);
    EXPECT_EQ(gs::headerKind(header(2, 1, 1, 0)), std::nullopt);
    EXPECT_EQ(gs::headerKind(header(0, 0, 1, 0)), std::nullopt);
    EXPECT_EQ(gs::headerKind(Bytes{'M'}), std::nullopt);
    EXPECT_EQ(gs::headerKind(Bytes{}), std::nullopt);
}

}  // namespace
