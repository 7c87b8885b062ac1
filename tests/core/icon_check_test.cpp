// The icon inspector: each check against a small file that shows its fault, and a
// sound file that raises none; which image Windows shows; the executable's groups.
#include "core/iconfile/icon_check.h"

#include <algorithm>
#include <functional>
#include <map>

#include <gtest/gtest.h>

#include "core/iconfile/make_icon.h"
#include "core/iconfile/work_icon.h"
#include "support/icon_fixtures.h"
#include "support/pe_builder.h"
#include "support/test_support.h"
#include "words/finding_text.h"

namespace {

using Bytes = std::vector<uint8_t>;
using gs::Check;
using testsupport::get32;
using testsupport::put16;
using testsupport::put32;
using testsupport::patch16;
using testsupport::patch32;

// Reads four bytes big-endian, the byte order of a PNG's header fields. iconFile uses it for the
// IHDR width at byte 16 and the height at byte 20.
uint32_t be32(const Bytes& b, size_t at) {
    return uint32_t{b[at]} << 24 | uint32_t{b[at + 1]} << 16 | uint32_t{b[at + 2]} << 8 | b[at + 3];
}

// A 32-bit image of w x h whose alpha is `alpha` everywhere, with `mask` (top row first).
using iconfix::solidDib32;
using iconfix::uniformPng;

// An icon file whose entries say what the images are, written from the format.
Bytes iconFile(const std::vector<Bytes>& images, uint16_t type = 1) {
    // Writes the six-byte header (reserved 0, type, count), then one 16-byte entry per image, then
    // the images in order. The first image's offset is the end of the directory, 6 + 16 · count,
    // and each later image follows the one before with no gap.
    Bytes out;
    put16(out, 0);
    put16(out, type);
    put16(out, static_cast<uint16_t>(images.size()));
    uint32_t offset = static_cast<uint32_t>(6 + 16 * images.size());
    for (const Bytes& image : images) {
        // An image under 24 bytes has no width or height to read. Its entry's size and offset stay
        // true and the rest is zero, which the unreadable-image case relies on.
        if (image.size() < 24) {  // too short to say anything: an entry of zeros
            out.insert(out.end(), 8, 0);
            put32(out, static_cast<uint32_t>(image.size()));
            put32(out, offset);
            offset += static_cast<uint32_t>(image.size());
            continue;
        }
        // A PNG starts with byte 0x89. Anything else is read as a bitmap, whose header height
        // counts colour rows and mask rows together, hence the halving.
        const bool isPng = image[0] == 0x89;
        const uint32_t w = isPng ? be32(image, 16) : get32(image, 4);
        const uint32_t h = isPng ? be32(image, 20) : get32(image, 8) / 2;
        const uint16_t bits = isPng ? 32 : static_cast<uint16_t>(image[14] | image[15] << 8);
        // The width and height bytes keep only the low eight bits, so a side of 256 is written as
        // 0.
        out.push_back(static_cast<uint8_t>(w));
        out.push_back(static_cast<uint8_t>(h));
        // The colour count is 2^bits below 8 bits, e.g. 16 for 4 bits, and 0 from 8 bits up.
        out.push_back(bits < 8 ? static_cast<uint8_t>(1 << bits) : 0);
        out.push_back(0);
        // For a cursor (type 2) these two fields are written as 3 and 4 instead of planes and
        // depth.
        put16(out, type == 2 ? 3 : 1);
        put16(out, type == 2 ? 4 : bits);
        put32(out, static_cast<uint32_t>(image.size()));
        put32(out, offset);
        offset += static_cast<uint32_t>(image.size());
    }
    for (const Bytes& image : images) out.insert(out.end(), image.begin(), image.end());
    return out;
}

// A sound icon: 16, 24, 32 and 48 pixels at 32 bits, opaque, and 256 as PNG.
std::vector<Bytes> soundImages() { return {solidDib32(16, 16), solidDib32(24, 24), solidDib32(32, 32), solidDib32(48, 48), uniformPng(256)}; }

// These give the offset of entry i, and of the image it points at, read back from the entry's
// offset field at byte 12.
size_t entryAt(size_t i) { return 6 + 16 * i; }
size_t imageAt(const Bytes& file, size_t i) { return get32(file, entryAt(i) + 12); }

// Every file here is a single icon, so exactly one set is expected. An empty report gives no
// findings rather than a second failure.
std::vector<gs::Finding> findings(const Bytes& file) {
    const gs::CheckReport report = gs::checkIconFileBytes(file);
    EXPECT_EQ(report.sets.size(), 1u);
    return report.sets.empty() ? std::vector<gs::Finding>{} : report.sets.front().findings;
}

std::vector<Check> checksOf(const std::vector<gs::Finding>& list) {
    std::vector<Check> out;
    for (const auto& f : list) out.push_back(f.check);
    return out;
}

// The file holds 16, 24, 32, 48 and 256. Its only finding is therefore a note listing the scaled
// sizes it lacks, 20 through 96.
TEST(IconCheck, SoundFileRaisesOnlyTheMissingScaledSizes) {
    const auto list = findings(iconFile(soundImages()));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].check, Check::MissingWindows);
    EXPECT_EQ(list[0].severity, gs::Severity::Note);
    EXPECT_EQ(list[0].sizes, (std::vector<int>{20, 30, 36, 40, 60, 64, 72, 80, 96}));
}

