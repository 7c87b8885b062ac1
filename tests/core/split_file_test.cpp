// Splitting a source read in pieces: every image for the command line, as many as the
// windows show for them, and a source that shrinks while it is read.
#include <gtest/gtest.h>

#include "core/byte_source.h"
#include "core/iconfile/exe_icons.h"
#include "core/iconfile/split.h"
#include "support/pe_builder.h"
#include "support/test_support.h"

namespace {

using namespace pebuilder;
using gs::ImageLimit;
using gs::SplitFile;
namespace fs = std::filesystem;

constexpr int kIcons = 1100;  // more than the windows show

// An executable with kIcons small icons, told apart by their pixels.
PeFile manyIconsLibrary() {
    PeOptions o;
    for (int i = 0; i < kIcons; ++i)
        o.icons.push_back(icon(static_cast<uint32_t>(i + 1), makeDibImage(16, 16, 4, static_cast<uint8_t>(i))));
    return buildPe(o);
}

size_t shownCount(const SplitFile& file) {
    size_t n = 0;
    for (const auto& image : file.images()) n += image.shown ? 1 : 0;
    return n;
}

// The file opened as SplitFile::open opens it, or nullptr after a failure of the test
// that says why.
std::unique_ptr<SplitFile> openFile(const fs::path& p, ImageLimit limit = ImageLimit::Shown) {
    auto opened = SplitFile::open(p, limit);
    if (!opened) {
        ADD_FAILURE() << testsupport::failureText(opened);
        return nullptr;
    }
    return std::move(*opened);
}

class SplitFileTest : public ::testing::Test {
protected:
    fs::path write(const std::string& name, const std::vector<uint8_t>& bytes) {
        testsupport::writeFile(src_ / name, bytes);
        return src_ / name;
    }
    testsupport::TempDir src_, work_;
    gs::StringList names, lines;
};

TEST_F(SplitFileTest, EveryImageOfALibraryIsTakenAndTheWindowsShowTheFirstThousand) {
    const PeFile pe = manyIconsLibrary();
    const fs::path p = write("many.dll", pe.bytes);
    const auto all = openFile(p, ImageLimit::All);
    ASSERT_TRUE(all);
    ASSERT_EQ(all->images().size(), size_t{kIcons});
    EXPECT_EQ(shownCount(*all), 1000u);
    EXPECT_EQ(gs::imagesWithoutLimit(*all), size_t{kIcons}) << "what the windows would take without their limit";
    EXPECT_TRUE(all->images()[999].shown);
    EXPECT_FALSE(all->images()[1000].shown);
    EXPECT_EQ(gs::writeIconImageFiles(*all, work_.path(), names, lines)->shown, 1000u);
    ASSERT_EQ(names.size(), size_t{kIcons});
    EXPECT_EQ(names.back(), (work_ / "ic1099_0.ico").string());
    const auto last = testsupport::readFile(names.back());
    EXPECT_EQ(std::vector<uint8_t>(last.begin() + 22, last.end()), makeDibImage(16, 16, 4, uint8_t(kIcons - 1)));

    // The windows' road takes the first thousand.
    const auto shown = openFile(p);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->images().size(), 1000u);
    EXPECT_EQ(gs::exeImages(pe.bytes).size(), 1000u);
    EXPECT_EQ(gs::exeImages(pe.bytes, ImageLimit::All).size(), size_t{kIcons});
    // Read whole (as insert reads its source), the limit asked for holds too.
    EXPECT_EQ(gs::readSplitSource(p)->images.size(), 1000u);
    EXPECT_EQ(gs::readSplitSource(p, ImageLimit::All)->images.size(), size_t{kIcons});
}

TEST_F(SplitFileTest, EveryImageOfAnIconFileIsTaken) {
    const fs::path p = write("many.ico", makeIconFile(std::vector<std::vector<uint8_t>>(1200, makeDibImage(16, 16, 1))));
    const auto all = openFile(p, ImageLimit::All);
    ASSERT_TRUE(all);
    EXPECT_EQ(all->images().size(), 1200u);
    EXPECT_EQ(shownCount(*all), 1000u);
    EXPECT_EQ(gs::imagesWithoutLimit(*all), 1200u);
    ASSERT_TRUE(all->images().back().entry);
    EXPECT_EQ(all->images().back().entry->bitCount, 1);
    const auto shown = openFile(p);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->images().size(), 1000u);
}

