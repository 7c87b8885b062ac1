// The Icon Set window, offscreen: the sizes chosen, the previews at 1:1 over their
// grounds, a size replaced by hand that stays while the others are made anew, the
// result as the current icon, the .icns and favicon files, and a bad SVG told in the
// program's words. Also the editor wizard drawing an SVG anew at the size chosen.
#include <QApplication>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "commands_test_support.h"
#include "core/file_io.h"
#include "core/gdi/bitmap_file.h"
#include "core/iconfile/icon_decode.h"
#include "core/iconfile/split.h"
#include "core/pictures/png_codec.h"
#include "core/pictures/svg.h"
#include "gui/iconset/icon_set_window.h"
#include "gui/iconset/size_rows.h"
#include "gui/vcl/image_convert.h"
#include "gui/vcl/message_box.h"

namespace commandstest {
namespace {

using iconset::TIconSetWindow;

// A blue square with a white bar across it, on a clear ground at its corners.
const char* const kBlueSvg =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\">"
    "<rect x=\"8\" y=\"8\" width=\"48\" height=\"48\" fill=\"#2060c0\"/>"
    "<rect x=\"8\" y=\"30\" width=\"48\" height=\"4\" fill=\"#ffffff\"/></svg>";

// librsvg panics on it: the drawing program dies, the program goes on.
const char* const kPanicSvg =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\"><filter id=\"f\" x=\"0\" y=\"0\" width=\"0\" "
    "height=\"0\" filterUnits=\"userSpaceOnUse\"><feFlood x=\"0\" y=\"0\" width=\"0\" height=\"0\" result=\"a\"/>"
    "<feTile in=\"a\"/></filter><rect width=\"8\" height=\"8\" filter=\"url(#f)\"/></svg>";

std::vector<int> rowSizes(const TIconSetWindow& w) {
    std::vector<int> sizes;
    for (const iconset::TSizeRow* r : w.Rows) sizes.push_back(r->size());
    return sizes;
}

const gs::IconSetImage* imageOf(const TIconSetWindow& w, int size) {
    for (const gs::IconSetImage& i : w.Images)
        if (i.size == size) return &i;
    return nullptr;
}

// The colour of the middle of a size's image, over the light ground.
QRgb middleShown(const TIconSetWindow& w, int size) {
    for (const iconset::TSizeRow* r : w.Rows)
        if (r->size() == size) return r->Tiles[0]->shown().pixel(size / 2, size / 4);
    return 0;
}

class IconSetTest : public CommandsTest {
protected:
    std::string writeText(const std::string& name, const char* text) {
        const std::string p = at(name);
        testsupport::writeFile(p, std::vector<uint8_t>(text, text + std::strlen(text)));
        return p;
    }
    // An opaque square PNG of one colour, as a hand-drawn size would be.
    std::string writeSolidPng(const std::string& name, int side, gs::RgbQuad q) {
        gs::Bitmap b(side, side, gs::PixelFormat::pf32bit);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) b.setPixelQuad(x, y, q);
        const std::string p = at(name);
        testsupport::writeFile(p, gs::encodePng(b));
        return p;
    }
    std::unique_ptr<TIconSetWindow> windowOn(const std::vector<std::string>& pictures) {
        auto w = std::make_unique<TIconSetWindow>(window.get(), window->WorkFolder);
        for (const std::string& p : pictures) EXPECT_TRUE(w->addPicture(p)) << p;
        w->waitUntilIdle();
        return w;
    }
    // Icon Set on `picture`, its icon made the current icon with "Make Current Icon".
    void makeCurrentIconFrom(const std::string& picture) {
        vcl::ScopedModalDriver driver([&](vcl::TForm& f) {
            auto* w = dynamic_cast<TIconSetWindow*>(&f);
            ASSERT_NE(w, nullptr);
            ASSERT_TRUE(w->addPicture(picture));
            w->waitUntilIdle();
            w->UseIconClick();
        });
        window->suiButton6Click();
    }
    void chooseSizes(TIconSetWindow& w, int entry, const QString& typed = {}) {
        w.SizeSet->setCurrentIndex(entry);
        if (!typed.isEmpty()) w.TypedSizes->setText(typed);
        w.SizeSetChange();
        w.waitUntilIdle();
    }
};

TEST_F(IconSetTest, SizeSetsAndTypedLists) {
    auto w = windowOn({});
    EXPECT_EQ(rowSizes(*w), (std::vector<int>{16, 24, 32, 48, 256}));
    chooseSizes(*w, iconset::kWindowsFull);
    EXPECT_EQ(rowSizes(*w), (std::vector<int>{16, 20, 24, 30, 32, 36, 40, 48, 60, 64, 72, 80, 96, 256}));
    chooseSizes(*w, iconset::kWeb);
    EXPECT_EQ(rowSizes(*w), (std::vector<int>{16, 32, 48}));
    EXPECT_FALSE(w->TypedSizes->isEnabled());

    // "Typed list" starts from the sizes shown, and takes a list typed.
    chooseSizes(*w, iconset::kTypedList);
    EXPECT_TRUE(w->TypedSizes->isEnabled());
    EXPECT_EQ(w->TypedSizes->text(), QStringLiteral("16, 32, 48"));
    chooseSizes(*w, iconset::kTypedList, QStringLiteral("20, 40,20"));
    EXPECT_EQ(rowSizes(*w), (std::vector<int>{20, 40}));
    // A list that is none keeps the rows, and says why.
    chooseSizes(*w, iconset::kTypedList, QStringLiteral("16, 300"));
    EXPECT_EQ(rowSizes(*w), (std::vector<int>{20, 40}));
    EXPECT_NE(w->Status->fullText().indexOf(QStringLiteral("1 to 256")), -1) << w->Status->fullText().toStdString();
}

TEST_F(IconSetTest, EachSizeShownOneToOneOverThreeGrounds) {
    auto w = windowOn({writeText("logo.svg", kBlueSvg)});
    ASSERT_EQ(w->Images.size(), 5u);
    EXPECT_TRUE(w->UseIcon->isEnabled());
    const double ratio = w->devicePixelRatioF();
    for (const iconset::TSizeRow* r : w->Rows) {
        SCOPED_TRACE(r->size());
        const gs::IconSetImage* image = imageOf(*w, r->size());
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->color.width(), r->size());
        for (const iconset::TSizeTile* t : r->Tiles) {
            // One icon pixel on one pixel of the screen, within a one-pixel frame.
            EXPECT_EQ(t->shown().size(), QSize(r->size(), r->size()));
            EXPECT_EQ(t->width(), static_cast<int>(std::ceil(r->size() / ratio)) + 2);
        }
        // The corner is clear: each ground shows through; the middle is the picture's blue.
        EXPECT_EQ(r->Tiles[0]->shown().pixel(0, 0), qRgb(255, 255, 255));
        EXPECT_EQ(r->Tiles[1]->shown().pixel(0, 0), qRgb(40, 40, 40));
        for (const iconset::TSizeTile* t : r->Tiles) {
            const QColor c = t->shown().pixelColor(r->size() / 2, r->size() / 4);
            EXPECT_NEAR(c.red(), 0x20, 2);
            EXPECT_NEAR(c.green(), 0x60, 2);
            EXPECT_NEAR(c.blue(), 0xc0, 2);
        }
    }
    // The checkered ground alternates: two corners' squares differ.
    const iconset::TSizeRow* big = w->Rows.back();
    EXPECT_NE(big->Tiles[2]->shown().pixel(0, 0), big->Tiles[2]->shown().pixel(8, 0));
}