// Describes one damaged file: how to build it, the check it must raise, and the image index the
// finding names, which is empty for faults of the whole file.
struct FaultCase {
    const char* name;
    // A function, so that each file is built only when its case runs.
    std::function<Bytes()> file;
    Check check;
    std::optional<size_t> image;
};

Bytes sound() { return iconFile(soundImages()); }

// Returns the sound file with image `at` replaced. Its entry is rewritten from the new image by
// iconFile, so only the image itself is at fault.
Bytes withImage(size_t at, Bytes image) {
    auto images = soundImages();
    images[at] = std::move(image);
    return iconFile(images);
}

// Returns the sound file with bytes changed after the directory was written, so the entries no
// longer agree with what they describe.
Bytes patched(std::function<void(Bytes&)> patch) {
    Bytes file = sound();
    patch(file);
    return file;
}

// An 8-bit image of 4 x 4 with a table of `colors` entries, every pixel index `index`.
Bytes dib8(uint32_t colors, uint32_t index, uint32_t firstColor = 0x000000) {
    // The table is `colors` white entries with entry 0 set to firstColor. All 16 pixels use
    // `index`, which a case may put past the table.
    iconfix::DibLayout s;
    s.width = s.height = 4;
    s.bits = 8;
    s.palette.assign(colors, 0xFFFFFF);
    s.palette[0] = firstColor;
    s.pixels.assign(16, index);
    return iconfix::makeDib(s);
}

