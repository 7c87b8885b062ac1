// Icon images found in executables: the resource walk over PE32 and PE32+ files,
// the rules of which images are taken, the second look-up by identifier, and
// damaged or hostile files.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/byte_source.h"
#include "core/iconfile/exe_icons.h"
#include "core/iconfile/icon_format.h"
#include "core/iconfile/split.h"
#include "support/pe_builder.h"
#include "support/test_support.h"

namespace {

using namespace pebuilder;
using gs::ExeIconTable;

// Returns the slice, or an empty vector when it would run past the file; the check subtracts from
// file.size() instead of adding offset and size, so large 32-bit values cannot wrap round and
// pass. An empty result simply mismatches the expected image.
std::vector<uint8_t> bytesAt(const std::vector<uint8_t>& file, uint32_t offset, uint32_t size) {
    if (offset > file.size() || size > file.size() - offset) return {};
    return {file.begin() + offset, file.begin() + offset + size};
}

// What taking the icons of `file` says when it has no executable headers; empty when it has.
std::string noExecutableText(const std::vector<uint8_t>& file) {
    gs::MemorySource source(file);
    return testsupport::failureText(gs::exePlaces(source));
}

// Each test of this suite runs twice, building a PE32 file and a PE32+ file (pe64 from the
// parameter), so the resource walk is checked under both header layouts.
class ExeLayout : public ::testing::TestWithParam<bool> {
protected:
    PeOptions options() const {
        PeOptions o;
        o.pe64 = GetParam();
        return o;
    }
};

INSTANTIATE_TEST_SUITE_P(Layouts, ExeLayout, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "PE32plus" : "PE32"; });

// Four images under identifiers 1 to 4 with a group icon resource; the rows must come back in
// identifier order at the data positions the builder recorded, and the full build must leave none
// unusable.
TEST_P(ExeLayout, FourImagesComeInIdentifierOrderWhateverTheGroupSays) {
    const std::vector<std::vector<uint8_t>> images = {makeDibImage(16, 16, 4, 1), makeDibImage(16, 16, 8, 2),
                                                      makeDibImage(32, 32, 4, 3), makeDibImage(32, 32, 8, 4)};
    // 40 + table + colour rows + mask rows
    ASSERT_EQ(images[0].size(), 40u + 64 + 8 * 16 + 4 * 16);
    // The 4-bit size is 64 palette bytes (16 entries of 4), 16 colour rows of 8 bytes and 16 mask
    // rows of 2 bytes padded to 4; at 8 bits the palette grows to 256 x 4 = 1024 bytes and each
    // colour row to 16.
    ASSERT_EQ(images[1].size(), 40u + 1024 + 16 * 16 + 4 * 16);
    PeOptions o = options();
    for (uint32_t i = 0; i < 4; ++i) o.icons.push_back(icon(i + 1, images[i]));
    o.groupIcon = true;
    const PeFile pe = buildPe(o);

    const ExeIconTable table = gs::scanExeIcons(pe.bytes);
    ASSERT_EQ(table.count(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(table.rows[i].id, static_cast<uint32_t>(i + 1));
        EXPECT_EQ(table.rows[i].offset, pe.dataPositions[i]);
        EXPECT_EQ(bytesAt(pe.bytes, table.rows[i].offset, table.rows[i].size), images[i]);
    }
    const ExeIconTable checked = gs::buildExeIconTable(pe.bytes);
    EXPECT_TRUE(std::none_of(checked.rows.begin(), checked.rows.end(), [](auto& r) { return r.unusable; }));
}

// The 1-bit images are 176 and 304 bytes (two palette entries, rows padded to 4 bytes); truncated
// copies of 199 and 200 bytes put the cut exactly at the 200-byte limit, so only identifiers 3 and
// 4 become rows of the default scan.
TEST_P(ExeLayout, ResourcesUnder200BytesAreNotTaken) {
    auto mono16 = makeDibImage(16, 16, 1);  // 40 + 8 + 64 + 64
    auto mono32 = makeDibImage(32, 32, 1);  // 40 + 8 + 128 + 128
    ASSERT_EQ(mono16.size(), 176u);
    ASSERT_EQ(mono32.size(), 304u);
    auto just199 = mono32, just200 = mono32;
    just199.resize(199);
    just200.resize(200);
    PeOptions o = options();
    o.icons = {icon(1, mono16), icon(2, just199), icon(3, just200), icon(4, mono32)};
    const PeFile pe = buildPe(o);
    const ExeIconTable table = gs::scanExeIcons(pe.bytes);
    ASSERT_EQ(table.count(), 2);
    EXPECT_EQ(table.rows[0].id, 3u);
    EXPECT_EQ(table.rows[0].size, 200u);
    EXPECT_EQ(table.rows[1].id, 4u);
    EXPECT_EQ(table.rows[1].size, 304u);

    // Every image is taken when all are asked for, the small ones flagged.
    gs::MemorySource source(pe.bytes);
    // With ImageLimit::All no size is refused; the flag undersized marks the two below 200 bytes
    // instead, and the rows keep identifier order and positions.
    const ExeIconTable all = gs::scanExeIcons(source, gs::ImageLimit::All);
    ASSERT_EQ(all.count(), 4);
    const uint32_t sizes[] = {176, 199, 200, 304};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(all.rows[i].id, i + 1);
        EXPECT_EQ(all.rows[i].size, sizes[i]);
        EXPECT_EQ(all.rows[i].offset, pe.dataPositions[i]);
        EXPECT_EQ(all.rows[i].undersized, sizes[i] < 200) << i;
    }
}