TEST_F(IconSetTest, LargeTilesWrapRatherThanScrollSideways) {
    auto w = windowOn({writeText("logo.svg", kBlueSvg)});
    w->show();
    const auto tilesPerLine = [&](int width) {
        w->resize(width, 700);
        QApplication::processEvents();
        std::vector<int> n;
        for (const iconset::TSizeRow* r : w->Rows) n.push_back(r->tilesPerLine());
        EXPECT_FALSE(w->Previews->horizontalScrollBar()->isVisible()) << width;
        return n;
    };
    // Sizes 16, 24, 32, 48 and 256: only the large one wraps when the window is narrow.
    EXPECT_EQ(tilesPerLine(1400), (std::vector<int>{3, 3, 3, 3, 3}));
    const auto narrow = tilesPerLine(760);
    EXPECT_EQ(std::vector<int>(narrow.begin(), narrow.end() - 1), (std::vector<int>{3, 3, 3, 3}));
    EXPECT_LT(narrow.back(), 3);
    EXPECT_EQ(tilesPerLine(1400).back(), 3);
}

TEST_F(IconSetTest, SizesReplacedByHandStayWhileTheOthersAreMadeAnew) {
    auto w = windowOn({writeText("logo.svg", kBlueSvg)});
    const QRgb blue = middleShown(*w, 24);

    // 16 from a hand-drawn red picture; 32 from the wizard, one pixel made green.
    ASSERT_TRUE(w->replaceSize(16, writeSolidPng("hand16.png", 16, {0, 0, 255, 255})));
    w->waitUntilIdle();
    {
        vcl::ScopedModalDriver driver([](vcl::TForm& f) {
            auto* e = dynamic_cast<editor::TIconEditor*>(&f);
            ASSERT_NE(e, nullptr);
            e->BitBtn1Click();  // to the editing page
            e->WorkColor.setPixelQuad(16, 8, {0, 255, 0, 255});
            e->BitBtn6Click();
            e->ComboBox2->setCurrentIndex(5);
            e->BitBtn3Click();  // Finish
        });
        w->editSize(32);
    }
    w->waitUntilIdle();
    EXPECT_EQ(w->Rows[0]->Origin->text(), QStringLiteral("By hand: hand16.png"));
    EXPECT_EQ(w->Rows[2]->Origin->text(), QStringLiteral("Edited in the wizard"));
    EXPECT_TRUE(w->Rows[1]->Origin->isHidden());

    // Another depth: every size is made anew, the replaced ones as they were replaced.
    w->Depth->setCurrentIndex(1);  // 24 bits
    w->remake();
    w->waitUntilIdle();
    EXPECT_EQ(imageOf(*w, 16)->color.pixel(8, 8), gs::RGB(255, 0, 0));
    EXPECT_EQ(imageOf(*w, 32)->color.pixel(16, 8), gs::RGB(0, 255, 0));
    EXPECT_EQ(middleShown(*w, 16), qRgb(255, 0, 0));
    EXPECT_EQ(middleShown(*w, 24), blue);
    EXPECT_EQ(middleShown(*w, 48), blue);

    // Restore: made from the set's picture again; the other replacement stays.
    w->restoreSize(16);
    w->waitUntilIdle();
    EXPECT_EQ(middleShown(*w, 16), blue);
    EXPECT_EQ(imageOf(*w, 32)->color.pixel(16, 8), gs::RGB(0, 255, 0));
    EXPECT_EQ(w->Overrides.size(), 1u);
}

