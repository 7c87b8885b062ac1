// Load Image and Modify Icon: pictures through the editor wizard, icon sources split
// and one image taken, bad input met with silence or the system's message.
#include "commands_test_support.h"

#include <cerrno>
#include <cstring>

#include <QGuiApplication>

#include "core/gdi/bitmap_file.h"
#include "core/gdi/icon_image.h"
#include "core/iconfile/icon_decode.h"
#include "core/pictures/png_codec.h"
#include "gui/vcl/message_box.h"
#include "support/wmf_builder.h"

namespace commandstest {
namespace {

using gs::PixelFormat;

class LoadImageTest : public CommandsTest {};

// A PNG with alpha, by any letter case and by both entries, becomes the current icon
// and the work icon file: its alpha gives the mask, "Finish" keeps 32 bits.
TEST_F(LoadImageTest, PngWithAlphaThroughTheWizard) {
    enum class Entry { Tag, Drop, CommandLine };
    struct Case {
        const char* name;
        Entry entry;
    };
    for (const Case c : {Case{"pic.png", Entry::Tag}, Case{"PHOTO.PNG", Entry::Drop}, Case{"cmd.Png", Entry::CommandLine}}) {
        SCOPED_TRACE(c.name);
        window = std::make_unique<app::TGlyphsmith>();
        const std::string png = writePngWithAlpha(c.name);
        vcl::ScopedModalDriver driver(finishWizard());
        if (c.entry == Entry::Drop) {
            window->WMDropFiles({QString::fromStdString(png), QString::fromStdString(at("other.ico"))});
        } else if (c.entry == Entry::CommandLine) {
            window->CommandLineFile = png;
            window->loadCommandLineFile();
        } else {
            load(png);
        }
        EXPECT_EQ(window->suiButton1->Tag, 0);
        EXPECT_EQ(app::CurrentFile, window->WorkFolder + "eitemp.bmp");
        const gs::Bitmap& color = window->IconColor;
        ASSERT_EQ(color.width(), 48);
        ASSERT_EQ(color.height(), 48);
        EXPECT_EQ(color.pixelFormat(), PixelFormat::pf32bit);
        EXPECT_EQ(window->IconPixelFormat, PixelFormat::pf32bit);
        EXPECT_EQ(color.pixelQuad(0, 0), (gs::RgbQuad{10, 30, 200, 255}));
        EXPECT_EQ(window->IconMask.pixelQuad(0, 0).r, 0);
        EXPECT_EQ(window->IconMask.pixelQuad(47, 47).r, 255);
        const auto icon = gs::loadIconFile(workIcon());
        ASSERT_TRUE(icon);
        EXPECT_EQ(icon->width, 48);
        EXPECT_EQ(icon->bitCount, 32);
        EXPECT_FALSE(icon->mask[0]);
        EXPECT_TRUE(icon->mask[47]);
        EXPECT_TRUE(vt::shownMessages().empty());
        EXPECT_TRUE(vt::shownErrors().empty());
    }
}

// 48 x 48 RGBA in blocks of 2 x 2 pixels: the top-left pixel of each block clear black,
// the three others one colour at one partial opacity per block (red 230, 60, 30 at
// 85 %, blue 30, 90, 220 at 55 %, and others from 6 % to 98 %); the top 8 rows clear.
gs::Bitmap softPicture() {
    gs::Bitmap b(48, 48, PixelFormat::pf32bit);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x) {
            const int bx = x / 2, by = y / 2;
            gs::RgbQuad q{0, 0, 0, 0};
            if (y >= 8 && (x % 2 || y % 2)) {
                if (bx < 8) q = {30, 60, 230, 217};
                else if (bx < 16) q = {220, 90, 30, 140};
                else q = {uint8_t(40 + 9 * by), uint8_t(200 - 5 * bx), uint8_t(250 - 7 * by), uint8_t(16 + 30 * (bx - 16) + by)};
            }
            b.setPixelQuad(x, y, q);
        }
    return b;
}

// A PNG with partial transparency made into an icon: at 32 bits each pixel keeps the
// picture's own colour beside its alpha (also where two by two pixels are averaged into
// one, a clear pixel among them lending no colour); at 24 bits with "Opacity" 0 it is
// laid over the canvas colour (white) once.
TEST_F(LoadImageTest, PartialTransparencyKeepsItsColour) {
    struct Case {
        int side;
        int depthItem;  // 5: 32 bits, 4: 24 bits
    };
    const gs::Bitmap picture = softPicture();
    testsupport::writeFile(at("soft.png"), gs::encodePng(picture));
    for (const Case c : {Case{48, 5}, Case{24, 5}, Case{48, 4}, Case{24, 4}}) {
        SCOPED_TRACE(testing::Message() << c.side << " x " << c.side << ", depth item " << c.depthItem);
        window = std::make_unique<app::TGlyphsmith>();
        vcl::ScopedModalDriver driver([&](vcl::TForm& f) {
            auto& w = dynamic_cast<editor::TIconEditor&>(f);
            w.TrackBar1->setValue(c.side);  // "Width=Height" is checked: the height follows
            w.BitBtn1Click();
            w.BitBtn6Click();
            w.ComboBox2->setCurrentIndex(c.depthItem);
            w.TBAlpha->setValue(0);  // below 32 bits: every pixel kept, laid over the canvas colour
            w.BitBtn3Click();
        });
        load(at("soft.png"));
        const auto icon = gs::loadIconFile(workIcon());
        ASSERT_TRUE(icon);
        ASSERT_EQ(icon->width, c.side);
        EXPECT_EQ(icon->bitCount, c.depthItem == 5 ? 32 : 24);
        int checked = 0;
        for (int y = 0; y < c.side; ++y)
            for (int x = 0; x < c.side; ++x) {
                // The picture's pixel nearest the centre of (x, y).
                const int step = 48 / c.side;
                const gs::RgbQuad want = picture.pixelQuad(x * step + step / 2, y * step + step / 2);
                if (want.reserved < 16) continue;
                const gs::RgbQuad got = icon->color.pixelQuad(x, y);
                const auto laid = [&](uint8_t v) { return c.depthItem == 5 ? v : v * want.reserved / 255 + 255 - want.reserved; };
                SCOPED_TRACE(testing::Message() << "pixel " << x << "," << y);
                ASSERT_NEAR(got.r, laid(want.r), 1);
                ASSERT_NEAR(got.g, laid(want.g), 1);
                ASSERT_NEAR(got.b, laid(want.b), 1);
                if (c.depthItem == 5) {
                    ASSERT_EQ(got.reserved, want.reserved);
                }
                ++checked;
            }
        EXPECT_GT(checked, c.side * c.side / 2);
    }
}

TEST_F(LoadImageTest, WizardCancelledOrDialogCancelledChangesNothing) {
    CancelCounter cancel;
    vcl::ScopedModalDriver driver(cancel.driver());
    load(writePngWithAlpha("pic.png"));
    EXPECT_EQ(cancel.opened, 1);
    EXPECT_TRUE(window->IconColor.empty());
    EXPECT_FALSE(fs::exists(workIcon()));
    EXPECT_EQ(app::CurrentFile, window->WorkFolder + "eitemp.bmp") << "the prepared picture";

    vt::cancelFileDialog();
    window->suiButton1Click();
    EXPECT_EQ(app::CurrentFile, "");
    EXPECT_EQ(cancel.opened, 1);
}

// A large bitmap is cut to 256 on each side before the wizard sees it.
TEST_F(LoadImageTest, BitmapPreparedAtMost256) {
    gs::Bitmap big(1000, 100, PixelFormat::pf24bit);
    big.fill(gs::clRed);
    EXPECT_TRUE(gs::saveBitmapFile(big, at("BIG.BMP")));
    int width = 0, height = 0;
    vcl::ScopedModalDriver driver([&](vcl::TForm& f) {
        auto& w = dynamic_cast<editor::TIconEditor&>(f);
        width = w.SourceColor.width();
        height = w.SourceColor.height();
    });
    load(at("BIG.BMP"));
    EXPECT_EQ(width, 256);
    EXPECT_EQ(height, 100);
    const gs::Bitmap work = *gs::loadBitmapFile(window->WorkFolder + "eitemp.bmp");
    EXPECT_EQ(work.pixelFormat(), PixelFormat::pf32bit);
    EXPECT_EQ(work.width(), 256);
}

// Damaged pictures end their step silently; a damaged bitmap is told in the error
// box; a file of no known kind loads nothing. The wizard never opens.
TEST_F(LoadImageTest, BadInputNeverOpensTheWizard) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* errorSays;  // the start of the error box's text; nullptr for no box
    };
    std::vector<uint8_t> zeroPng = iconfix::pngHeaderOnly(0, 0, 8, 6);
    std::vector<uint8_t> hugePng = iconfix::pngHeaderOnly(100000, 100000, 8, 6);
    const std::vector<uint8_t> junk = {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'};
    std::vector<uint8_t> hugeBmp = {'B', 'M'};
    hugeBmp.resize(54, 0);
    hugeBmp[14] = 40;
    hugeBmp[18] = hugeBmp[19] = hugeBmp[22] = hugeBmp[23] = 0x7F;  // 32639 x 32639
    hugeBmp[26] = 1;
    hugeBmp[28] = 24;
    const Case cases[] = {
        {"a.png", junk, "PNG picture is not valid: "},
        {"zero.png", zeroPng, "PNG picture is not valid: "},
        {"huge.png", hugePng, "PNG picture is not valid: "},
        {"b.jpg", junk, "JPEG picture is not valid: "},
        {"c.JPEG", {0xFF, 0xD8, 0xFF}, "JPEG picture is not valid: "},
        {"d.wmf", junk, "Metafile is not valid: "},
        {"e.bmp", junk, "Bitmap image is not valid"},
        {"huge.bmp", hugeBmp, "Bitmap image is not valid"},
        {"f.txt", junk, nullptr},
        {"g.gif", junk, "Can not read the GIF picture "},
    };
    CancelCounter wizard;
    vcl::ScopedModalDriver driver(wizard.driver());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vt::reset();
        testsupport::writeFile(at(c.name), c.bytes);
        load(at(c.name));
        EXPECT_EQ(wizard.opened, 0);
        EXPECT_TRUE(window->IconColor.empty());
        EXPECT_TRUE(vt::shownMessages().empty());
        const auto errors = vt::shownErrors();
        ASSERT_EQ(errors.size(), c.errorSays ? 1u : 0u);
        if (c.errorSays) {
            EXPECT_EQ(errors[0].rfind(c.errorSays, 0), 0u) << errors[0];
        }
    }
}