// One identifier with two language entries, 0x0407 listed before 0x0409: only the first one's data
// becomes a row, so the table has one row holding the first image.
TEST_P(ExeLayout, OnlyTheFirstLanguageIsTaken) {
    const auto german = makeDibImage(32, 32, 4, 7), english = makeDibImage(32, 32, 4, 9);
    PeOptions o = options();
    o.icons = {IconResource{1, {{0x0407, german}, {0x0409, english}}}};
    const PeFile pe = buildPe(o);
    const ExeIconTable table = gs::scanExeIcons(pe.bytes);
    ASSERT_EQ(table.count(), 1);
    EXPECT_EQ(bytesAt(pe.bytes, table.rows[0].offset, table.rows[0].size), german);
}

// A 256 x 256 PNG is at least 200 bytes, so it clears the size rule; the checks of
// buildExeIconTable must not mark it unusable, and its bytes are taken unchanged.
TEST_P(ExeLayout, PngImagesPassTheAcceptanceTest) {
    const auto png = makePngImage(256, 256);
    ASSERT_GE(png.size(), 200u);
    PeOptions o = options();
    o.icons = {icon(1, makeDibImage(32, 32, 8)), icon(2, png)};
    const PeFile pe = buildPe(o);
    const ExeIconTable table = gs::buildExeIconTable(pe.bytes);
    ASSERT_EQ(table.count(), 2);
    EXPECT_FALSE(table.rows[1].unusable);
    EXPECT_EQ(bytesAt(pe.bytes, table.rows[1].offset, table.rows[1].size), png);
}

// The builder's directoryLoop makes the tree point back into itself; the walk must still yield
// each icon once, at its own position.
TEST_P(ExeLayout, LoopsInTheResourceTreeAreWalkedOnce) {
    PeOptions o = options();
    o.icons = {icon(1, makeDibImage(32, 32, 4, 1)), icon(2, makeDibImage(32, 32, 8, 2))};
    o.directoryLoop = true;
    const PeFile pe = buildPe(o);
    const ExeIconTable table = gs::buildExeIconTable(pe.bytes);
    ASSERT_EQ(table.count(), 2);
    EXPECT_EQ(table.rows[0].offset, pe.dataPositions[0]);
    EXPECT_EQ(table.rows[1].offset, pe.dataPositions[1]);

    // The icon type entry of the root pointing at the root itself.
    auto selfRoot = pe.bytes;
    // The first entry of the root starts after the 16-byte directory header and its second 4-byte
    // field is the offset; the high bit 0x80000000 with offset 0 names the root as its own
    // subdirectory, and the walk must end with no rows instead of recursing.
    poke32(selfRoot, pe.resourcePointer + 16 + 4, 0x80000000u);
    EXPECT_EQ(gs::buildExeIconTable(selfRoot).count(), 0);
}