// Each entry damages the sound file in one way. Patches at entryAt(i) change directory fields: +0
// width, +1 height, +2 colours, +3 reserved, +4 planes, +6 depth, +12 offset. Patches at
// imageAt(f, i) change the bitmap header: +0 header size, +12 planes, +14 depth, +16 compression,
// +24 horizontal resolution.
const FaultCase kFaults[] = {
    {"reserved header field", [] { return patched([](Bytes& f) { patch16(f, 0, 1); }); }, Check::HeaderReserved, {}},
    {"type 3", [] { return patched([](Bytes& f) { patch16(f, 2, 3); }); }, Check::HeaderType, {}},
    {"no images", [] { return iconFile({}); }, Check::NoImages, {}},
    {"directory past the end", [] { return patched([](Bytes& f) { f.resize(6 + 16 * 3); }); }, Check::DirectoryCut, {}},
    {"image outside", [] { return patched([](Bytes& f) { patch32(f, entryAt(1) + 12, 0x7FFFFFF0); }); }, Check::ImageOutside, 1},
    {"overlap", [] { return patched([](Bytes& f) { patch32(f, entryAt(2) + 12, imageAt(f, 1) + 8); }); }, Check::ImagesOverlap, 2},
    {"image over the directory", [] { return patched([](Bytes& f) { patch32(f, entryAt(0) + 12, 10); }); }, Check::ImagesOverlap, 0},
    {"gap", [] {
         // Seven bytes go in before image 3, and the offsets of images 3 and 4 are moved past
         // them. The only gap left is the one in front of image 3.
         Bytes f = sound();
         const size_t at = imageAt(f, 3);
         f.insert(f.begin() + static_cast<long>(at), 7, 0xAA);
         patch32(f, entryAt(3) + 12, static_cast<uint32_t>(at + 7));
         patch32(f, entryAt(4) + 12, imageAt(f, 4) + 7);
         return f;
     }, Check::BytesBetween, 3},
    {"bytes after", [] { return patched([](Bytes& f) { f.push_back(0); }); }, Check::BytesAfter, {}},
    {"unreadable image", [] { return withImage(1, Bytes(12, 0)); }, Check::ImageUnreadable, 1},
    {"png larger than 256", [] { return withImage(4, iconfix::pngHeaderOnly(300, 300, 8, 6)); }, Check::ImageTooLarge, 4},
    {"entry width", [] { return patched([](Bytes& f) { f[entryAt(2)] = 31; }); }, Check::EntryWidth, 2},
    {"entry height", [] { return patched([](Bytes& f) { f[entryAt(2) + 1] = 0; }); }, Check::EntryHeight, 2},
    {"entry depth", [] { return patched([](Bytes& f) { patch16(f, entryAt(1) + 6, 8); }); }, Check::EntryDepth, 1},
    {"entry colours", [] { return patched([](Bytes& f) { f[entryAt(1) + 2] = 16; }); }, Check::EntryColors, 1},
    {"entry planes", [] { return patched([](Bytes& f) { patch16(f, entryAt(1) + 4, 3); }); }, Check::EntryPlanes, 1},
    {"entry reserved", [] { return patched([](Bytes& f) { f[entryAt(1) + 3] = 1; }); }, Check::EntryReserved, 1},
    {"image cut short", [] {
         // The image is ten bytes short of what its own header needs, while its entry states the
         // cut size.
         Bytes image = solidDib32(16, 16);
         image.resize(image.size() - 10);
         return withImage(0, image);
     }, Check::ImageShort, 0},
    {"png without its end", [] {
         Bytes image = uniformPng(256);
         image.resize(image.size() - 12);
         return withImage(4, image);
     }, Check::ImageShort, 4},
    {"image with bytes to spare", [] {
         // The image has four spare bytes beyond what its header needs.
         Bytes image = solidDib32(16, 16);
         image.resize(image.size() + 4, 0);
         return withImage(0, image);
     }, Check::ImageLong, 0},
    {"header of 41 bytes", [] { return patched([](Bytes& f) { patch32(f, imageAt(f, 1), 41); }); }, Check::DibHeaderSize, 1},
    {"two planes", [] { return patched([](Bytes& f) { patch16(f, imageAt(f, 1) + 12, 2); }); }, Check::DibPlanes, 1},
    {"2 bits", [] { return patched([](Bytes& f) { patch16(f, imageAt(f, 1) + 14, 2); }); }, Check::DibDepth, 1},
    {"compressed", [] { return patched([](Bytes& f) { patch32(f, imageAt(f, 1) + 16, 1); }); }, Check::DibCompression, 1},
    {"too many colours", [] { return withImage(0, [] { Bytes d = dib8(256, 1); patch32(d, 32, 300); return d; }()); },
     Check::DibColorsUsed, 0},
    {"short table", [] { return withImage(0, dib8(16, 1)); }, Check::DibPaletteShort, 0},
    {"bit fields", [] { return patched([](Bytes& f) { patch32(f, imageAt(f, 1) + 16, 3); }); }, Check::DibBitfields, 1},
    {"resolution", [] { return patched([](Bytes& f) { patch32(f, imageAt(f, 1) + 24, 2835); }); }, Check::DibResolution, 1},
    {"rgb png", [] { return withImage(4, uniformPng(256, 2)); }, Check::PngFormat, 4},
    {"index beyond the table", [] { return withImage(0, dib8(16, 20)); }, Check::PaletteIndex, 0},
    {"alpha in a palette", [] { return withImage(0, dib8(256, 1, 0xFF000000)); }, Check::PaletteAlpha, 0},
    {"masked pixel not black", [] {
         // A 24-bit white image with one pixel under the mask, where a masked pixel should be
         // black.
         iconfix::DibLayout s;
         s.width = s.height = 16;
         s.bits = 24;
         s.pixels.assign(256, 0xFFFFFF);
         s.mask.assign(256, false);
         s.mask[5] = true;
         return withImage(0, iconfix::makeDib(s));
     }, Check::MaskedNotBlack, 0},
    {"empty mask under transparent pixels", [] {
         // Byte 40 is the first pixel after the 40-byte header, and +3 is its alpha. It is now 0
         // while the mask stays empty.
         Bytes image = solidDib32(16, 16);
         image[40 + 3] = 0;  // a pixel of alpha 0
         return withImage(0, image);
     }, Check::MaskEmpty, 0},
    {"alpha all zero", [] { return withImage(0, solidDib32(16, 16, 0x00336699)); }, Check::AlphaZero, 0},
    {"mask cuts opaque pixels", [] {
         // The mask covers pixel 3 while every pixel's alpha is 255.
         std::vector<bool> mask(256, false);
         mask[3] = true;
         return withImage(0, solidDib32(16, 16, 0xFF000000, mask));
     }, Check::MaskAlpha, 0},
    {"exact duplicate", [] {
         // A copy of the first image goes in at position 1, so the copy is the one the finding
         // names.
         auto images = soundImages();
         images.insert(images.begin() + 1, images[0]);
         return iconFile(images);
     }, Check::DuplicateImage, 1},
    {"same size twice", [] {
         auto images = soundImages();
         // Another 16 × 16 image made with a different fill, the same size with other content.
         images.insert(images.begin() + 1, solidDib32(16, 16, 0xFF000000));
         return iconFile(images);
     }, Check::DuplicateSize, 1},
    {"not square", [] { return withImage(0, solidDib32(16, 20)); }, Check::NotSquare, 0},
    {"no 256", [] {
         auto images = soundImages();
         images.pop_back();
         return iconFile(images);
     }, Check::No256, {}},
    {"no 24", [] {
         auto images = soundImages();
         images.erase(images.begin() + 1);
         return iconFile(images);
     }, Check::MissingMinimum, {}},
    {"256 as a bitmap", [] { return withImage(4, solidDib32(256, 256)); }, Check::Bitmap256, 4},
    {"16 as png", [] { return withImage(0, uniformPng(16)); }, Check::PngSmall, 0},
    {"out of order", [] {
         // Swapping puts 24 before 16. The finding falls on index 1, the entry that breaks the
         // order.
         auto images = soundImages();
         std::swap(images[0], images[1]);
         return iconFile(images);
     }, Check::EntryOrder, 1},
};