// An image finished at another size than the row's is refused: the row keeps its image.
TEST_F(IconSetTest, WizardResultOfAnotherSizeIsRefused) {
    auto w = windowOn({writeText("logo.svg", kBlueSvg)});
    vcl::ScopedModalDriver driver([](vcl::TForm& f) {
        auto* e = dynamic_cast<editor::TIconEditor*>(&f);
        ASSERT_NE(e, nullptr);
        e->TrackBar1->setValue(20);
        e->BitBtn1Click();
        e->BitBtn6Click();
        e->BitBtn3Click();
    });
    w->editSize(24);
    w->waitUntilIdle();
    EXPECT_TRUE(w->Overrides.empty());
    ASSERT_FALSE(vt::shownMessages().empty());
    EXPECT_EQ(vt::shownMessages().back(),
              "The image is 20 x 20 pixels; the size 24 x 24 takes only an image of its own size.");
}

TEST_F(IconSetTest, ResultBecomesTheCurrentIconAndExports) {
    const std::string svg = writeText("logo.svg", kBlueSvg);
    makeCurrentIconFrom(svg);

    // The work icon holds every size, largest first; the preview shows the largest.
    const auto bytes = gs::readFileBytes(workIcon());
    ASSERT_TRUE(bytes);
    std::vector<int> sides;
    for (const gs::SplitImage& image : gs::iconFileImages(*bytes)) {
        const auto icon = gs::decodeIconImage(image.data);
        ASSERT_TRUE(icon);
        sides.push_back(icon->width);
    }
    EXPECT_EQ(sides, (std::vector<int>{256, 48, 32, 24, 16}));
    EXPECT_EQ(window->IconColor.width(), 256);
    EXPECT_EQ(window->Label1->text(), QStringLiteral("256 X 256 X 32 bits"));

    // Save Icon as PNG exports the largest image at its own size.
    window->SaveDialog1->FilterIndex = 3;
    vt::answerFileDialog(at("out.png"), 3);
    window->suiButton3Click();
    const auto png = gs::decodePng(testsupport::readFile(at("out.png")));
    ASSERT_TRUE(png);
    EXPECT_EQ(png->width(), 256);
    EXPECT_EQ(png->pixelQuad(128, 64).b, 0xc0);
    // ... and as BMP, the same image over the background colour.
    vt::answerFileDialog(at("out.bmp"), 2);
    window->suiButton3Click();
    const auto bmp = gs::loadBitmapFile(at("out.bmp"));
    ASSERT_TRUE(bmp);
    EXPECT_EQ(bmp->width(), 256);
    EXPECT_EQ(bmp->pixel(128, 64), gs::RGB(0x20, 0x60, 0xc0));
}