// Several identifier entries may name one language directory; each still gives its own row with
// its own identifier, even though the data is the same.
TEST_P(ExeLayout, IdentifiersSharingOneLanguageDirectoryEachGiveARow) {
    PeOptions o = options();
    o.icons = {icon(1, makeDibImage(32, 32, 4, 1)), icon(2, makeDibImage(32, 32, 8, 2)),
               icon(3, makeDibImage(32, 32, 8, 3))};
    PeFile pe = buildPe(o);
    // Identifier 2 points at the language directory of identifier 1, so both name the same data.
    const uint32_t firstEntry = pe.iconTypeDirectory + 16;
    // Little-endian read of the first entry's offset field; the top byte is widened to uint32_t
    // first, because a byte of 0x80 or more shifted left by 24 as an int would overflow.
    const uint32_t languageOfFirst = pe.bytes[firstEntry + 4] | (pe.bytes[firstEntry + 5] << 8) |
                                     (pe.bytes[firstEntry + 6] << 16) | (uint32_t{pe.bytes[firstEntry + 7]} << 24);
    // Writes that offset into the second entry, 8 bytes further on, so identifier 2 now shares the
    // language directory of identifier 1.
    poke32(pe.bytes, firstEntry + 8 + 4, languageOfFirst);

    const ExeIconTable table = gs::buildExeIconTable(pe.bytes);
    ASSERT_EQ(table.count(), 3);
    EXPECT_EQ(table.rows[0].offset, pe.dataPositions[0]);
    EXPECT_EQ(table.rows[1].offset, pe.dataPositions[0]);
    EXPECT_EQ(table.rows[2].offset, pe.dataPositions[2]);
    EXPECT_EQ(table.rows[1].id, 2u);
}

// Every prefix of the file from 0 bytes to full length is read; a row may be listed, but unless it
// is flagged unusable its offset plus size must lie within the cut. Only the whole file must give
// both rows.
TEST_P(ExeLayout, EveryTruncationIsReadSafely) {
    PeOptions o = options();
    o.icons = {icon(1, makeDibImage(16, 16, 4, 1)), icon(2, makeDibImage(32, 32, 4, 2))};
    o.groupIcon = true;
    const PeFile pe = buildPe(o);
    for (size_t length = 0; length <= pe.bytes.size(); ++length) {
        const std::vector<uint8_t> cut(pe.bytes.begin(), pe.bytes.begin() + length);
        const ExeIconTable table = gs::buildExeIconTable(cut);
        for (const auto& row : table.rows) {
            if (!row.unusable) {
                // Summed in 64 bits so that an offset near 4 GiB cannot wrap and look small.
                ASSERT_LE(uint64_t{row.offset} + row.size, length) << "cut at " << length;
            }
        }
        if (length == pe.bytes.size()) {
            EXPECT_EQ(table.count(), 2);
        }
    }
}

