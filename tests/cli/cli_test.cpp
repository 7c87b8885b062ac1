// glyphsmith-cli as a user runs it: usage and exit statuses, info, split, join and
// the PNG and bitmap exports, with pictures checked through ImageMagick.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <unistd.h>
#include <sys/wait.h>

#include "support/pe_builder.h"
#include "support/cli_runner.h"
#include "support/test_support.h"

namespace {

using namespace pebuilder;
namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

using testsupport::shellQuote;

// Runs glyphsmith-cli's info, split, join, insert, png and bmp commands on icon files and PE
// executables built in memory by pe_builder, each in a fresh temporary folder. Each test checks
// exit statuses, standard output and standard error word for word. The fixture's write() stores
// bytes in that folder and returns the path to pass on the command line. Pixel checks go through
// pixels(), which has ImageMagick convert a picture to raw 8-bit channels and reads them back;
// those tests skip when ImageMagick is absent. twoByTwoIcon() builds a small 24-bit icon whose one
// transparent pixel shows in the png and bmp exports.
std::string readText(const fs::path& p) {
    const auto b = testsupport::readFile(p);
    return {b.begin(), b.end()};
}

class Cli : public ::testing::Test {
protected:
    void SetUp() override {
#ifndef GLYPHSMITH_CLI_PATH
        // Without the built CLI's path, every test in this fixture is skipped.
        GTEST_SKIP() << "glyphsmith-cli is not built";
#endif
    }

    using Result = testsupport::CliResult;
    Result run(const std::vector<std::string>& args) { return testsupport::runCli(args, dir_.path()); }
    // Overwrites any file of that name, which tests use to replace a target between runs.
    std::string write(const std::string& name, const Bytes& bytes) {
        testsupport::writeFile(dir_ / name, bytes);
        return (dir_ / name).string();
    }
    // The picture's pixels as ImageMagick reads them, top row first, in `format` (rgb or rgba).
    static std::optional<Bytes> pixels(const fs::path& picture, const std::string& format, const fs::path& scratch) {
        // The format prefix picks raw rgb or rgba output, and -depth 8 gives one byte per channel,
        // so a 2 x 2 picture gives 12 or 16 bytes.
        const std::string command = "convert " + shellQuote(picture.string()) + " -depth 8 " + format + ":" +
                                    shellQuote(scratch.string()) + " 2>/dev/null";
        // A failed conversion gives nullopt, so the comparison fails instead of reading an old
        // scratch file.
        if (std::system(command.c_str()) != 0) return std::nullopt;
        return testsupport::readFile(scratch);
    }

    testsupport::TempDir dir_;
};

// A 2 x 2 icon at 24 bits: top row red and black, bottom row blue and green; the
// top right pixel is transparent (black, as the system makes every transparent pixel).
Bytes twoByTwoIcon() {
    // A 40-byte BITMAPINFOHEADER: size, width, height, planes and bit count, then six zero fields.
    Bytes dib;
    testsupport::put32(dib, 40);
    testsupport::put32(dib, 2);
    // Height 4 for a 2-pixel-high image, because an icon's height counts the colour rows and the
    // mask rows together.
    testsupport::put32(dib, 4);
    testsupport::put16(dib, 1);
    testsupport::put16(dib, 24);
    for (int i = 0; i < 6; ++i) testsupport::put32(dib, 0);
    // Rows are stored bottom first. Two 24-bit pixels take 6 bytes, padded to 8. Each mask row has
    // 1 bit per pixel padded to 4 bytes, and 0x40 is the second pixel's bit.
    const Bytes rows = {255, 0, 0, 0, 255, 0, 0, 0,        // bottom: blue, green (B, G, R), 2 bytes padding
                        0, 0, 255, 0, 0, 0, 0, 0,          // top: red, black
                        0x00, 0, 0, 0, 0x40, 0, 0, 0};     // mask: bottom opaque, top right transparent
    dib.insert(dib.end(), rows.begin(), rows.end());
    return makeIconFile({dib});
}

TEST_F(Cli, UsageAndExitStatuses) {
    // Wrong usage, such as no command, an unknown command, missing arguments or an unknown colour
    // name, exits with 2, not 1.
    EXPECT_EQ(run({}).status, 2);
    EXPECT_EQ(run({"frobnicate"}).status, 2);
    EXPECT_EQ(run({"split", "only-one"}).status, 2);
    EXPECT_EQ(run({"join", "out.ico"}).status, 2);
    EXPECT_EQ(run({"insert", "a.ico"}).status, 2);
    EXPECT_EQ(run({"bmp", "a.ico", "b.bmp", "--background", "no-such-colour"}).status, 2);
    const auto help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("Usage: glyphsmith-cli"), std::string::npos);
    // Each command's own help names the command and exits with 0.
    for (const char* command : {"info", "split", "join", "insert", "png", "bmp"}) {
        const auto r = run({command, "--help"});
        EXPECT_EQ(r.status, 0) << command;
        EXPECT_NE(r.out.find(std::string("glyphsmith-cli ") + command), std::string::npos) << command;
    }
}