TEST_F(IconSetTest, StartsWithThePictureTheCurrentIconWasMadeFrom) {
    const std::string svg = writeText("logo.svg", kBlueSvg);
    std::vector<size_t> listed;
    vcl::ScopedModalDriver driver([&](vcl::TForm& f) {
        if (dynamic_cast<editor::TIconEditor*>(&f)) return finishWizard()(f);
        auto* w = dynamic_cast<TIconSetWindow*>(&f);
        ASSERT_NE(w, nullptr);
        listed.push_back(w->Pictures.size());
        if (!w->Pictures.empty()) {
            EXPECT_EQ(w->PictureList->item(0)->toolTip().toStdString(), svg);
        }
        w->waitUntilIdle();
        w->CloseButton->click();
    });
    window->suiButton6Click();  // nothing loaded yet
    load(svg);
    window->suiButton6Click();
    // An icon file loaded since: the current icon is no longer that picture's.
    const std::string ico = at("one.ico");
    testsupport::writeFile(ico, gs::readFileBytes(workIcon()).value());
    load(ico);
    window->suiButton6Click();
    EXPECT_EQ(listed, (std::vector<size_t>{0, 1, 0}));
}

TEST_F(IconSetTest, ModifyIconAsksBeforeTheOtherSizesGo) {
    const std::string svg = writeText("logo.svg", kBlueSvg);
    makeCurrentIconFrom(svg);
    int wizards = 0;
    vcl::ScopedModalDriver driver([&](vcl::TForm& f) {
        ++wizards;
        finishWizard()(f);
    });
    const auto imagesHeld = [&] { return gs::iconFileImages(gs::readFileBytes(workIcon()).value()).size(); };
    ASSERT_EQ(imagesHeld(), 5u);

    vt::answerMessageBox(vcl::IDNO);
    window->suiButton2Click();
    EXPECT_EQ(wizards, 0);
    EXPECT_EQ(imagesHeld(), 5u);
    vt::answerMessageBox(vcl::IDYES);
    window->suiButton2Click();
    EXPECT_EQ(wizards, 1);
    EXPECT_EQ(imagesHeld(), 1u);
    // One size now: no question.
    window->suiButton2Click();
    EXPECT_EQ(wizards, 2);
}

TEST_F(IconSetTest, CloseLeavesTheCurrentIconAlone) {
    const std::string svg = writeText("logo.svg", kBlueSvg);
    vcl::ScopedModalDriver driver([&](vcl::TForm& f) {
        auto* w = dynamic_cast<TIconSetWindow*>(&f);
        ASSERT_NE(w, nullptr);
        w->addPicture(svg);
        w->waitUntilIdle();
        w->CloseButton->click();
    });
    window->suiButton6Click();
    EXPECT_FALSE(fs::exists(workIcon()));
    EXPECT_TRUE(window->IconColor.empty());
}

