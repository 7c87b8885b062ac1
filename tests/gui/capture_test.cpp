// The screen capture window and Capture Icon: sizes and presets, the clipboard both
// ways, saving, panning, the capture from a screen that the test stands in for, and the
// hand-over of the picture to Load Image.
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QWindow>

#include <optional>

#include "commands_test_support.h"
#include "core/capture/capture_rules.h"
#include "core/gdi/bitmap_file.h"
#include "core/pictures/png_codec.h"
#include "gui/capture/screen_grab.h"
#include "gui/capture/select_area.h"
#include "gui/vcl/image_convert.h"
#include "gui/vcl/screen.h"
#include "gui/vcl/screen_cursor.h"
#include "support/gif_writer.h"

namespace commandstest {
namespace {

using capture::TForm2;
using gs::PixelFormat;

constexpr const char* kNoBitmap = "There is no bitmap image in clipboard.";

// A picture whose every pixel tells where it is: red = x, green = y, blue = 77.
gs::Bitmap pattern(int w, int h, int x0 = 0, int y0 = 0) {
    gs::Bitmap b(w, h, PixelFormat::pf32bit);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.setPixelQuad(x, y, {77, uint8_t(y0 + y), uint8_t(x0 + x), 255});
    return b;
}

// A screen of 300 x 300 whose pixels follow pattern(); outside it the grab is red.
struct FakeScreen {
    std::vector<gs::TRect> asked;
    QPoint pointer{0, 0};
    bool readable = true;
    vcl::testing::ScreenHooks oldHooks;
    capture::testing::GrabHook oldGrab;