TEST_F(Cli, InfoListsTheImagesOfIconFilesAndExecutables) {
    const auto ico = write("two.ico", makeIconFile({makeDibImage(16, 16, 4), makeDibImage(32, 32, 8)}));
    // The first image is 40 header + 64 palette + 128 pixel + 64 mask bytes = 296.
    auto r = run({"info", ico});
    EXPECT_EQ(r.status, 0);
    // 296 bytes at 6 + 2 x 16; 40 + 1024 + 1024 + 128 bytes right after
    EXPECT_EQ(r.out, " 0# 16x16x4bits\t296 bytes at 38\n 1# 32x32x8bits\t2216 bytes at 334\n");

    PeOptions o;
    // The 64-bit PE layout must list its icons as the 32-bit one does.
    o.pe64 = true;
    o.icons = {icon(1, makeDibImage(48, 48, 32)), icon(2, makeDibImage(16, 16, 1))};
    r = run({"info", write("app.dll", buildPe(o).bytes)});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.substr(0, r.out.find('\t')), " 0# 48x48x32bits");
    // Two lines, one per image.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 2);  // the 176-byte image too
}

// A directory entry's 0 stands for 256: info shows 256, for a bitmap and a PNG image.
TEST_F(Cli, InfoShows256For256PixelImages) {
    const auto ico =
        write("big.ico", makeIconFile({makeDibImage(256, 256, 8), makePngImage(256, 256), makeDibImage(16, 16, 4)}));
    const auto r = run({"info", ico});
    EXPECT_EQ(r.status, 0);
    std::vector<std::string> lines;
    // Keeps the text of each line up to its tab, dropping the byte counts and positions.
    for (size_t at = 0, end; (end = r.out.find('\n', at)) != std::string::npos; at = end + 1)
        lines.push_back(r.out.substr(at, r.out.find('\t', at) - at));
    EXPECT_EQ(lines, (std::vector<std::string>{" 0# 256x256x8bits", " 1# 256x256x32bits", " 2# 16x16x4bits"}));
}