// Each check must first be absent from the sound file, so that its finding comes from the damage
// alone. Then the finding must exist, name the expected image, carry the check's fixed severity
// and have a sentence.
TEST(IconCheck, EachFaultIsFoundWhereItIs) {
    const auto soundChecks = checksOf(findings(sound()));
    for (const FaultCase& c : kFaults) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(std::count(soundChecks.begin(), soundChecks.end(), c.check), 0);
        const auto list = findings(c.file());
        const auto hit = std::find_if(list.begin(), list.end(), [&](const gs::Finding& f) { return f.check == c.check; });
        ASSERT_NE(hit, list.end()) << gs::checkCode(c.check);
        EXPECT_EQ(hit->image, c.image);
        EXPECT_EQ(hit->severity, gs::checkSeverity(c.check));
        EXPECT_FALSE(words::findingSentence(*hit).empty());
    }
}

// The width finding carries the entry's 31 against the image's 32. The overlap finding names image
// 1 as the one its bytes run into.
TEST(IconCheck, FindingsCarryTheValuesFoundAndExpected) {
    const auto width = findings(patched([](Bytes& f) { f[entryAt(2)] = 31; }));
    ASSERT_FALSE(width.empty());
    EXPECT_EQ(width[0].found, 31);
    EXPECT_EQ(width[0].expected, 32);
    EXPECT_EQ(words::findingSentence(width[0]), "The entry says 31 pixels wide; the image is 32.");
    const auto overlap = findings(patched([](Bytes& f) { patch32(f, entryAt(2) + 12, imageAt(f, 1) + 8); }));
    const auto o = std::find_if(overlap.begin(), overlap.end(), [](const gs::Finding& f) { return f.check == Check::ImagesOverlap; });
    ASSERT_NE(o, overlap.end());
    EXPECT_EQ(o->other, 1u);
    // Codes are stable and unique.
    EXPECT_STREQ(gs::checkCode(Check::AlphaZero), "alpha-zero");
    std::vector<std::string> codes;
    // Walks every value from 0 up to EntryOrder. Once sorted, no two neighbouring codes are equal,
    // so no code repeats.
    for (int c = 0; c <= static_cast<int>(Check::EntryOrder); ++c) codes.push_back(gs::checkCode(static_cast<Check>(c)));
    std::sort(codes.begin(), codes.end());
    EXPECT_EQ(std::adjacent_find(codes.begin(), codes.end()), codes.end());
}