// Counts of 0xFFFF entries at both directory levels and 0xFFFF sections; whatever rows come back,
// any usable row must still lie inside the file.
TEST_P(ExeLayout, HostileCountsAndAddressesStayInsideTheFile) {
    PeOptions o = options();
    o.icons = {icon(1, makeDibImage(32, 32, 4, 1)), icon(2, makeDibImage(32, 32, 4, 2))};
    const PeFile pe = buildPe(o);

    auto counts = pe.bytes;
    // Bytes 12 and 14 of a resource directory header hold the counts of named and numbered
    // entries.
    poke16(counts, pe.resourcePointer + 12, 0xFFFF);   // root: named entries
    poke16(counts, pe.resourcePointer + 14, 0xFFFF);   // root: numbered entries
    poke16(counts, pe.iconTypeDirectory + 12, 0xFFFF);
    poke16(counts, pe.iconTypeDirectory + 14, 0xFFFF);
    // For headers placed at 0x80, the 4-byte signature and the 2-byte machine field come first, so
    // 0x80 + 6 is the section count.
    poke16(counts, 0x80 + 6, 0xFFFF);                  // number of sections
    const ExeIconTable many = gs::buildExeIconTable(counts);
    for (const auto& row : many.rows) {
        if (!row.unusable) {
            EXPECT_LE(uint64_t{row.offset} + row.size, counts.size());
        }
    }

    auto overflow = pe.bytes;
    // The first data entry's address becomes 0xFFFFFFF0 and the second entry's size 0xFFFFFFFF:
    // both sums leave 32 bits, so both rows stay listed but must be flagged unusable.
    poke32(overflow, pe.dataEntries[0], 0xFFFFFFF0u);      // data address
    poke32(overflow, pe.dataEntries[1] + 4, 0xFFFFFFFFu);  // data size
    const ExeIconTable table = gs::buildExeIconTable(overflow);
    ASSERT_EQ(table.count(), 2);
    EXPECT_TRUE(table.rows[0].unusable);
    EXPECT_TRUE(table.rows[1].unusable);
}

TEST_P(ExeLayout, RelocationLooksUpTheRowsOwnIdentifierThroughItsSection) {
    // Identifier 1 is too small to be taken, so the first row is identifier 2, whose
    // data stands in another section: relative to the resource section its address
    // misses, through its own section it is found. A look-up of "position + 1" would
    // wrongly give identifier 1.
    const auto small = makeDibImage(16, 16, 1, 1);
    const auto moved = makeDibImage(32, 32, 4, 5);
    const auto kept = makeDibImage(32, 32, 8, 6);
    PeOptions o = options();
    o.icons = {icon(1, small), icon(2, moved, true), icon(7, kept)};
    const PeFile pe = buildPe(o);

    // The default scan drops identifier 1 (176 bytes), leaving identifiers 2 and 7; the first
    // check flags row 0 because its address is read against the resource section.
    ExeIconTable table = gs::scanExeIcons(pe.bytes);
    ASSERT_EQ(table.count(), 2);
    gs::markUnusableRows(pe.bytes, table);
    EXPECT_TRUE(table.rows[0].unusable);
    EXPECT_FALSE(table.rows[1].unusable);
    const uint32_t keptOffset = table.rows[1].offset;

    // relocateByResourceId looks each row's identifier up again and maps its address through the
    // section that holds it; the flags are checked a second time afterwards, and row 1, already
    // found, keeps its offset.
    gs::relocateByResourceId(pe.bytes, table);
    gs::markUnusableRows(pe.bytes, table);
    EXPECT_FALSE(table.rows[0].unusable);
    EXPECT_EQ(table.rows[0].offset, pe.dataPositions[1]);
    EXPECT_EQ(bytesAt(pe.bytes, table.rows[0].offset, table.rows[0].size), moved);
    EXPECT_EQ(table.rows[1].offset, keptOffset);
}

// Bit counts 2 and 15 are refused at the first check; the second look-up by identifier must not
// clear those flags, while the 8-bit image stays usable.
TEST(ExeIcons, RefusedBitCountsStayRefusedAfterTheSecondLookUp) {
    PeOptions o;
    o.icons = {icon(1, makeDibImage(32, 32, 2, 1)), icon(2, makeDibImage(32, 32, 15, 2)),
               icon(3, makeDibImage(32, 32, 8, 3))};
    const ExeIconTable table = gs::buildExeIconTable(buildPe(o).bytes);
    ASSERT_EQ(table.count(), 3);
    EXPECT_TRUE(table.rows[0].unusable);
    EXPECT_TRUE(table.rows[1].unusable);
    EXPECT_FALSE(table.rows[2].unusable);
}