// A 16 x 16 monochrome image of 176 bytes, below the windows' 200 bytes, is listed and
// written all the same; standard error says how many the windows leave out, and why.
TEST_F(Cli, InfoAndSplitTakeTheImagesTheWindowsLeaveOutForTheirSize) {
    const Bytes mono16 = makeDibImage(16, 16, 1, 5);
    // 40 header + 8 palette + 64 pixel + 64 mask bytes = 176.
    ASSERT_EQ(mono16.size(), 176u);
    PeOptions o;  // the 32-bit layout, as wine's i386 shell32.dll
    o.icons = {icon(1, makeDibImage(32, 32, 4)), icon(2, mono16), icon(3, mono16), icon(4, makeDibImage(32, 32, 1))};
    const PeFile pe = buildPe(o);
    const auto dll = write("small.dll", pe.bytes);
    // The two 176-byte images fall below 200 bytes, so the note says the windows show 2 of the 4.
    const std::string note =
        "The windows show 2 of these 4 images.\n2 of them are images of fewer than 200 bytes, which the windows "
        "leave out.\n";
    auto r = run({"info", dll});
    EXPECT_EQ(r.status, 0);
    // The 32 x 32 images are 40 + 64 + 512 + 128 = 744 bytes at 4 bits and 40 + 8 + 128 + 128 =
    // 304 bytes at 1 bit.
    EXPECT_EQ(r.out, " 0# 32x32x4bits\t744 bytes at " + std::to_string(pe.dataPositions[0]) +
                         "\n 1# 16x16x1bits\t176 bytes at " + std::to_string(pe.dataPositions[1]) +
                         "\n 2# 16x16x1bits\t176 bytes at " + std::to_string(pe.dataPositions[2]) +
                         "\n 3# 32x32x1bits\t304 bytes at " + std::to_string(pe.dataPositions[3]) + "\n");
    EXPECT_EQ(r.err, note);

    const fs::path out = dir_ / "parts";
    r = run({"split", dll, out.string()});
    EXPECT_EQ(r.status, 0);
    // Split still writes all four images.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 4);
    EXPECT_EQ(r.err, note);
    const Bytes written = testsupport::readFile(out / "ic1_0.ico");
    // A one-image icon file has a 6-byte header and one 16-byte entry, so the image data starts at
    // byte 22 and must be the original bytes.
    EXPECT_EQ(Bytes(written.begin() + 22, written.end()), mono16);

    // One such image alone.
    o.icons = {icon(1, mono16), icon(2, makeDibImage(32, 32, 4))};
    r = run({"info", write("one.dll", buildPe(o).bytes)});
    EXPECT_EQ(r.status, 0);
    // With one image the note uses the singular, "is an image".
    EXPECT_EQ(r.err,
              "The windows show 1 of these 2 images.\n1 of them is an image of fewer than 200 bytes, which the "
              "windows leave out.\n");
}

TEST_F(Cli, ErrorsGoToStandardErrorWithTheSystemsMessages) {
    const std::string missing = (dir_ / "missing.exe").string();
    auto r = run({"info", missing});
    EXPECT_EQ(r.status, 1);
    // Nothing goes to standard output on failure.
    EXPECT_EQ(r.err, "Can not open file " + missing + "\n");
    EXPECT_TRUE(r.out.empty());

    r = run({"split", write("note.txt", Bytes(100, 'a')), (dir_ / "out").string()});
    EXPECT_EQ(r.status, 1);
    // split prints two lines for a file that holds no icon.
    EXPECT_EQ(r.err, "There is no icon in this file!\nNo icon exists in this file!\n");

    r = run({"join", (dir_ / "j.ico").string(), (dir_ / "gone.ico").string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "Can not open " + (dir_ / "gone.ico").string() + "!\n");
    // A failed join does not create its target.
    EXPECT_FALSE(fs::exists(dir_ / "j.ico"));
}

TEST_F(Cli, SplitWritesIconImageFilesAndPrintsTheirLines) {
    PeOptions o;
    o.icons = {icon(1, makeDibImage(32, 32, 4)), icon(2, makeDibImage(48, 48, 8))};
    const auto exe = write("app.exe", buildPe(o).bytes);
    const fs::path out = dir_ / "parts";
    const auto r = run({"split", exe, out.string()});
    EXPECT_EQ(r.status, 0);
    // Files are named ic<index>_0.ico, with the index counted from 0.
    EXPECT_EQ(r.out, " 0# 32x32x4bits\t" + (out / "ic0_0.ico").string() + "\n 1# 48x48x8bits\t" +
                         (out / "ic1_0.ico").string() + "\n");
    EXPECT_TRUE(fs::exists(out / "ic1_0.ico"));
}

TEST_F(Cli, InfoAndSplitTakeEveryImageAndSayHowManyTheWindowsShow) {
    PeOptions o;
    for (uint32_t id = 1; id <= 1100; ++id) o.icons.push_back(icon(id, makeDibImage(16, 16, 4, uint8_t(id))));
    const auto dll = write("many.dll", buildPe(o).bytes);
    // Of 1100 images the note says the windows show 1000; every image is still listed and split.
    const std::string note = "The windows show 1000 of these 1100 images.\n";
    auto r = run({"info", dll});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1100);
    EXPECT_EQ(r.err, note);
    const fs::path out = dir_ / "parts";
    r = run({"split", dll, out.string()});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1100);
    EXPECT_EQ(r.err, note);
    // The last of 1100 images, counted from 0.
    EXPECT_TRUE(fs::exists(out / "ic1099_0.ico"));
    // No such line when the windows show every image.
    r = run({"info", write("two.ico", makeIconFile({makeDibImage(16, 16, 4), makeDibImage(32, 32, 8)}))});
    // With both images shown, standard error stays empty.
    EXPECT_EQ(r.err, "");
}