// The icon list's line for an image: errors first, then warnings, notes left out.
TEST(IconCheck, FindingsLineSaysErrorsThenWarnings) {
    // Builds a finding with only its check, that check's severity and one found value.
    const auto finding = [](Check check, int64_t found = 0) {
        gs::Finding f;
        f.check = check;
        f.severity = gs::checkSeverity(check);
        f.found = found;
        return f;
    };
    EXPECT_EQ(words::findingsLine({}), "");
    EXPECT_EQ(words::findingsLine({finding(Check::DibResolution, 2835)}), "") << "a note alone says nothing";
    // Given a warning, an error and a note in that order, the line puts the error first and drops
    // the note. The two parts are separated by two spaces.
    EXPECT_EQ(words::findingsLine({finding(Check::MaskedNotBlack, 3), finding(Check::PngSmall, 32),
                                   finding(Check::DibPlanes, 2)}),
              "Error: The bitmap header's planes field is 2, not 1.  Warning: 3 pixels under the mask are not black; "
              "shown inverted over the background.");
}

// An image as Windows draws it at a size a pick row names: stretched, through its mask.
TEST(IconPick, ChosenImageIsDrawnAtTheSizeAskedFor) {
    // A 16 × 16, 32-bit image of one colour whose pixel 0 is transparent both by alpha and by
    // mask.
    iconfix::DibLayout s;
    s.width = s.height = 16;
    s.bits = 32;
    s.pixels.assign(16 * 16, 0xFF336699u);
    s.pixels[0] = 0;  // the top-left pixel is transparent, in alpha and in the mask
    s.mask.assign(16 * 16, false);
    s.mask[0] = true;
    const Bytes file = iconFile({iconfix::makeDib(s), uniformPng(32)});
    // Drawn at 48 × 48 over white, each source pixel covers 3 × 3. Destination pixels 0 to 2 come
    // from source pixel 0, so (2, 2) is white and (3, 3) has the colour.
    const gs::Bitmap big = gs::drawnIconImage(file, 0, 48, 48, gs::clWhite);
    ASSERT_EQ(big.width(), 48);
    ASSERT_EQ(big.height(), 48);
    EXPECT_EQ(big.pixel(40, 40), gs::RGB(0x33, 0x66, 0x99));
    EXPECT_EQ(big.pixel(2, 2), gs::clWhite) << "the masked pixel, three times as large";
    EXPECT_EQ(big.pixel(3, 3), gs::RGB(0x33, 0x66, 0x99));
    // Index 1 is the 32-pixel PNG drawn at 16. An index past the count, a zero width, 5000 pixels
    // and a file cut inside its header each give an empty bitmap.
    EXPECT_EQ(gs::drawnIconImage(file, 1, 16, 16, gs::clWhite).width(), 16);
    EXPECT_TRUE(gs::drawnIconImage(file, 2, 16, 16, gs::clWhite).empty()) << "no such image";
    EXPECT_TRUE(gs::drawnIconImage(file, 0, 0, 16, gs::clWhite).empty());
    EXPECT_TRUE(gs::drawnIconImage(file, 0, 5000, 5000, gs::clWhite).empty());
    EXPECT_TRUE(gs::drawnIconImage(Bytes{0, 0, 1}, 0, 16, 16, gs::clWhite).empty());
}

TEST(IconCheck, CursorsAreNotAskedForIconSizesAndKeepTheirHotspots) {
    // A cursor file with one 32-pixel image raises nothing: none of the sizes asked of icons are
    // demanded, and its hotspot fields 3 and 4 raise no finding.
    const auto list = findings(iconFile({solidDib32(32, 32)}, 2));
    EXPECT_TRUE(list.empty()) << gs::checkCode(list.front().check);
}