// Without libwmf's fonts a sound metafile is not dropped in silence: the error box
// says what is missing.
TEST_F(LoadImageTest, MetafileWithoutLibwmfFontsSaysWhatIsMissing) {
    std::vector<uint8_t> wmf;
    // header, RECTANGLE 0, 0, 100, 50, end of file
    for (uint16_t w : {1, 9, 0x0300, 9 + 7 + 3, 0, 0, 7, 0, 0, 7, 0, 0x041B, 50, 100, 0, 0, 3, 0, 0})
        testsupport::put16(wmf, w);
    testsupport::TempDir noFonts;
    ::setenv("GLYPHSMITH_WMF_FONTDIR", noFonts.path().c_str(), 1);
    CancelCounter wizard;
    vcl::ScopedModalDriver driver(wizard.driver());
    vt::reset();
    testsupport::writeFile(at("pic.wmf"), wmf);
    load(at("pic.wmf"));
    ::unsetenv("GLYPHSMITH_WMF_FONTDIR");
    EXPECT_EQ(wizard.opened, 0);
    const auto errors = vt::shownErrors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("fonts-urw-base35"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(noFonts.path().string()), std::string::npos) << "names where fonts were looked for";
}

// A metafile too large to draw and one that draws for too long end step a with the
// reason, as a damaged picture does; the hourglass shown while they were drawn is gone
// afterwards, and a sound metafile reaches the wizard without it.
TEST_F(LoadImageTest, HostileMetafilesAreRefusedWithTheReasonAndTheCursorComesBack) {
    int opened = 0;
    bool busyInWizard = true;
    vcl::ScopedModalDriver driver([&](vcl::TForm& f) {
        ++opened;
        busyInWizard = QGuiApplication::overrideCursor() != nullptr;
        f.setModalResult(vcl::mrCancel);
    });
    for (const auto& [name, wmf] : {std::pair{"huge.wmf", wmfbuilder::hugeBoundsMetafile()},
                                    std::pair{"slow.wmf", wmfbuilder::slowMetafile()}}) {
        SCOPED_TRACE(name);
        vt::reset();
        testsupport::writeFile(at(name), wmf);
        load(at(name));
        EXPECT_EQ(opened, 0);
        EXPECT_EQ(app::CurrentFile, at(name)) << "the step ended where it began";
        EXPECT_TRUE(vt::shownMessages().empty());
        EXPECT_EQ(vt::shownErrors(), std::vector<std::string>{"Metafile is not valid: " + at(name)});
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }
    testsupport::writeFile(at("sound.wmf"), wmfbuilder::makeMetafile({{0x041B, {500, 1000, 0, 500}}}));
    load(at("sound.wmf"));
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(busyInWizard);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// Icon sources: one image is taken at once, of several the one picked in the list
// window; the list's files are gone afterwards.
TEST_F(LoadImageTest, IconSources) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, uint32_t>> images;
        uint16_t type;
        int pick;  // -1: the list window is cancelled; -2: it must not open
        int side;  // of the current icon afterwards; 0: none
        uint32_t rgb;
    };
    const Case cases[] = {
        {"one.ico", {{32, 0x336699}}, 1, -2, 32, 0x336699},
        {"ONE.CUR", {{16, 0x102030}}, 2, -2, 16, 0x102030},
        {"three.ico", {{16, 0x112233}, {32, 0x445566}, {48, 0x778899}}, 1, 1, 32, 0x445566},
        {"THREE.ICO", {{16, 0x112233}, {32, 0x445566}, {48, 0x778899}}, 1, -1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window = std::make_unique<app::TGlyphsmith>();
        int listShown = 0;
        vcl::ScopedModalDriver driver([&](vcl::TForm& f) {
            auto& list = dynamic_cast<iconlist::TListIcons&>(f);
            ++listShown;
            EXPECT_EQ(list.IconFiles.size(), c.images.size());
            if (c.pick >= 0) {
                list.SelIndex = c.pick;
                list.setModalResult(vcl::mrOk);
            }
        });
        load(writeIcon(c.name, c.images, c.type));
        EXPECT_EQ(listShown, c.pick == -2 ? 0 : 1);
        EXPECT_TRUE(iconImageFiles().empty()) << "the list window deletes its files";
        if (c.side == 0) {
            EXPECT_TRUE(window->IconColor.empty());
            EXPECT_FALSE(fs::exists(workIcon()));
            continue;
        }
        ASSERT_EQ(window->IconColor.width(), c.side);
        EXPECT_EQ(window->IconColor.height(), c.side);
        EXPECT_EQ(window->IconColor.pixelFormat(), PixelFormat::pf32bit);
        EXPECT_EQ(window->IconPixelFormat, PixelFormat::pf32bit);
        EXPECT_EQ(window->IconColor.pixel(c.side / 2, c.side / 2), gs::RGB(c.rgb >> 16, (c.rgb >> 8) & 0xFF, c.rgb & 0xFF));
        EXPECT_EQ(window->IconMask.width(), c.side);
        const auto icon = gs::loadIconFile(workIcon());
        ASSERT_TRUE(icon);
        EXPECT_EQ(icon->width, c.side);
        EXPECT_TRUE(vt::shownMessages().empty());
    }
}