TEST_F(Cli, JoinedFileReadsBackThroughImageMagick) {
    const auto a = write("a.ico", makeIconFile({makeDibImage(16, 16, 8)}));
    const auto b = write("b.ico", makeIconFile({makeDibImage(32, 32, 32), makeDibImage(48, 48, 24)}));
    const std::string out = (dir_ / "all.ico").string();
    const auto r = run({"join", out, a, b});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "3 images written to " + out + "\n");
    // The join is checked before the ImageMagick skip, so it is tested even without ImageMagick.
    if (std::system("identify -version >/dev/null 2>&1") != 0) GTEST_SKIP() << "ImageMagick not installed";
    const std::string command = "identify -format '%wx%h ' " + shellQuote(out) + " >" + shellQuote((dir_ / "id").string());
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(readText(dir_ / "id"), "16x16 32x32 48x48 ");
}

TEST_F(Cli, PngExportIsTransparentWhereTheMaskIsSet) {
    const auto ico = write("small.ico", twoByTwoIcon());
    const fs::path png = dir_ / "small.png";
    ASSERT_EQ(run({"png", ico, png.string()}).status, 0);
    if (!testsupport::haveMagick()) GTEST_SKIP() << "ImageMagick not installed";
    const auto rgba = pixels(png, "rgba", dir_ / "px");
    ASSERT_TRUE(rgba);
    // Top row first: red, then the transparent pixel as all zeros; then blue and green, all
    // opaque.
    EXPECT_EQ(*rgba, (Bytes{255, 0, 0, 255, 0, 0, 0, 0,           // red, transparent
                            0, 0, 255, 255, 0, 255, 0, 255}));    // blue, green
}

TEST_F(Cli, BmpExportDrawsOverTheBackground) {
    const auto ico = write("small.ico", twoByTwoIcon());
    const fs::path black = dir_ / "black.bmp", colored = dir_ / "colored.bmp";
    ASSERT_EQ(run({"bmp", ico, black.string()}).status, 0);
    ASSERT_EQ(run({"bmp", ico, colored.string(), "--background", "#336699"}).status, 0);
    if (!testsupport::haveMagick()) GTEST_SKIP() << "ImageMagick not installed";
    // The transparent pixel takes the background colour, black by default and 33 66 99 when
    // --background is given.
    EXPECT_EQ(pixels(black, "rgb", dir_ / "px"), (Bytes{255, 0, 0, 0, 0, 0, 0, 0, 255, 0, 255, 0}));
    EXPECT_EQ(pixels(colored, "rgb", dir_ / "px"), (Bytes{255, 0, 0, 0x33, 0x66, 0x99, 0, 0, 255, 0, 255, 0}));
}