TEST(IconCheck, HostileDirectoriesGiveFindingsNotCrashes) {
    // The header claims 65535 images, but only 100 entries follow, each with size 0xFFFFFFFF at
    // offset 0xFFFFFFF0.
    Bytes huge;
    put16(huge, 0);
    put16(huge, 1);
    put16(huge, 65535);
    for (int i = 0; i < 100; ++i) {
        huge.insert(huge.end(), {0, 0, 0, 0});
        put16(huge, 1);
        put16(huge, 32);
        put32(huge, 0xFFFFFFFF);
        put32(huge, 0xFFFFFFF0);
    }
    const auto checks = checksOf(findings(huge));
    // Each entry that is present gets its own image-outside finding, and the short directory gets
    // a single directory-cut.
    EXPECT_EQ(std::count(checks.begin(), checks.end(), Check::ImageOutside), 100);
    EXPECT_EQ(std::count(checks.begin(), checks.end(), Check::DirectoryCut), 1);
    // Three bytes do not reach the six-byte header, so the first finding is also a directory cut.
    EXPECT_EQ(findings(Bytes{0, 0, 1}).front().check, Check::DirectoryCut);

    // A header that claims the largest sides its fields hold, near 2^31 pixels: it is too
    // large, and the pick still takes the sound image, its distances not overflowing.
    Bytes dib = solidDib32(16, 16);
    // Patches the bitmap header's width at byte 4 and its height at byte 8, which counts colour
    // and mask rows together.
    patch32(dib, 4, 0x7FFFFFFF);
    patch32(dib, 8, 0x7FFFFFFE);
    const auto report = gs::checkIconFileBytes(iconFile({dib, solidDib32(16, 16)}));
    const auto tooLarge = checksOf(report.sets.front().findings);
    EXPECT_EQ(std::count(tooLarge.begin(), tooLarge.end(), Check::ImageTooLarge), 1);
    // The first pick row, size 16, still goes to image 1, the sound 16 × 16.
    EXPECT_EQ(report.sets.front().picks.front().wine, 1u);
}

// ---- Which image Windows shows.

// An 8-bit image of side x side, every pixel index 0 of a full table.
Bytes dib8Side(int side) {
    // A full 256-entry table, so that no palette finding interferes; every pixel is index 0.
    iconfix::DibLayout s;
    s.width = s.height = side;
    s.bits = 8;
    s.palette.assign(256, 0x102030);
    s.pixels.assign(static_cast<size_t>(side) * side, 0);
    return iconfix::makeDib(s);
}

// For the pick row of `size`: the image the windows score chooses and whether it is scaled up,
// then the same for the wine choice.
struct PickCase {
    const char* name;
    std::vector<Bytes> images;
    int size;
    size_t windows;
    bool windowsUp;
    size_t wine;
    bool wineUp;
};

TEST(IconPick, DocumentedScoreAndWineDisagreeWhereTheyShould) {
    // Indices refer to the case's images in order. Upscaled is true when the chosen image is
    // smaller than the row's size, as at 20 when the 16 is chosen.
    const PickCase cases[] = {
        // Undersized costs double: 48 beats 16 at 32; Wine's distances tie and the first wins.
        {"tie broken by the penalty", {solidDib32(16, 16), solidDib32(48, 48)}, 32, 1, false, 0, true},
        {"near below", {solidDib32(16, 16), solidDib32(48, 48)}, 20, 0, true, 0, true},
        {"exact", {solidDib32(16, 16), solidDib32(48, 48)}, 48, 1, false, 1, false},
        {"larger only", {solidDib32(48, 48)}, 16, 0, false, 0, false},
        // Depth counts double in the score: the 32-bit 24 beats the 8-bit 32; Wine takes size first.
        {"depth against size", {dib8Side(32), solidDib32(24, 24)}, 32, 1, true, 0, false},
    };
    for (const PickCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto report = gs::checkIconFileBytes(iconFile(c.images));
        const auto& picks = report.sets.front().picks;
        const auto row = std::find_if(picks.begin(), picks.end(), [&](const gs::PickRow& r) { return r.size == c.size; });
        ASSERT_NE(row, picks.end());
        EXPECT_EQ(row->windows, c.windows);
        EXPECT_EQ(row->windowsUpscaled, c.windowsUp);
        EXPECT_EQ(row->wine, c.wine);
        EXPECT_EQ(row->wineUpscaled, c.wineUp);
    }
}