TEST_F(LoadImageTest, SourceWithoutIconsIsTold) {
    testsupport::writeFile(at("none.exe"), {'M', 'Z', 0, 0});
    load(at("none.exe"));
    const auto messages = vt::shownMessages();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(), "No icon exists in this file!");
    EXPECT_TRUE(window->IconColor.empty());
}

// A work icon file left by an earlier session is not the current icon: an icon
// source that gives no image (none in it, or the list window cancelled) leaves the
// current icon as it was, also where that file is there.
TEST_F(LoadImageTest, IconSourceWithoutATakenImageNeverTakesAnOldWorkIcon) {
    fs::copy_file(writeIcon("earlier.ico", {{48, 0x808080}}), workIcon(), fs::copy_options::overwrite_existing);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"empty.ico", iconfix::makeIconFile({}, 1)},
        {"header only.ico", {0, 0, 1, 0, 5, 0}},
        {"two.ico", iconfix::makeIconFile({iconfix::plainDib(16, 16, 32, 1), iconfix::plainDib(32, 32, 32, 2)}, 1)},
    };
    CancelCounter cancel;
    vcl::ScopedModalDriver driver(cancel.driver());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::writeFile(at(c.name), c.bytes);
        load(at(c.name));
        EXPECT_TRUE(window->IconColor.empty());
        EXPECT_TRUE(window->IconMask.empty());
    }
    EXPECT_EQ(cancel.opened, 1);
}