TEST_F(Cli, InsertPutsTheIconInFrontOfEveryImage) {
    // The fourth argument differs per image.
    const Bytes icon = makeDibImage(24, 24, 32, 9), a = makeDibImage(16, 16, 4, 1), b = makeDibImage(32, 32, 8, 2);
    const auto work = write("eitemp.ico", makeIconFile({icon}));
    const auto target = write("target.ico", makeIconFile({a, b}));
    auto r = run({"insert", work, target});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "3 images written to " + target + "\n");
    const Bytes out = testsupport::readFile(target);
    ASSERT_GE(out.size(), 6u);
    // Byte 4 of the icon header is the low byte of the image count: 1 inserted + 2 kept = 3.
    EXPECT_EQ(out[4], 3);

    // An image of the target that cannot be read: nothing without --yes.
    Bytes damaged = makeIconFile({a, b});
    // Byte 12 of the first 16-byte directory entry, after the 6-byte header, is that image's data
    // offset; a huge offset makes image 0 unreadable.
    poke32(damaged, 6 + 12, 0xFFFFFF00u);
    write("target.ico", damaged);
    r = run({"insert", work, target});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "Icon file\n" + target +
                         "\nholds 1 image that cannot be read (0, counted from 0); inserting the icon would leave "
                         "it out.\nNothing was written; --yes writes the file without them.\n");
    // Without --yes the target is left byte for byte as it was.
    EXPECT_EQ(testsupport::readFile(target), damaged);
    r = run({"insert", "--yes", work, target});
    EXPECT_EQ(r.status, 0);
    // With --yes image 0 is dropped: the icon and b give 2 images.
    EXPECT_EQ(r.out, "2 images written to " + target + "\n");

    r = run({"insert", work, (dir_ / "absent.ico").string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "Can not open " + (dir_ / "absent.ico").string() + "!\n");
    // Inserting into a file that does not exist fails and does not create it.
    EXPECT_FALSE(fs::exists(dir_ / "absent.ico"));
}

// Nothing to join writes nothing; a target that cannot be written is told with the
// system's reason.
TEST_F(Cli, JoinKeepsItsTargetWhenItCannotDoBetter) {
    const Bytes keep = makeIconFile({makeDibImage(16, 16, 4)});
    const auto target = write("keep.ico", keep);
    // A PNG file holds no icon to join, so join fails and nothing goes to standard output.
    auto r = run({"join", target, write("picture.png", makePngImage(4, 4))});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "No icon exists in this file!\n");
    EXPECT_TRUE(r.out.empty());
    r = run({"join", target, write("empty.ico", {})});
    EXPECT_EQ(r.status, 1);
    // Neither failed join touched the existing target.
    EXPECT_EQ(testsupport::readFile(target), keep);

    const std::string lost = (dir_ / "none" / "x.ico").string();
    r = run({"join", lost, target});
    EXPECT_EQ(r.status, 1);
    // The second line is the system's reason for the failed open.
    EXPECT_EQ(r.err, "Can not open " + lost + "!\nNo such file or directory\n");
}

// Output that cannot be written fails the command instead of passing for done.
TEST_F(Cli, AnOutputThatCannotBeWrittenIsAnError) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    const auto ico = write("two.ico", makeIconFile({makeDibImage(16, 16, 4), makeDibImage(32, 32, 8)}));
    // Standard output goes to /dev/full, where every write fails with ENOSPC.
    const auto r = testsupport::runCli({"info", ico}, dir_.path(), "/dev/full");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "glyphsmith-cli: cannot write the output: No space left on device\n");
}

TEST_F(Cli, AnInputOverTheLimitIsCalledTooLarge) {
    const fs::path big = dir_ / "big.exe";
    const int fd = ::open(big.c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    // (1 << 31) + 1 is one byte over 2 GiB. ftruncate extends the file without writing its bytes;
    // if it fails, the test is skipped.
    const bool sparse = ::ftruncate(fd, (off_t{1} << 31) + 1) == 0;
    ::close(fd);
    if (!sparse) GTEST_SKIP() << "no sparse file of 2 GiB here";
    const auto r = run({"info", big.string()});
    EXPECT_EQ(r.status, 1);
    // The limit is reported after the usual open message.
    EXPECT_EQ(r.err, "Can not open file " + big.string() +
                         "\nThe file is too large: the program reads files of up to 2 GiB.\n");
}

}  // namespace