TEST(IconPick, TableHasTheFourteenSizesAndTheScaledOnes) {
    // Two 32-pixel images that differ only in their fill.
    const auto report = gs::checkIconFileBytes(iconFile({solidDib32(32, 32, 0xFF000000), solidDib32(32, 32)}));
    const auto& picks = report.sets.front().picks;
    // The 14 standard rows from 16 to 256 come first, then 8 scaled rows from index 14.
    ASSERT_EQ(picks.size(), 14u + 8u);
    EXPECT_EQ(picks[0].size, 16);
    EXPECT_EQ(picks[13].size, 256);
    EXPECT_EQ(picks[15].size, 20);  // 16 at 125 %
    EXPECT_EQ(picks[15].base, 16);
    EXPECT_EQ(picks[15].scale, 125);
    EXPECT_EQ(picks[21].size, 64);  // 32 at 200 %
    // With equal images Windows takes the first, so every row above 32 must scale it up.
    for (const auto& row : picks) {
        EXPECT_EQ(row.windows, 0u);  // equal images: the first
        EXPECT_EQ(row.windowsUpscaled, row.size > 32);
    }
    // The depth between: 24 and 8 bits at one size, the 24-bit one is nearer 32.
    const auto mixed = gs::checkIconFileBytes(iconFile({dib8(256, 0), [] {
        iconfix::DibLayout s;
        s.width = s.height = 4;
        s.bits = 24;
        s.pixels.assign(16, 0x123456);
        return iconfix::makeDib(s);
    }()}));
    // At the 16 row both rules take image 1, the 24-bit image, over the 8-bit image of the same 4
    // × 4 size.
    EXPECT_EQ(mixed.sets.front().picks[0].windows, 1u);
    EXPECT_EQ(mixed.sets.front().picks[0].wine, 1u);
}

// ---- An executable's icon groups.

TEST(IconCheck, ExecutableGroupsAreCheckedAgainstTheirIconResources) {
    // An executable with one icon group over icon resources 1 (16 pixels) and 2 (32 pixels).
    testsupport::TempDir dir;
    pebuilder::PeOptions o;
    o.groupIcon = true;
    o.icons = {pebuilder::icon(1, solidDib32(16, 16)), pebuilder::icon(2, solidDib32(32, 32))};
    pebuilder::PeFile pe = pebuilder::buildPe(o);
    const auto path = dir / "app.exe";
    testsupport::writeFile(path, pe.bytes);
    auto report = gs::checkIconSource(path);
    ASSERT_TRUE(report) << testsupport::failureText(report);
    ASSERT_TRUE(report->executable);
    ASSERT_EQ(report->sets.size(), 1u);
    const gs::CheckedSet& set = report->sets[0];
    EXPECT_EQ(set.groupId, 1u);
    ASSERT_EQ(set.images.size(), 2u);
    EXPECT_EQ(set.images[0].width(), 32);  // the group lists the icons in reverse
    EXPECT_EQ(report->count(gs::Severity::Error), 0u);
    const auto checks = checksOf(set.findings);
    // The reversed listing, 32 before 16, is the one order finding.
    EXPECT_EQ(std::count(checks.begin(), checks.end(), Check::EntryOrder), 1);

    // The group's first entry names icon 7 instead, and the second says a wrong size.
    Bytes group;
    // The group's header is reserved 0, type 1, count 2, and is found by search in the file's
    // bytes. The width byte 32 checked right after it confirms the match is the group.
    put16(group, 0);
    put16(group, 1);
    put16(group, 2);
    const Bytes needle(group.begin(), group.end());
    const auto at = std::search(pe.bytes.begin(), pe.bytes.end(), needle.begin(), needle.end());
    ASSERT_NE(at, pe.bytes.end());
    const size_t g = static_cast<size_t>(at - pe.bytes.begin());
    ASSERT_EQ(pe.bytes[g + 6], 32);  // the group's first entry: the 32-pixel icon
    // Each group entry is 14 bytes, with the byte size at +8 and the resource id at +12. The first
    // entry now names icon 7, and the second states 99 bytes.
    patch16(pe.bytes, g + 6 + 12, 7);
    patch32(pe.bytes, g + 6 + 14 + 8, 99);
    testsupport::writeFile(path, pe.bytes);
    report = gs::checkIconSource(path);
    ASSERT_TRUE(report);
    const auto& damaged = report->sets[0].findings;
    // The missing icon is reported on entry 0 with 7 as the value found, and the size mismatch on
    // entry 1 with 99.
    const auto missing = std::find_if(damaged.begin(), damaged.end(), [](const gs::Finding& f) { return f.check == Check::GroupIconMissing; });
    ASSERT_NE(missing, damaged.end());
    EXPECT_EQ(missing->image, 0u);
    EXPECT_EQ(missing->found, 7);
    const auto size = std::find_if(damaged.begin(), damaged.end(), [](const gs::Finding& f) { return f.check == Check::EntrySize; });
    ASSERT_NE(size, damaged.end());
    EXPECT_EQ(size->image, 1u);
    EXPECT_EQ(size->found, 99);
}