TEST_F(IconSetTest, IcnsAndFaviconFolderWritten) {
    auto w = windowOn({writeText("logo.svg", kBlueSvg)});
    vt::answerFileDialog(at("logo"));
    w->SaveIcnsClick();
    w->waitUntilIdle();
    const auto icns = testsupport::readFile(at("logo.icns"));
    ASSERT_GE(icns.size(), 8u);
    EXPECT_EQ(std::string(icns.begin(), icns.begin() + 4), "icns");
    EXPECT_NE(w->Status->fullText().indexOf(QStringLiteral("logo.icns")), -1);

    vt::answerFileDialog(at("site"));
    w->SaveFaviconClick();
    w->waitUntilIdle();
    for (const char* name : {"favicon.ico", "icon.svg", "apple-touch-icon.png", "icon-192.png", "icon-512.png",
                             "site.webmanifest"})
        EXPECT_TRUE(fs::exists(dir() / "site" / name)) << name;
    EXPECT_TRUE(w->HtmlLines->isVisibleTo(w.get()));
    EXPECT_NE(w->HtmlLines->toPlainText().indexOf(QStringLiteral("href=\"/favicon.ico\"")), -1)
        << w->HtmlLines->toPlainText().toStdString();

    // Again into the same folder: asked first; No leaves the files as they are.
    testsupport::writeFile(dir() / "site" / "favicon.ico", std::vector<uint8_t>{1, 2, 3});
    vt::answerFileDialog(at("site"));
    vt::answerMessageBox(vcl::IDNO);
    w->SaveFaviconClick();
    w->waitUntilIdle();
    EXPECT_EQ(testsupport::readFile(dir() / "site" / "favicon.ico"), (std::vector<uint8_t>{1, 2, 3}));
}

TEST_F(IconSetTest, BadSvgIsToldInTheProgramsWords) {
    const std::string panic = writeText("panic.svg", kPanicSvg);
    auto w = windowOn({panic});
    EXPECT_TRUE(w->Images.empty());
    EXPECT_FALSE(w->UseIcon->isEnabled());
    const std::string said = "Can not read the picture " + panic + ": the SVG picture cannot be drawn";
    EXPECT_EQ(vt::shownMessages(), std::vector<std::string>{said});
    EXPECT_EQ(w->Status->fullText().toStdString(), said);
    // Made again (another depth), the same failure is not told in a second box.
    w->Depth->setCurrentIndex(1);
    w->remake();
    w->waitUntilIdle();
    EXPECT_EQ(vt::shownMessages().size(), 1u);
    // Removed, with a good picture added, the set is made.
    w->removePicture(0);
    w->addPicture(writeText("logo.svg", kBlueSvg));
    w->waitUntilIdle();
    EXPECT_EQ(w->Images.size(), 5u);
}

// ---- The editor wizard on a picture drawn from an SVG ----

// A picture whose own size is 16 pixels: Load Image draws it at 16; a 48-pixel icon
// drawn from the vector has a round edge and a fine line where the 16-pixel drawing
// stretched has blocks.
const char* const kSmallSvg =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"16\" viewBox=\"0 0 64 64\">"
    "<rect width=\"64\" height=\"64\" fill=\"#ffffff\"/><circle cx=\"32\" cy=\"32\" r=\"20\" fill=\"#000\"/>"
    "<path d=\"M0 0 L64 64\" stroke=\"#c00\" stroke-width=\"2\"/></svg>";

int largestDifference(const gs::Bitmap& a, const gs::Bitmap& b) {
    if (a.width() != b.width() || a.height() != b.height()) return 1000;
    int most = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const gs::RgbQuad p = a.pixelQuad(x, y), q = b.pixelQuad(x, y);
            most = std::max({most, std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
        }
    return most;
}

TEST_F(IconSetTest, WizardDrawsAnSvgAnewAtTheSizeChosen) {
    const std::string svg = writeText("small.svg", kSmallSvg);
    const auto own = gs::drawSvg(testsupport::readFile(svg), svg, {{48, 48}});
    ASSERT_TRUE(own);

    // Through Load Image: the wizard gets the vector with the work bitmap.
    gs::Bitmap fromVector, resampled;
    for (bool withVector : {true, false}) {
        vcl::ScopedModalDriver driver([&](vcl::TForm& f) {
            auto* e = dynamic_cast<editor::TIconEditor*>(&f);
            ASSERT_NE(e, nullptr);
            EXPECT_TRUE(e->SourceVector.has_value());
            if (!withVector) e->SourceVector.reset();
            e->ComboBox1->setCurrentIndex(2);  // 48x48
            e->ComboBox1Change();
            e->VectorPreviewTimer();
            if (withVector) {
                EXPECT_EQ(largestDifference(e->Image1->Bitmap(), own->images[0]), 0) << "the preview is the drawing";
            }
            e->BitBtn1Click();
            (withVector ? fromVector : resampled) = e->WorkColor;
        });
        load(svg);
    }
    EXPECT_LE(largestDifference(fromVector, own->images[0]), 1);
    EXPECT_GT(largestDifference(resampled, own->images[0]), 8) << "the small drawing stretched is another picture";
}

}  // namespace
}  // namespace commandstest