// A monochrome image: the mask from the AND half, the colour from the XOR half, at
// 24 bits; the depth shown is the file's.
TEST_F(LoadImageTest, MonochromeIcon) {
    iconfix::DibLayout s;
    s.width = s.height = 16;
    s.bits = 1;
    s.palette = {0x000000, 0xFFFFFF};
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            s.pixels.push_back(x < 8 ? 1 : 0);
            s.mask.push_back(y >= 8 && x >= 8);
        }
    testsupport::writeFile(at("mono.ico"), iconfix::makeIconFile({iconfix::makeDib(s)}));
    load(at("mono.ico"));
    const gs::Bitmap& color = window->IconColor;
    ASSERT_EQ(color.width(), 16);
    ASSERT_EQ(color.height(), 16);
    EXPECT_EQ(color.pixelFormat(), PixelFormat::pf24bit);
    EXPECT_EQ(window->IconPixelFormat, PixelFormat::pf1bit);
    EXPECT_EQ(color.pixel(2, 2), gs::clWhite);
    EXPECT_EQ(color.pixel(12, 2), gs::clBlack);
    ASSERT_EQ(window->IconMask.height(), 16);
    EXPECT_EQ(window->IconMask.pixelQuad(2, 2).r, 0);
    EXPECT_EQ(window->IconMask.pixelQuad(12, 12).r, 255);
}