    FakeScreen() {
        oldHooks = vcl::testing::setScreenHooks({[this] { return pointer; }, [](QPoint) {}, {}});
        oldGrab = capture::testing::setGrabHook([this](const gs::TRect& area) -> std::optional<gs::Bitmap> {
            asked.push_back(area);
            if (!readable) return std::nullopt;
            const gs::capture::ScreenPiece piece{{0, 0, 300, 300}, pattern(300, 300)};
            return gs::capture::composeCapture(area, std::span(&piece, 1));
        });
    }
    ~FakeScreen() {
        vcl::testing::setScreenHooks(oldHooks);
        capture::testing::setGrabHook(oldGrab);
    }
    // The cross dragged to (150, 60) and let go there: one capture of the frame's area.
    void captureWith(TForm2& f) {
        pointer = {150, 60};
        f.SpeedButton4MouseDown(vcl::TMouseButton::mbLeft, 0, 1, 1);
        f.Timer2Timer();
        f.SpeedButton4MouseUp(vcl::TMouseButton::mbLeft, 0, 1, 1);
    }
};

class CaptureTest : public CommandsTest {
protected:
    // The window as Capture Icon opens it.
    std::unique_ptr<TForm2> openForm() {
        auto f = std::make_unique<TForm2>(window.get());
        f->TrackBar1->setValue(256);
        f->Image1->Canvas().Brush.Color = gs::clRed;
        f->TrackBar1->setValue(48);
        return f;
    }
    static void paste(const QImage& image) { QGuiApplication::clipboard()->setImage(image); }
    static void resetUnitValues() {
        capture::CaptureOffsetX = capture::CaptureOffsetY = 0;
        capture::Panning = false;
    }
    void SetUp() override {
        CommandsTest::SetUp();
        resetUnitValues();
    }
};

TEST_F(CaptureTest, TrackBarsPresetsAndTheSizeShown) {
    auto f = openForm();
    EXPECT_EQ(f->windowTitle(), "Capture picture from screen");
    EXPECT_EQ(f->size(), QSize(492, 346));
    EXPECT_EQ(capture::CaptureWidth, 48);
    EXPECT_EQ(f->TrackBar2->value(), 48);
    EXPECT_EQ(f->Image1->size(), QSize(48, 48));
    EXPECT_EQ(f->Image1->Bitmap().pixel(47, 47), gs::clRed) << "nothing captured yet: all red";
    EXPECT_EQ(f->ComboBox1->currentText(), "48x48");

    // "Width=Height" checked: either bar moves the other.
    f->TrackBar2->setValue(100);
    EXPECT_EQ(f->TrackBar1->value(), 100);
    EXPECT_EQ(f->Label3->text(), "100");
    EXPECT_EQ(f->Label4->text(), "100");
    EXPECT_EQ(f->ComboBox1->currentText(), "100x100");
    // Unchecked: each on its own.
    f->CheckBox2->setChecked(false);
    f->TrackBar1->setValue(20);
    EXPECT_EQ(f->TrackBar2->value(), 100);
    EXPECT_EQ(f->Image1->size(), QSize(20, 100));
    EXPECT_EQ(f->ComboBox1->currentText(), "20x100");

    // Presets set both bars whatever the check box says; typed text does nothing.
    f->ComboBox1->setCurrentIndex(4);
    f->ComboBox1Change();
    EXPECT_EQ(capture::CaptureWidth, 128);
    EXPECT_EQ(capture::CaptureHeight, 128);
    EXPECT_EQ(f->ComboBox1->currentText(), "128x128");
    f->ComboBox1->setEditText("77");
    f->ComboBox1Change();
    EXPECT_EQ(capture::CaptureWidth, 128);

    // A width of 0 gives an empty preview.
    f->TrackBar1->setValue(0);
    EXPECT_EQ(f->Image1->width(), 0);
    EXPECT_FALSE(f->Image1->hasPicture());
}

TEST_F(CaptureTest, PasteOfPicturesOfSeveralSizes) {
    struct Case {
        const char* what;
        int w, h;
        int expectW, expectH;
        bool checked;
    };
    const Case cases[] = {
        {"300 x 200: larger than the preview", 300, 200, 128, 128, true},
        {"40 x 20 unchecks Width=Height", 40, 20, 40, 20, false},
        {"64 x 64 leaves it", 64, 64, 64, 64, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto f = openForm();
        capture::CaptureOffsetX = 5;  // a pan of the picture before goes
        paste(vcl::toQImage(pattern(c.w, c.h)));
        f->suiButton5Click();
        EXPECT_TRUE(vt::shownMessages().empty());
        EXPECT_EQ(f->CheckBox2->isChecked(), c.checked);
        EXPECT_EQ(f->Image1->size(), QSize(c.expectW, c.expectH));
        EXPECT_EQ(f->CaptureBitmap.width(), c.w) << "the picture stays whole";
        EXPECT_EQ(capture::CaptureOffsetX, 0);
        const gs::Bitmap& shown = f->Image1->Bitmap();
        EXPECT_EQ(shown.pixelQuad(0, 0), (gs::RgbQuad{77, 0, 0, 255}));
        EXPECT_EQ(shown.pixelQuad(c.expectW - 1, c.expectH - 1),
                  (gs::RgbQuad{77, uint8_t(c.expectH - 1), uint8_t(c.expectW - 1), 255}));
    }
}

// A bitmap offered only as "image/bmp", as desktops hand over a bitmap.
TEST_F(CaptureTest, PasteOfABitmapFile) {
    auto f = openForm();
    gs::Bitmap bmp = pattern(20, 10);
    bmp.setPixelFormat(PixelFormat::pf24bit);
    auto* mime = new QMimeData;
    const std::vector<uint8_t> bytes = gs::encodeBitmapFile(bmp);
    mime->setData("image/bmp", QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
    QGuiApplication::clipboard()->setMimeData(mime);
    f->suiButton5Click();
    EXPECT_TRUE(vt::shownMessages().empty());
    EXPECT_EQ(f->Image1->size(), QSize(20, 10));
    EXPECT_EQ(f->Image1->Bitmap().pixelQuad(19, 9), (gs::RgbQuad{77, 9, 19, 255}));
}

TEST_F(CaptureTest, PastedAlphaStaysAndUncoveredPreviewIsRed) {
    auto f = openForm();
    QImage img(10, 10, QImage::Format_ARGB32);
    img.fill(QColor(0, 0, 255, 255));
    img.setPixelColor(3, 4, QColor(10, 20, 30, 0));
    paste(img);
    f->suiButton5Click();
    f->ComboBox1->setCurrentIndex(0);  // 16 x 16: the 10 x 10 picture leaves red around it
    f->ComboBox1Change();
    const gs::Bitmap& shown = f->Image1->Bitmap();
    EXPECT_EQ(shown.pixelQuad(0, 0), (gs::RgbQuad{255, 0, 0, 255}));
    EXPECT_EQ(shown.pixelQuad(3, 4).reserved, 0);
    EXPECT_EQ(shown.pixel(15, 15), gs::clRed);
    EXPECT_EQ(shown.pixel(10, 0), gs::clRed);
}

QByteArray bytesOf(const std::vector<uint8_t>& v) {
    return QByteArray(reinterpret_cast<const char*>(v.data()), qsizetype(v.size()));
}

// 12 x 10: opaque blue, a clear pixel at (3, 4) and orange at half opacity at (5, 6).
gs::Bitmap clearAndHalfClear() {
    gs::Bitmap b(12, 10, PixelFormat::pf32bit);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 12; ++x) b.setPixelQuad(x, y, {255, 0, 0, 255});
    b.setPixelQuad(3, 4, {0, 0, 0, 0});
    b.setPixelQuad(5, 6, {0, 128, 255, 128});
    return b;
}

// The forms a clipboard offers one picture in are taken in this order: PNG (read by
// the program's own PNG reader), an image with alpha, a bitmap. Alpha, where it comes
// along, stays.
TEST_F(CaptureTest, PasteTakesThePngFormFirst) {
    const gs::Bitmap picture = clearAndHalfClear();
    gs::Bitmap flat = picture;  // the bitmap form: no alpha, the clear pixel black
    flat.setPixelFormat(PixelFormat::pf24bit);
    const QByteArray png = bytesOf(gs::encodePng(picture)), bmp = bytesOf(gs::encodeBitmapFile(flat));
    struct Case {
        const char* what;
        std::vector<std::pair<QString, QByteArray>> forms;  // in the order offered
        QImage image;                                       // Qt's own image form, when offered
        bool alpha;
    };
    const Case cases[] = {
        {"PNG only", {{"image/png", png}}, {}, true},
        {"a bitmap offered before the PNG", {{"image/bmp", bmp}, {"image/png", png}}, {}, true},
        {"an image without alpha beside the PNG", {{"image/png", png}}, vcl::toQImage(flat), true},
        {"an image with alpha beside a bitmap", {{"image/bmp", bmp}}, vcl::toQImage(picture, true), true},
        {"a bitmap only", {{"image/bmp", bmp}}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vt::reset();
        auto f = openForm();
        auto* mime = new QMimeData;
        if (!c.image.isNull()) mime->setImageData(c.image);
        for (const auto& [form, data] : c.forms) mime->setData(form, data);
        QGuiApplication::clipboard()->setMimeData(mime);
        f->suiButton5Click();
        EXPECT_TRUE(vt::shownMessages().empty());
        ASSERT_EQ(f->CaptureBitmap.width(), 12);
        EXPECT_EQ(f->CaptureBitmap.pixelQuad(0, 0), (gs::RgbQuad{255, 0, 0, 255}));
        if (c.alpha) {
            EXPECT_EQ(f->CaptureBitmap.pixelQuad(3, 4).reserved, 0);
            EXPECT_EQ(f->CaptureBitmap.pixelQuad(5, 6), (gs::RgbQuad{0, 128, 255, 128}));
        } else {
            EXPECT_EQ(f->CaptureBitmap.pixelQuad(3, 4), (gs::RgbQuad{0, 0, 0, 255}));
            EXPECT_EQ(f->CaptureBitmap.pixelQuad(5, 6), (gs::RgbQuad{0, 128, 255, 255}));
        }
    }
}

TEST_F(CaptureTest, ClipboardWithoutAPicture) {
    auto f = openForm();
    auto* text = new QMimeData;
    text->setText("hello");
    QGuiApplication::clipboard()->setMimeData(text);
    f->suiButton5Click();
    EXPECT_EQ(vt::shownMessages(), std::vector<std::string>{kNoBitmap});
    EXPECT_TRUE(f->CaptureBitmap.empty());
    EXPECT_EQ(f->Image1->size(), QSize(48, 48));

    // A picture that claims to be one and is not.
    vt::reset();
    auto* broken = new QMimeData;
    broken->setData("image/png", QByteArray("not a png"));
    QGuiApplication::clipboard()->setMimeData(broken);
    f->suiButton5Click();
    EXPECT_EQ(vt::shownMessages(), std::vector<std::string>{kNoBitmap});
    EXPECT_TRUE(f->CaptureBitmap.empty());
}

TEST_F(CaptureTest, CopyPutsThePreviewOnTheClipboard) {
    auto f = openForm();
    paste(vcl::toQImage(pattern(30, 20)));
    f->suiButton5Click();
    QGuiApplication::clipboard()->clear();
    f->BitBtn2Click();
    EXPECT_EQ(vt::shownMessages(), std::vector<std::string>{"Image have copied to clipboard!"});
    const QImage copied = QGuiApplication::clipboard()->image();
    ASSERT_EQ(copied.size(), QSize(30, 20));
    EXPECT_EQ(vcl::fromQImage(copied), f->Image1->Bitmap());
}

// The copy is offered as a bitmap and, beside it, as PNG with the preview's alpha.
TEST_F(CaptureTest, CopyOffersPngBesideTheBitmap) {
    auto f = openForm();
    paste(vcl::toQImage(clearAndHalfClear(), true));
    f->suiButton5Click();
    f->BitBtn2Click();
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(mime, nullptr);
    EXPECT_TRUE(mime->hasImage());
    ASSERT_TRUE(mime->hasFormat("image/png")) << mime->formats().join(' ').toStdString();
    const QByteArray png = mime->data("image/png");
    const auto decoded = gs::decodePng(std::span(reinterpret_cast<const uint8_t*>(png.constData()), size_t(png.size())));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, f->Image1->Bitmap());
    EXPECT_EQ(decoded->pixelQuad(5, 6), (gs::RgbQuad{0, 128, 255, 128}));
}

TEST_F(CaptureTest, SaveAsBitmapFile) {
    auto f = openForm();
    paste(vcl::toQImage(pattern(40, 40)));
    f->suiButton5Click();
    f->TrackBar1->setValue(50);  // 10 red rows and columns around the picture

    // The extension becomes .bmp; an existing file is replaced.
    testsupport::writeFile(at("shot.bmp"), {'o', 'l', 'd'});
    vt::answerFileDialog(at("shot.png"));
    f->BitBtn3Click();
    EXPECT_FALSE(fs::exists(at("shot.png")));
    const gs::Bitmap saved = *gs::loadBitmapFile(at("shot.bmp"));
    EXPECT_EQ(saved.pixelFormat(), PixelFormat::pf32bit);
    EXPECT_EQ(saved, f->Image1->Bitmap());
    EXPECT_EQ(saved.pixel(49, 49), gs::clRed);

    // Cancel writes nothing.
    vt::cancelFileDialog();
    f->BitBtn3Click();

    // A save that cannot be done says why and leaves what was there.
    fs::create_directory(at("busy.bmp"));
    vt::answerFileDialog(at("busy"));
    f->BitBtn3Click();
    EXPECT_TRUE(fs::is_directory(at("busy.bmp")));
    ASSERT_EQ(vt::shownErrors().size(), 1u);
    EXPECT_NE(vt::shownErrors()[0].find("busy.bmp"), std::string::npos);
    for (const auto& e : fs::directory_iterator(dir()))
        EXPECT_TRUE(e.path().filename() == "shot.bmp" || e.path().filename() == "busy.bmp" ||
                    e.path().filename() == "ic_temp")
            << "left behind: " << e.path();
}

TEST_F(CaptureTest, PanningClampsAndDoubleClickReturns) {
    auto f = openForm();
    paste(vcl::toQImage(pattern(300, 200)));
    f->suiButton5Click();  // 128 x 128 of it shown

    f->Image1MouseDown(vcl::TMouseButton::mbLeft, 0, 100, 100);
    f->Image1MouseUp(vcl::TMouseButton::mbLeft, 0, 60, 90);
    EXPECT_EQ(capture::CaptureOffsetX, -40);
    EXPECT_EQ(capture::CaptureOffsetY, -10);
    EXPECT_EQ(f->Image1->Bitmap().pixelQuad(0, 0), (gs::RgbQuad{77, 10, 40, 255}));

    // Far to the left: the picture's right edge stops at the preview's left edge.
    f->Image1MouseDown(vcl::TMouseButton::mbLeft, 0, 100, 100);
    f->Image1MouseUp(vcl::TMouseButton::mbLeft, 0, -5000, 5000);
    EXPECT_EQ(capture::CaptureOffsetX, -300);
    EXPECT_EQ(capture::CaptureOffsetY, 128);
    EXPECT_EQ(f->Image1->Bitmap().pixel(0, 0), gs::clRed);

    // A release without a press only redraws.
    f->Image1MouseUp(vcl::TMouseButton::mbLeft, 0, 50, 50);
    EXPECT_EQ(capture::CaptureOffsetX, -300);

    // The double click puts the picture back; the release after it redraws.
    f->Image1DblClick();
    EXPECT_EQ(capture::CaptureOffsetX, 0);
    EXPECT_EQ(f->Image1->Bitmap().pixel(0, 0), gs::clRed) << "not redrawn by the double click itself";
    f->Image1MouseUp(vcl::TMouseButton::mbLeft, 0, 50, 50);
    EXPECT_EQ(f->Image1->Bitmap().pixelQuad(0, 0), (gs::RgbQuad{77, 0, 0, 255}));
}

// The frame follows the pointer on each tick; the release copies the area inside the
// frame of the last tick, not the one under the pointer at the release.
TEST_F(CaptureTest, CaptureTakesTheAreaOfTheLastTick) {
    FakeScreen screen;
    auto f = openForm();
    capture::CaptureOffsetX = 7;
    screen.pointer = {100, 100};
    f->SpeedButton4MouseDown(vcl::TMouseButton::mbLeft, 0, 5, 5);
    EXPECT_TRUE(f->Timer2->Enabled());
    EXPECT_EQ(vcl::screenCursor(), vcl::TCursor::crCross);
    EXPECT_TRUE(f->SpeedButton4->icon().isNull());
    EXPECT_EQ(capture::CrossPoint, QPoint(-1000, -1000));
    f->Timer2Timer();
    EXPECT_EQ(capture::CrossPoint, QPoint(100, 100));
    screen.pointer = {250, 250};
    f->SpeedButton4MouseUp(vcl::TMouseButton::mbLeft, 0, 5, 5);

    ASSERT_EQ(screen.asked.size(), 1u);
    EXPECT_EQ(screen.asked[0], (gs::TRect{76, 76, 124, 124}));
    EXPECT_FALSE(f->Timer2->Enabled());
    EXPECT_EQ(vcl::screenCursor(), vcl::TCursor::crDefault);
    EXPECT_FALSE(f->SpeedButton4->icon().isNull());
    EXPECT_EQ(capture::CaptureOffsetX, 0);
    EXPECT_EQ(f->CaptureBitmap, pattern(48, 48, 76, 76));
    EXPECT_EQ(f->Image1->Bitmap(), pattern(48, 48, 76, 76));

    // At the desktop's edge what no screen shows stays red.
    screen.pointer = {290, 10};
    f->SpeedButton4MouseDown(vcl::TMouseButton::mbLeft, 0, 5, 5);
    f->Timer2Timer();
    f->SpeedButton4MouseUp(vcl::TMouseButton::mbLeft, 0, 5, 5);
    EXPECT_EQ(screen.asked.back(), (gs::TRect{266, -14, 314, 34}));
    EXPECT_EQ(f->CaptureBitmap.pixel(0, 0), gs::clRed);
    EXPECT_EQ(f->CaptureBitmap.pixelQuad(0, 14), (gs::RgbQuad{77, 0, uint8_t(266), 255}));
    EXPECT_EQ(f->CaptureBitmap.pixelQuad(33, 14), (gs::RgbQuad{77, 0, uint8_t(299), 255}));
    EXPECT_EQ(f->CaptureBitmap.pixel(34, 14), gs::clRed);

    // A release before the first tick captures around (-1000, -1000): nothing but red.
    f->SpeedButton4MouseDown(vcl::TMouseButton::mbLeft, 0, 5, 5);
    f->SpeedButton4MouseUp(vcl::TMouseButton::mbLeft, 0, 5, 5);
    EXPECT_EQ(screen.asked.back(), (gs::TRect{-1024, -1024, -976, -976}));
    EXPECT_EQ(f->CaptureBitmap.pixel(24, 24), gs::clRed);
}

TEST_F(CaptureTest, UnreadableScreenIsSaidNotCapturedBlack) {
    FakeScreen screen;
    auto f = openForm();
    paste(vcl::toQImage(pattern(48, 48)));
    f->suiButton5Click();
    screen.readable = false;
    screen.pointer = {100, 100};
    f->SpeedButton4MouseDown(vcl::TMouseButton::mbLeft, 0, 5, 5);
    f->Timer2Timer();
    f->SpeedButton4MouseUp(vcl::TMouseButton::mbLeft, 0, 5, 5);
    EXPECT_EQ(vt::shownMessages(), std::vector<std::string>{capture::kScreenNotReadable});
    EXPECT_EQ(f->CaptureBitmap, pattern(48, 48)) << "the picture before stays";
    EXPECT_FALSE(f->Timer2->Enabled());
}

// Capture Icon: the window opens at 48 x 48 on red; "Ok" hands the preview to Load
// Image, whose editor wizard makes it the current icon; "Cancel" takes nothing.
TEST_F(CaptureTest, CaptureIconHandsThePictureToLoadImage) {
    FakeScreen screen;
    const QPoint home = window->pos();
    int forms = 0;
    vcl::ScopedModalDriver driver([&](vcl::TForm& form) {
        ++forms;
        if (auto* f = dynamic_cast<TForm2*>(&form)) {
            EXPECT_EQ(f->TrackBar1->value(), 48);
            EXPECT_EQ(f->Image1->Bitmap().pixel(0, 0), gs::clRed);
            EXPECT_EQ(window->x(), -1000) << "the main window is away while the capture window is open";
            screen.captureWith(*f);
            f->BitBtn4Click();
            return;
        }
        EXPECT_EQ(window->x(), -1000) << "the wizard opens while the main window is still away";
        finishWizard()(form);
    });
    window->suiButton4Click();
    EXPECT_EQ(forms, 2);
    EXPECT_EQ(capture::Form2, nullptr);
    EXPECT_EQ(window->pos(), home);
    EXPECT_EQ(app::CurrentFile, window->WorkFolder + "eitemp.bmp");
    ASSERT_EQ(window->IconColor.width(), 48);
    ASSERT_EQ(window->IconColor.height(), 48);
    const gs::Bitmap expected = pattern(48, 48, 126, 36);
    for (auto [x, y] : {std::pair{0, 0}, {47, 0}, {20, 30}, {47, 47}})
        EXPECT_EQ(window->IconColor.pixel(x, y), expected.pixel(x, y)) << x << "," << y;
    EXPECT_TRUE(fs::exists(workIcon()));
    // The unit's values outlive the window.
    EXPECT_EQ(capture::CrossPoint, QPoint(150, 60));
    EXPECT_EQ(capture::CaptureWidth, 48);
}

// Capture Icon takes the main window out of the picture. Where the window manager
// answers the move, the window stands off the screen; where it says nothing (it kept
// the window in its place, as a manager that refuses may), the window is hidden
// instead. Either way it comes back where it was.
TEST_F(CaptureTest, CaptureIconTakesTheMainWindowOutOfThePicture) {
    struct SilentWindowManager : QObject {
        bool eventFilter(QObject*, QEvent* e) override { return e->type() == QEvent::Move; }
    };
    window->show();
    QApplication::processEvents();
    const QPoint home = window->pos();
    for (const bool silent : {false, true}) {
        SCOPED_TRACE(silent ? "a window manager that says nothing" : "a window manager that answers");
        SilentWindowManager manager;
        if (silent) window->windowHandle()->installEventFilter(&manager);
        std::optional<QRect> at;
        bool shown = true;
        vcl::ScopedModalDriver driver([&](vcl::TForm& form) {
            at = window->frameGeometry();
            shown = window->isVisible();
            dynamic_cast<TForm2&>(form).BitBtn5Click();
        });
        window->suiButton4Click();
        ASSERT_TRUE(at.has_value());
        EXPECT_EQ(shown, !silent);
        if (silent)
            EXPECT_EQ(at->topLeft(), window->frameGeometry().topLeft()) << "hidden where it stood";
        else
            EXPECT_LT(at->right(), 0) << "left of the screen";
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->pos(), home);
    }
}

// Whatever road a picture takes to the editor wizard, only real transparency gives
// its mask: "Next >>" on the size page leads to the pixel editing page for a picture
// with clear or partly clear pixels, and to the transparency page for an opaque one.
TEST_F(CaptureTest, OnlyRealTransparencySkipsTheTransparencyPage) {
    constexpr const char* kTransparencyPage = "Select Transparent Color";
    constexpr const char* kEditingPage = "Edit Icon";
    giffix::Gif opaqueGif{32, 32, {0x336699, 0xFFFFFF}, {giffix::solidFrame(32, 32, 0)}};
    giffix::Gif clearGif = opaqueGif;
    clearGif.frames[0].transparentIndex = 1;
    for (size_t i = 0; i < clearGif.frames[0].indices.size(); i += 3) clearGif.frames[0].indices[i] = 1;
    testsupport::writeFile(at("opaque.gif"), giffix::encode(opaqueGif));
    testsupport::writeFile(at("clear.gif"), giffix::encode(clearGif));
    gs::Bitmap bmp24 = pattern(40, 40);
    bmp24.setPixelFormat(PixelFormat::pf24bit);
    EXPECT_TRUE(gs::saveBitmapFile(bmp24, at("plain.bmp")));
    const std::string pngWithAlpha = writePngWithAlpha("clear.png");

    enum class Road { Capture, Paste, Load };
    struct Case {
        const char* what;
        Road road;
        std::string file;     // Load: the file; Paste: its form on the clipboard
        QByteArray clipboard;
        const char* page;
    };
    const Case cases[] = {
        {"screen capture", Road::Capture, {}, {}, kTransparencyPage},
        {"24-bit bitmap pasted", Road::Paste, "image/bmp", bytesOf(gs::encodeBitmapFile(bmp24)), kTransparencyPage},
        {"PNG with alpha pasted", Road::Paste, "image/png", bytesOf(gs::encodePng(clearAndHalfClear())), kEditingPage},
        {"opaque GIF", Road::Load, at("opaque.gif"), {}, kTransparencyPage},
        {"GIF with a transparent colour", Road::Load, at("clear.gif"), {}, kEditingPage},
        {"24-bit bitmap", Road::Load, at("plain.bmp"), {}, kTransparencyPage},
        {"PNG with alpha", Road::Load, pngWithAlpha, {}, kEditingPage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        window = std::make_unique<app::TGlyphsmith>();
        FakeScreen screen;
        std::string page;
        bool alphaBoxShown = false;
        vcl::ScopedModalDriver driver([&](vcl::TForm& form) {
            if (auto* f = dynamic_cast<TForm2*>(&form)) {
                if (c.road == Road::Paste) {
                    auto* mime = new QMimeData;
                    mime->setData(QString::fromStdString(c.file), c.clipboard);
                    QGuiApplication::clipboard()->setMimeData(mime);
                    f->suiButton5Click();
                } else {
                    screen.captureWith(*f);
                }
                f->BitBtn4Click();
                return;
            }
            auto& w = dynamic_cast<editor::TIconEditor&>(form);
            alphaBoxShown = !w.cbRemoveTrans->isHidden();
            w.BitBtn1Click();
            page = w.windowTitle().toStdString();
            w.setModalResult(vcl::mrCancel);
        });
        if (c.road == Road::Load) load(c.file); else window->suiButton4Click();
        EXPECT_EQ(page, c.page);
        EXPECT_EQ(alphaBoxShown, c.page == kEditingPage) << "\"Automatic icon identification\" shown";
    }
}

TEST_F(CaptureTest, CancelOrCloseTakesNothing) {
    for (int result : {-1, static_cast<int>(vcl::mrCancel)}) {
        SCOPED_TRACE(result);
        int forms = 0;
        vcl::ScopedModalDriver driver([&](vcl::TForm& form) {
            ++forms;
            auto& f = dynamic_cast<TForm2&>(form);
            paste(vcl::toQImage(pattern(48, 48)));
            f.suiButton5Click();
            if (result == -1) f.BitBtn5Click();  // Cancel; otherwise the window is just closed
        });
        const QPoint home = window->pos();
        window->suiButton4Click();
        EXPECT_EQ(forms, 1) << "no wizard";
        EXPECT_TRUE(window->IconColor.empty());
        EXPECT_FALSE(fs::exists(window->WorkFolder + "eitemp.bmp"));
        EXPECT_EQ(window->pos(), home);
    }
}

}  // namespace
}  // namespace commandstest