// The signature "PE" with two zero bytes is 4 bytes long, so at position 3596 it ends at byte 3600
// and is found, while at 3597 it ends at 3601 and is not. The first case gives the DOS header a
// pointer far past the file yet still finds the headers at 0x80, so the search does not depend on
// that pointer.
TEST(ExeIcons, SignatureIsSearchedInTheFirst3600Bytes) {
    struct Case {
        const char* what;
        uint32_t headerPosition;
        uint32_t dosPointer;
        bool found;
    };
    const Case cases[] = {
        {"DOS header points past the end", 0x80, 0xFFFFFF00u, true},
        {"signature ends at byte 3600", 3596, 0, true},
        {"signature ends at byte 3601", 3597, 0, false},
    };
    for (const Case& c : cases) {
        PeOptions o;
        o.icons = {icon(1, makeDibImage(32, 32, 4))};
        o.headerPosition = c.headerPosition;
        o.dosPointer = c.dosPointer;
        const auto bytes = buildPe(o).bytes;
        const ExeIconTable table = gs::scanExeIcons(bytes);
        EXPECT_EQ(table.count(), c.found ? 1 : 0) << c.what;
        EXPECT_EQ(table.executable, c.found) << c.what;
        // A found header gives an empty text; none gives the same sentence the files without
        // headers give.
        EXPECT_EQ(noExecutableText(bytes), c.found ? "" : "There is no icon in this file!") << c.what;
    }
}

// An icon file of type 2, the start of a bitmap, an empty file and a file that starts with "PE":
// none counts as an executable, and each gives the one sentence.
TEST(ExeIcons, FilesWithoutExecutableHeadersSayThereIsNoIcon) {
    const std::vector<std::vector<uint8_t>> files = {
        makeIconFile({makeDibImage(32, 32, 4)}, 2),  // a cursor file
        {'B', 'M', 0, 0},
        {},
        {'P', 'E', 0, 0, 1, 2, 3},  // a hit at position 0 counts as none
    };
    for (const auto& file : files) {
        const ExeIconTable table = gs::scanExeIcons(file);
        EXPECT_EQ(table.count(), 0);
        EXPECT_FALSE(table.executable);
        EXPECT_EQ(noExecutableText(file), "There is no icon in this file!");
    }
}

// The resource section is looked for by name: renamed to .rsrc2 there is none, yet the file is an
// executable, so it gives no rows and no message.
TEST(ExeIcons, NoResourceSectionMeansNoRowsAndNoMessage) {
    PeOptions o;
    o.icons = {icon(1, makeDibImage(32, 32, 4))};
    o.resourceSectionName = ".rsrc2";
    const auto bytes = buildPe(o).bytes;
    const ExeIconTable table = gs::scanExeIcons(bytes);
    EXPECT_EQ(table.count(), 0);
    EXPECT_TRUE(table.executable);
    EXPECT_EQ(noExecutableText(bytes), "");
}

// 1005 identifiers of 304-byte images, all above the size rule; the table stops at 1000 rows,
// keeping identifiers 1 to 1000 in order.
TEST(ExeIcons, AtMost1000RowsAreKept) {
    PeOptions o;
    const auto image = makeDibImage(32, 32, 1);
    for (uint32_t id = 1; id <= 1005; ++id) o.icons.push_back(icon(id, image));
    const ExeIconTable table = gs::scanExeIcons(buildPe(o).bytes);
    ASSERT_EQ(table.count(), 1000);
    EXPECT_EQ(table.rows.back().id, 1000u);
}

}  // namespace