TEST(IconCheck, FileWithoutIconsFailsAsSuch) {
    // A hundred bytes of 'x' hold no icon, so the fault is NoIcon. A path that does not exist also
    // fails.
    testsupport::TempDir dir;
    testsupport::writeFile(dir / "x.bin", Bytes(100, 'x'));
    const auto report = gs::checkIconSource(dir / "x.bin");
    ASSERT_FALSE(report);
    EXPECT_EQ(report.failure().fault, gs::Fault::NoIcon);
    EXPECT_FALSE(gs::checkIconSource(dir / "missing.ico"));
}

// The program's own icons give no error: made at every depth, and the work icon file.
TEST(IconCheck, OwnIconsGiveNoError) {
    // A 40 × 30 picture with alpha 255 and a ramp in the first byte of each pixel, so the made
    // images are not one flat colour.
    gs::Bitmap picture(40, 30, gs::PixelFormat::pf32bit);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) picture.scanLine(y)[4 * x] = static_cast<uint8_t>(6 * x), picture.scanLine(y)[4 * x + 3] = 255;
    // For each depth, the maker's images at every configured size are stored, joined into one file
    // and checked. Then the 32-pixel work icon is built at the same depth and checked.
    for (int depth : {1, 4, 8, 16, 24, 32}) {
        SCOPED_TRACE(depth);
        gs::MakeIconOptions options;
        options.depth = depth;
        const gs::IconMaker maker(picture, options);
        std::vector<gs::StoredIconImage> images;
        for (int size : options.sizes) {
            gs::Bitmap color, mask;
            ASSERT_TRUE(maker.image(size, color, mask));
            images.push_back(gs::storeIconImage(color, mask, options));
        }
        const auto made = gs::checkIconFileBytes(gs::iconFileOf(images));
        EXPECT_EQ(made.count(gs::Severity::Error), 0u);
        gs::Bitmap color, mask;
        ASSERT_TRUE(maker.image(32, color, mask));
        const auto work = gs::checkIconFileBytes(gs::workIconBytes(color, gs::workIconTransparency(color, mask), depth));
        EXPECT_EQ(work.count(gs::Severity::Error), 0u);
        // Errors are also checked finding by finding, so that a failure names its check.
        for (const auto& f : work.sets.front().findings)
            EXPECT_NE(f.severity, gs::Severity::Error) << gs::checkCode(f.check);
    }
}

// Files other people made give no error, but for those damaged on purpose.
TEST(IconCheck, CorpusIconsOfSoundMakeGiveNoError) {
    const auto root = testsupport::corpusDir();
    if (!std::filesystem::exists(root)) GTEST_SKIP() << "no corpus";
    // Files damaged on purpose, each with the fault it has.
    const std::map<std::string, Check> damaged = {
        {"invalid.ico", Check::DirectoryCut},         {"overflowicon.ico", Check::DibDepth},
        {"decompression_bomb.ico", Check::ImageTooLarge}, {"pngwithheight_icon.ico", Check::ImageShort},
        {"mask_1.cur", Check::ImageUnreadable},       {"mask_L.cur", Check::ImageUnreadable},
        {"no_cursors.cur", Check::NoImages},
    };
    size_t checked = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        const auto ext = entry.path().extension().string();
        if (ext != ".ico" && ext != ".cur") continue;
        SCOPED_TRACE(entry.path().string());
        const auto report = gs::checkIconSource(entry.path());
        const auto known = damaged.find(entry.path().filename().string());
        // Every other icon or cursor must load and raise no error, though warnings and notes are
        // allowed.
        if (known == damaged.end()) {
            ASSERT_TRUE(report);
            for (const auto& set : report->sets)
                for (const auto& f : set.findings)
                    EXPECT_NE(f.severity, gs::Severity::Error) << gs::checkCode(f.check) << ": " << words::findingSentence(f);
        } else if (report) {
            const auto checks = checksOf(report->sets.front().findings);
            EXPECT_TRUE(std::count(checks.begin(), checks.end(), known->second)) << gs::checkCode(known->second);
        }
        // Damaged files count too, loaded or not. More than 20 files must be seen, so that a
        // nearly empty corpus directory does not pass.
        ++checked;
    }
    EXPECT_GT(checked, 20u);
}

}  // namespace