TEST_F(LoadImageTest, ModifyIcon) {
    window->suiButton2Click();
    EXPECT_EQ(vt::shownMessages(), std::vector<std::string>{"Please load or capture an image firstly."});

    load(writeIcon("one.ico", {{32, 0x336699}}));
    const gs::Bitmap before = window->IconColor;
    const auto fileBefore = testsupport::readFile(workIcon());
    {
        bool direct = false;
        vcl::ScopedModalDriver driver([&](vcl::TForm& f) {
            auto& w = dynamic_cast<editor::TIconEditor&>(f);
            direct = w.DirectEdit;
            EXPECT_EQ(w.SourcePath, window->WorkFolder + "icxor.bmp");
            EXPECT_EQ(w.SourceColor.width(), 32);
            EXPECT_EQ(w.SourceColor.pixelQuad(3, 3).reserved, 255);
        });
        window->suiButton2Click();  // closed with Cancel
        EXPECT_TRUE(direct);
    }
    EXPECT_EQ(window->IconColor, before);
    EXPECT_EQ(testsupport::readFile(workIcon()), fileBefore);
    EXPECT_FALSE(fs::exists(window->WorkFolder + "icxor.bmp"));

    vcl::ScopedModalDriver driver(finishWizard(2));  // 8 bits
    window->suiButton2Click();
    EXPECT_EQ(window->IconPixelFormat, PixelFormat::pf8bit);
    EXPECT_EQ(window->IconColor.width(), 32);
    const auto icon = gs::loadIconFile(workIcon());
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->bitCount, 8);
    EXPECT_FALSE(fs::exists(window->WorkFolder + "icxor.bmp"));
}

// 256 x 256 PNG data whose IHDR is sound and whose image data is damaged: the
// splitting takes it (its facts read well), but it does not decode.
std::vector<uint8_t> damagedPngImage() {
    iconfix::PngLayout s;
    s.width = s.height = 256;
    s.samples.assign(256u * 256u * 4u, 200);
    std::vector<uint8_t> png = iconfix::makePng(s);
    for (size_t i = 45; i < 60 && i < png.size(); ++i) png[i] ^= 0x5A;  // inside IDAT, after IHDR
    return png;
}

// After "Finish", a work icon file that cannot be written leaves the current icon,
// the preview and the file as they were, and the error box says why.
TEST_F(LoadImageTest, WizardResultThatCannotBeWrittenChangesNothing) {
    for (const bool modify : {false, true}) {
        SCOPED_TRACE(modify ? "Modify Icon" : "Load Image");
        window = std::make_unique<app::TGlyphsmith>();
        load(writeIcon("one.ico", {{32, 0x336699}}));
        const gs::Bitmap before = window->IconColor;
        const QString label = window->Label1->text();
        vt::reset();
        const vcl::ModalDriver finish = finishWizard(2);
        vcl::ScopedModalDriver driver([&](vcl::TForm& f) {
            // The work icon file's place is taken by a folder, so it cannot be replaced.
            fs::remove(workIcon());
            fs::create_directories(fs::path(workIcon()) / "in-the-way");
            finish(f);
        });
        if (modify) window->suiButton2Click(); else load(writePngWithAlpha("pic.png"));
        EXPECT_EQ(window->IconColor, before);
        EXPECT_EQ(window->IconPixelFormat, PixelFormat::pf32bit);
        EXPECT_EQ(window->Label1->text(), label);
        const auto errors = vt::shownErrors();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(std::strerror(EISDIR)), std::string::npos) << errors[0];
    }
}

