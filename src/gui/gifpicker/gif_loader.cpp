// The GIF frame picker: its controls, loading, pointing and selecting, saving frames,
// and Load Image's GIF step.
#include "gui/gifpicker/gif_loader.h"

#include <exception>
#include <stdexcept>

#include "core/gdi/bitmap_file.h"
#include "core/gifpicker/frame_strip.h"
#include "gui/vcl/application.h"
#include "gui/vcl/message_box.h"
#include "gui/vcl/screen.h"
#include "words/failure_text.h"

namespace gifpicker {

TGifLoader* GifLoader = nullptr;

namespace gp = gs::gifpicker;

TGifLoader::TGifLoader(QWidget* owner) : vcl::TForm(owner) {
    GifLoader = this;
    setObjectName(QStringLiteral("GifLoader"));
    setWindowTitle(QStringLiteral("Select Gif Image"));
    // A fixed border and a title without buttons: "OK" is the way out.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    setClientSize(550, 368, true);
    // Escape closes the picker; as however it closes, the frame selected is taken.
    CloseOnEscape = true;
    createControls();
    centerOnScreen();
}

TGifLoader::~TGifLoader() {
    if (GifLoader == this) GifLoader = nullptr;
}

void TGifLoader::createControls() {
    Label1 = new QLabel(QStringLiteral("Select one image"), this);
    Label1->setGeometry(0, 0, 550, 20);
    Label1->setAlignment(Qt::AlignCenter);

    ScrollBox1 = new FrameStripBox(this);
    ScrollBox1->setGeometry(0, 20, 550, 220);
    ScrollBox1->setFrames(nullptr);
    ScrollBox1->OnMouseMove = [this](vcl::TShiftState s, int x, int y) {
        vcl::guarded([&] { Image1MouseMove(s, x, y); });
    };
    ScrollBox1->OnMouseUp = [this](vcl::TMouseButton b, vcl::TShiftState s, int x, int y) {
        vcl::guarded([&] { Image1MouseUp(b, s, x, y); });
    };

    Label2 = new QLabel(QStringLiteral("Selected frame:"), this);
    Label2->setGeometry(82, 248, 200, 16);
    Image2 = new vcl::TImage(this);
    Image2->setGeometry(82, 266, 385, 68);
    Label3 = new QLabel(this);
    Label3->setGeometry(8, 336, 460, 30);
    Label3->setWordWrap(true);
    Label3->hide();

    BitBtn1 = new vcl::TBitBtn(this, QStringLiteral("OK"), QRect(474, 304, 68, 30));
    BitBtn1->setAutoDefault(false);
    BitBtn1->Margin = (30 - BitBtn1->fontMetrics().height()) / 2;
    connect(BitBtn1, &QPushButton::clicked, this, [this] { setModalResult(vcl::mrOk); });

    LoadGifImage = new QPushButton(QStringLiteral("LoadGif"), this);
    LoadGifImage->hide();
    connect(LoadGifImage, &QPushButton::clicked, this, [this] { vcl::guarded([this] { LoadGifImageClick(); }); });

    PopupMenu2 = new QMenu(this);
    Savecurrentframeasbitmapfile1 = PopupMenu2->addAction(QStringLiteral("Save current frame as  bitmap file."));
    Saveallframesasbitmapfile1 = PopupMenu2->addAction(QStringLiteral("Save all frames as bitmap file."));
    connect(Savecurrentframeasbitmapfile1, &QAction::triggered, this,
            [this] { vcl::guarded([this] { Savecurrentframeasbitmapfile1Click(); }); });
    connect(Saveallframesasbitmapfile1, &QAction::triggered, this,
            [this] { vcl::guarded([this] { Saveallframesasbitmapfile1Click(); }); });

    SaveDialog1 = new vcl::TSaveDialog(this);
    SaveDialog1->Filter = "BMP |*.bmp";
}

gs::Bitmap TGifLoader::frameBitmap(int i) const {
    auto frame = GifPicture.frame(i);
    return frame ? std::move(*frame) : gs::Bitmap();
}

void TGifLoader::LoadGifImageClick() {
    // The picker is not shown yet: the pointer waits where its top-left corner will be.
    vcl::setCursorPos(pos());
    gs::Result<gs::GifFrames> gif = gs::loadGif(GifFileName, Limits);
    if (!gif) throw std::runtime_error("Can not read the GIF picture " + GifFileName);
    GifPicture = std::move(*gif);
    ScrollBox1->setFrames(&GifPicture);
    Image1MouseUp(vcl::TMouseButton::mbLeft, 0, 1, 1);
    Label1->setText(QStringLiteral("Select one frame from the following %1 frames").arg(frameCount()));
    // A picture over the limits shows its first frames, and says so.
    const std::string note = gp::framesShownNote(GifPicture);
    Label3->setText(QString::fromStdString(note));
    Label3->setVisible(!note.empty());
}

void TGifLoader::Image1MouseMove(vcl::TShiftState, int, int Y) {
    const int h = GifPicture.height;
    if (h < 1) return;
    Label1->setText(QStringLiteral("NO. %1     Total frames: %2      Selected frame: %3")
                        .arg(gp::frameAt(Y, h, frameCount()))
                        .arg(frameCount())
                        .arg(SelectedFrame));
}

void TGifLoader::Image1MouseUp(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y) {
    const int h = GifPicture.height;
    if (h > 0 && frameCount() > 0) {
        gs::Canvas& canvas = Image2->Canvas();
        canvas.Brush.Style = gs::BrushStyle::bsSolid;
        canvas.Rectangle(0, 0, Image2->width(), Image2->height());
        SelectedFrame = gp::frameAt(Y, h, frameCount());
        const gs::Bitmap frame = frameBitmap(SelectedFrame);
        const gp::Origin o = gp::centredIn(Image2->width(), Image2->height(), frame.width(), frame.height());
        gp::drawOver(Image2->Bitmap(), o.x, o.y, frame);
        canvas.Brush.Style = gs::BrushStyle::bsClear;
        canvas.Rectangle(0, 0, Image2->width(), Image2->height());
        Image2->Repaint();
        // The header tells the new selection at once, not at the pointer's next move.
        Image1MouseMove(Shift, X, Y);
    }
    if (Button == vcl::TMouseButton::mbRight) PopupMenu2->popup(vcl::cursorPos());
}

bool TGifLoader::saveFrame(int index, const std::string& path) {
    // Replaces the file whole, or leaves it as it was.
    const auto saved = gs::saveBitmapFile(frameBitmap(index), path);
    if (!saved) vcl::showException(words::sentence(saved.failure()));
    return saved.ok();
}

void TGifLoader::Savecurrentframeasbitmapfile1Click() {
    SaveDialog1->Title = "Input file name";
    if (!SaveDialog1->Execute()) return;
    // The name exactly as entered, without an extension of ours.
    if (frameCount() > 0) saveFrame(SelectedFrame, SaveDialog1->FileName);
}

void TGifLoader::Saveallframesasbitmapfile1Click() {
    SaveDialog1->Title = "Input a basic name:";
    if (!SaveDialog1->Execute()) return;
    const std::string base = gp::frameBaseName(SaveDialog1->FileName);
    for (int i = 0; i < frameCount(); ++i)
        if (!saveFrame(i, gp::frameFileName(base, i))) return;
    // Two frames or more are named; frames a limit left out are counted.
    const std::string saved = gp::framesSavedMessage(base, frameCount(), GifPicture);
    if (!saved.empty()) vcl::ShowMessage(saved);
}

bool takeGifFrame(QWidget* owner, const std::string& gifFile, const std::string& bitmapFile) {
    try {
        TGifLoader picker(owner);
        picker.GifFileName = gifFile;
        picker.LoadGifImageClick();
        // Whatever closes the picker, the frame selected then is the one taken.
        if (picker.frameCount() > 1) picker.ShowModal();
        const auto saved = gs::saveBitmapFile(picker.frameBitmap(picker.SelectedFrame), bitmapFile);
        if (!saved) vcl::showException(words::sentence(saved.failure()));
        return saved.ok();
    } catch (const std::exception& e) {
        // A file that is not a readable GIF picture: the person reads why.
        vcl::showException(e.what());
        return false;
    }
}

}  // namespace gifpicker