// An executable's images of fewer than 200 bytes (a 16 x 16 monochrome image is 176)
// are taken for the command line, flagged as left out of the windows; the windows'
// own split leaves them out, and still shows the first 1000 of the others.
TEST_F(SplitFileTest, SmallImagesOfAnExecutableAreTakenForTheCommandLineOnly) {
    const auto mono16 = makeDibImage(16, 16, 1, 7);
    ASSERT_EQ(mono16.size(), 176u);
    PeOptions o;  // the 32-bit layout, as wine's i386 shell32.dll
    o.icons = {icon(1, makeDibImage(32, 32, 4, 1)), icon(2, mono16), icon(3, makeDibImage(32, 32, 1, 3))};
    const fs::path p = write("small.dll", buildPe(o).bytes);

    const auto all = openFile(p, ImageLimit::All);
    ASSERT_TRUE(all);
    ASSERT_EQ(all->images().size(), 3u);
    const gs::ImagePlace& small = all->images()[1];
    EXPECT_TRUE(small.undersized);
    EXPECT_FALSE(small.shown);
    ASSERT_TRUE(small.entry);
    EXPECT_EQ(small.entry->bitCount, 1);
    EXPECT_TRUE(all->images()[0].shown && all->images()[2].shown);
    EXPECT_EQ(gs::imagesWithoutLimit(*all), 2u) << "the small image is never the windows'";
    const gs::WrittenCounts counts = *gs::writeIconImageFiles(*all, work_.path(), names, lines);
    EXPECT_EQ(counts.shown, 2u);
    EXPECT_EQ(counts.undersized, 1u);
    ASSERT_EQ(lines, (gs::StringList{" 0# 32x32x4bits", " 1# 16x16x1bits", " 2# 32x32x1bits"}));
    const auto file = testsupport::readFile(names[1]);
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + 22, file.end()), mono16);

    // The windows' split.
    testsupport::TempDir windows;
    gs::StringList files, info;
    EXPECT_EQ(*gs::SplitIconFile(p, windows.path(), files, info), 2);
    EXPECT_EQ(info, (gs::StringList{" 0# 32x32x4bits", " 1# 32x32x1bits"}));
    const auto windowsFile = openFile(p);
    ASSERT_TRUE(windowsFile);
    EXPECT_EQ(windowsFile->images().size(), 2u);

    // A small image first: the windows' thousand are the next thousand images.
    PeOptions many;
    many.icons.push_back(icon(1, mono16));
    for (uint32_t id = 2; id <= 1002; ++id) many.icons.push_back(icon(id, makeDibImage(16, 16, 4, uint8_t(id))));
    const fs::path q = write("many.dll", buildPe(many).bytes);
    const auto every = openFile(q, ImageLimit::All);
    ASSERT_TRUE(every);
    ASSERT_EQ(every->images().size(), 1002u);
    EXPECT_EQ(shownCount(*every), 1000u);
    EXPECT_EQ(gs::imagesWithoutLimit(*every), 1001u);
    EXPECT_FALSE(every->images()[0].shown);
    EXPECT_TRUE(every->images()[1000].shown);
    EXPECT_FALSE(every->images()[1001].shown);
    const auto shown = openFile(q);
    ASSERT_TRUE(shown);
    ASSERT_EQ(shown->images().size(), 1000u);
    EXPECT_EQ(shown->images().back().offset, every->images()[1000].offset);
}

// The file is cut short after its directories were read: writing its images stops with
// the system's message and the reason, and no file is left half made.
TEST_F(SplitFileTest, ASourceCutShortBetweenWalkAndImagesIsAnError) {
    PeOptions o;
    o.icons = {icon(1, makeDibImage(32, 32, 8, 1)), icon(2, makeDibImage(48, 48, 32, 2))};
    const PeFile pe = buildPe(o);
    const std::vector<uint8_t> ico = makeIconFile({makeDibImage(32, 32, 8), makeDibImage(48, 48, 32)});
    struct Case {
        std::string name;
        std::vector<uint8_t> bytes;
        uint64_t cut;
        std::string message;
    };
    const Case cases[] = {
        {"app.dll", pe.bytes, pe.dataPositions[1] + 100, "Can not open file "},
        {"two.ico", ico, ico.size() - 100, "Can not open "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path p = write(c.name, c.bytes);
        const auto file = openFile(p, ImageLimit::All);
        ASSERT_TRUE(file);
        ASSERT_EQ(file->images().size(), 2u);
        fs::resize_file(p, c.cut);
        names.clear();
        lines.clear();
        fs::remove_all(work_.path());
        fs::create_directory(work_.path());
        const auto written = gs::writeIconImageFiles(*file, work_.path(), names, lines);
        EXPECT_FALSE(written);
        const std::string tail = c.name == "two.ico" ? "!" : "";
        EXPECT_EQ(testsupport::failureText(written),
                  c.message + p.string() + tail + "\nThe file became shorter while it was read.");
        EXPECT_EQ(names.size(), 1u);  // the first image was whole
        size_t files = 0;
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator(work_.path())) ++files;
        EXPECT_EQ(files, 1u);
    }
}

// A file cut short before its resource tree is walked: the walk ends, and the reason
// is the file's failure, not a claim that it holds no icon.
TEST_F(SplitFileTest, ASourceCutShortBeforeTheWalkIsNotCalledIconless) {
    PeOptions o;
    o.icons = {icon(1, makeDibImage(32, 32, 8, 1))};
    const PeFile pe = buildPe(o);
    const fs::path p = write("cut.dll", pe.bytes);
    const auto opened = gs::FileSource::open(p);
    ASSERT_TRUE(opened);
    gs::FileSource& source = **opened;
    fs::resize_file(p, pe.resourcePointer + 8);
    const gs::ExeIconTable table = gs::buildExeIconTable(source, ImageLimit::All);
    EXPECT_EQ(table.count(), 0);
    EXPECT_EQ(source.failure(), "The file became shorter while it was read.");
}

}  // namespace