// An icon image that does not decode is refused with a message, whether it is picked
// in the list window or is the source's only image; the work icon file and the
// current icon stay as they were.
TEST_F(LoadImageTest, DamagedIconImageIsRefused) {
    struct Case {
        const char* name;
        std::vector<std::vector<uint8_t>> images;
        int pick;  // -1: the list window must not open
    };
    const Case cases[] = {
        {"two.ico", {iconfix::plainDib(16, 16, 32, 0xFF102030u), damagedPngImage()}, 1},
        {"only.ico", {damagedPngImage()}, -1},
    };
    load(writeIcon("one.ico", {{32, 0x336699}}));
    const gs::Bitmap before = window->IconColor;
    const auto fileBefore = testsupport::readFile(workIcon());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vt::reset();
        testsupport::writeFile(at(c.name), iconfix::makeIconFile(c.images));
        int listShown = 0;
        vcl::ScopedModalDriver driver([&](vcl::TForm& f) {
            auto& list = dynamic_cast<iconlist::TListIcons&>(f);
            ++listShown;
            list.SelIndex = c.pick;
            list.setModalResult(vcl::mrOk);
        });
        load(at(c.name));
        EXPECT_EQ(listShown, c.pick < 0 ? 0 : 1);
        EXPECT_EQ(vt::shownMessages(), std::vector<std::string>{"This icon image is damaged and can not be used."});
        EXPECT_EQ(testsupport::readFile(workIcon()), fileBefore);
        EXPECT_EQ(window->IconColor, before);
        EXPECT_TRUE(iconImageFiles().empty());
    }
}

// The damaged 256 x 256 PNG entry of a real-world icon file, picked in the list window.
TEST_F(LoadImageTest, DamagedPngEntryOfTheCorpusIsRefused) {
    const fs::path source = testsupport::corpusDir() /
                            "dotnet-runtime-assets/System.Drawing.Common.TestData/bitmaps/pngwithheight_icon.ico";
    if (!fs::exists(source)) GTEST_SKIP() << "corpus not present";
    load(writeIcon("one.ico", {{32, 0x336699}}));
    const auto fileBefore = testsupport::readFile(workIcon());
    bool picked = false;
    vcl::ScopedModalDriver driver([&](vcl::TForm& f) {
        auto& list = dynamic_cast<iconlist::TListIcons&>(f);
        for (size_t i = 0; i < list.IconFiles.size() && !picked; ++i)
            if (!gs::loadIconFile(list.IconFiles[i])) {
                list.SelIndex = static_cast<int>(i);
                picked = true;
            }
        list.setModalResult(vcl::mrOk);
    });
    load(source.string());
    ASSERT_TRUE(picked) << "the damaged entry is listed";
    EXPECT_EQ(vt::shownMessages(), std::vector<std::string>{"This icon image is damaged and can not be used."});
    EXPECT_EQ(testsupport::readFile(workIcon()), fileBefore);
    EXPECT_EQ(window->IconColor.width(), 32);
}

// A cursor file is split from a copy of its own: when no image is taken (the list
// window cancelled, or no image in it) the work icon file is untouched, and the copy
// is gone afterwards.
TEST_F(LoadImageTest, CursorWithoutATakenImageLeavesTheWorkIcon) {
    load(writeIcon("one.ico", {{32, 0x336699}}));
    const gs::Bitmap before = window->IconColor;
    const auto fileBefore = testsupport::readFile(workIcon());
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* message;
    };
    const Case cases[] = {
        {"two.cur", iconfix::makeIconFile({iconfix::plainDib(16, 16, 32, 1), iconfix::plainDib(32, 32, 32, 2)}, 2),
         nullptr},
        {"empty.cur", iconfix::makeIconFile({}, 2), "No icon exists in this file!"},
    };
    CancelCounter cancel;
    vcl::ScopedModalDriver driver(cancel.driver());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vt::reset();
        testsupport::writeFile(at(c.name), c.bytes);
        load(at(c.name));
        EXPECT_EQ(testsupport::readFile(workIcon()), fileBefore);
        EXPECT_EQ(window->IconColor, before);
        const auto messages = vt::shownMessages();
        if (c.message) {
            ASSERT_FALSE(messages.empty());
            EXPECT_EQ(messages.back(), c.message);
        } else {
            EXPECT_TRUE(messages.empty());
        }
        EXPECT_FALSE(fs::exists(window->WorkFolder + "eitemp.cur"));
        EXPECT_TRUE(iconImageFiles().empty());
    }
    EXPECT_EQ(cancel.opened, 1);
}

}  // namespace
}  // namespace commandstest
