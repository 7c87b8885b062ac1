// The screen capture window: its controls, the preview, the capture from the screen,
// panning, and the clipboard and file commands.
#include "gui/capture/select_area.h"

#include <QClipboard>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <exception>
#include <optional>
#include <span>
#include <vector>

#include "core/capture/capture_rules.h"
#include "core/gdi/bitmap_file.h"
#include "core/pictures/png_codec.h"
#include "gui/capture/capture_frame.h"
#include "gui/capture/desktop_portal.h"
#include "gui/capture/screen_grab.h"
#include "gui/capture/still_screen.h"
#include "gui/vcl/application.h"
#include "gui/vcl/fit_text.h"
#include "gui/vcl/image_convert.h"
#include "gui/vcl/message_box.h"
#include "gui/vcl/screen.h"
#include "gui/vcl/screen_cursor.h"
#include "words/failure_text.h"

namespace capture {

TForm2* Form2 = nullptr;
int32_t CaptureWidth = 32, CaptureHeight = 32;
int32_t CaptureOffsetX = 0, CaptureOffsetY = 0;
int32_t PanStartX = 0, PanStartY = 0;
bool Panning = false;
QPoint CrossPoint(0, 0);

namespace {

namespace cap = gs::capture;

constexpr const char* kNoBitmap = "There is no bitmap image in clipboard.";
constexpr int kPresets[] = {16, 32, 48, 64, 128, 256};

// The cross the user drags: a thin cross-hair in a ring, on a clear background.
QImage makeCrossPicture() {
    QImage img(32, 32, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1.5));
    p.drawEllipse(QRectF(6.5, 6.5, 19, 19));
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(16, 1, 16, 13);
    p.drawLine(16, 19, 16, 31);
    p.drawLine(1, 16, 13, 16);
    p.drawLine(19, 16, 31, 16);
    p.setPen(QPen(Qt::red, 1));
    p.drawPoint(16, 16);
    return img;
}

// The clipboard's picture formats: Qt's own image, and any "image/..." format (PNG,
// BMP as the desktop offers a bitmap, JPEG...).
bool offersPicture(const QMimeData& mime) {
    if (mime.hasImage()) return true;
    const QStringList formats = mime.formats();
    return std::any_of(formats.begin(), formats.end(), [](const QString& f) { return f.startsWith("image/"); });
}

// The clipboard's picture from the best form it is offered in: PNG first, read by the
// program's own PNG reader (an alpha channel or a transparent colour comes as 32 bits
// with alpha); then an image with alpha (Qt's own image or another format Qt reads);
// then one without, a bitmap. A picture without alpha is 24-bit. Empty when no form
// gives a picture.
gs::Bitmap pictureOf(const QMimeData& mime) {
    if (mime.hasFormat(QStringLiteral("image/png"))) {
        const QByteArray data = mime.data(QStringLiteral("image/png"));
        gs::PngInfo info;
        if (gs::Result<gs::Bitmap> png = gs::decodePng(
                std::span(reinterpret_cast<const uint8_t*>(data.constData()), static_cast<size_t>(data.size())), &info)) {
            if (!info.hasAlpha()) png->setPixelFormat(gs::PixelFormat::pf24bit);
            return std::move(*png);
        }
    }
    QImage withoutAlpha;
    const auto consider = [&](const QImage& image) {
        if (image.isNull()) return false;
        if (image.hasAlphaChannel()) return true;
        if (withoutAlpha.isNull()) withoutAlpha = image;
        return false;
    };
    if (mime.hasImage()) {
        const QImage image = qvariant_cast<QImage>(mime.imageData());
        if (consider(image)) return vcl::fromQImage(image, gs::PixelFormat::pf32bit);
    }
    for (const QString& f : mime.formats()) {
        if (!f.startsWith("image/") || f == QStringLiteral("image/png")) continue;
        const QImage image = QImage::fromData(mime.data(f));
        if (consider(image)) return vcl::fromQImage(image, gs::PixelFormat::pf32bit);
    }
    if (withoutAlpha.isNull()) return {};
    return vcl::fromQImage(withoutAlpha, gs::PixelFormat::pf24bit);
}

vcl::TBitBtn* button(QWidget* parent, const char* caption, const QRect& bounds) {
    auto* b = new vcl::TBitBtn(parent, QString::fromLatin1(caption), bounds);
    b->setAutoDefault(false);
    b->Margin = (bounds.height() - b->fontMetrics().height()) / 2;
    return b;
}

QLabel* label(QWidget* parent, const char* text, const QRect& bounds) {
    auto* l = new QLabel(QString::fromLatin1(text), parent);
    l->setGeometry(bounds);
    return l;
}

}  // namespace

TForm2::TForm2(QWidget* owner) : vcl::TForm(owner) {
    Form2 = this;
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Capture picture from screen"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setClientSize(492, 346, true);
    CloseOnEscape = true;  // as the close button: no picture is taken
    crossPicture_ = makeCrossPicture();
    createControls();
    connectHandlers();
    centerOnScreen();
}

TForm2::~TForm2() {
    FormDestroy();
    if (Form2 == this) Form2 = nullptr;
}

void TForm2::createControls() {
    Image1 = new vcl::TImage(this);
    Image1->setGeometry(32, 32, 256, 256);
    Image1->setCursor(Qt::SizeAllCursor);

    TrackBar1 = new QSlider(Qt::Horizontal, this);
    TrackBar1->setGeometry(28, 4, 264, 24);
    TrackBar2 = new QSlider(Qt::Vertical, this);
    TrackBar2->setGeometry(4, 28, 24, 264);
    TrackBar2->setInvertedAppearance(true);  // 0 at the top, as the preview grows downward
    for (QSlider* t : {TrackBar1, TrackBar2}) {
        t->setRange(0, cap::kPreviewSide);
        t->setTickPosition(QSlider::NoTicks);
        t->setPageStep(16);
        // The first positions come from the command that opens the window.
        t->setValue(0);
    }
    Label3 = label(this, "Width", QRect(294, 8, 40, 16));
    Label4 = label(this, "Height", QRect(2, 296, 40, 16));

    ComboBox1 = new QComboBox(this);
    ComboBox1->setGeometry(340, 32, 144, 24);
    ComboBox1->setEditable(true);
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->addItems({"16 x 16", "32 x 32", "48 x 48", "64 x 64", "128 x 128", "256 x 256"});
    ComboBox1->setEditText(QString());
    CheckBox2 = new QCheckBox(QStringLiteral("Width=Height"), this);
    CheckBox2->setGeometry(340, 62, 144, 20);
    CheckBox2->setChecked(true);

    Label1 = label(this, "Drag the following cross  to  capture screen area", QRect(340, 88, 144, 40));
    Label1->setWordWrap(true);
    vcl::growToWrappedText(Label1);
    SpeedButton4 = new QToolButton(this);
    SpeedButton4->setGeometry(386, 132, 48, 48);
    SpeedButton4->setAutoRaise(true);
    SpeedButton4->setCheckable(true);
    SpeedButton4->setChecked(true);  // the pressed look
    SpeedButton4->setIconSize(crossPicture_.size());
    SpeedButton4->setIcon(QPixmap::fromImage(crossPicture_));
    SpeedButton4->setCursor(Qt::CrossCursor);
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setIcon(QPixmap::fromImage(crossPicture_));
    SpeedButton1->hide();

    suiButton5 = button(this, "Load from clipboard", QRect(340, 192, 144, 28));
    BitBtn2 = button(this, "Copy to clipboard", QRect(340, 224, 144, 28));
    BitBtn3 = button(this, "Save as bitmap file", QRect(340, 256, 144, 28));
    BitBtn4 = button(this, "Ok", QRect(340, 308, 68, 30));
    BitBtn5 = button(this, "Cancel", QRect(416, 308, 68, 30));

    Timer2 = new vcl::TTimer(this, 100, false);
    SaveDialog1 = new vcl::TSaveDialog(this);
    SaveDialog1->Filter = "Bitmap|*.bmp";
}

void TForm2::connectHandlers() {
    const auto on = [this](auto* sender, auto signal, void (TForm2::*handler)()) {
        connect(sender, signal, this, [this, handler] { vcl::guarded([&] { (this->*handler)(); }); });
    };
    on(TrackBar1, &QSlider::valueChanged, &TForm2::sTrackBar1Change);
    on(TrackBar2, &QSlider::valueChanged, &TForm2::TrackBar2Change);
    on(ComboBox1, &QComboBox::activated, &TForm2::ComboBox1Change);
    on(suiButton5, &QPushButton::clicked, &TForm2::suiButton5Click);
    on(BitBtn2, &QPushButton::clicked, &TForm2::BitBtn2Click);
    on(BitBtn3, &QPushButton::clicked, &TForm2::BitBtn3Click);
    on(BitBtn4, &QPushButton::clicked, &TForm2::BitBtn4Click);
    on(BitBtn5, &QPushButton::clicked, &TForm2::BitBtn5Click);
    on(SpeedButton1, &QToolButton::clicked, &TForm2::SpeedButton1Click);
    Timer2->OnTimer = [this] { vcl::guarded([this] { Timer2Timer(); }); };
    Image1->OnMouseDown = [this](vcl::TMouseButton b, vcl::TShiftState s, int x, int y) {
        vcl::guarded([&] { Image1MouseDown(b, s, x, y); });
    };
    Image1->OnMouseUp = [this](vcl::TMouseButton b, vcl::TShiftState s, int x, int y) {
        vcl::guarded([&] { Image1MouseUp(b, s, x, y); });
    };
    Image1->OnDblClick = [this] { Image1DblClick(); };
    SpeedButton4->installEventFilter(this);
}

bool TForm2::eventFilter(QObject* watched, QEvent* e) {
    // The moves of the button held since the press on the cross may keep coming here
    // while the frame moves on the still picture.
    if (watched == SpeedButton4 && e->type() == QEvent::MouseMove && still_)
        still_->pointerAt(static_cast<QMouseEvent*>(e)->globalPosition().toPoint());
    if (watched == SpeedButton4 &&
        (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonRelease ||
         e->type() == QEvent::MouseButtonDblClick)) {
        auto* m = static_cast<QMouseEvent*>(e);
        const QPoint pos = m->position().toPoint();
        const vcl::TMouseButton button = vcl::mouseButtonOf(m->button());
        const vcl::TShiftState shift = vcl::shiftStateOf(m->modifiers(), m->buttons());
        if (e->type() == QEvent::MouseButtonRelease) {
            vcl::guarded([&] { SpeedButton4MouseUp(button, shift, pos.x(), pos.y()); });
        } else if (!capturing_) {
            vcl::guarded([&] { SpeedButton4MouseDown(button, shift, pos.x(), pos.y()); });
        }
        return true;  // the button keeps its pressed look; it is never clicked
    }
    return vcl::TForm::eventFilter(watched, e);
}

int TForm2::ShowModal() {
    for (;;) {
        const int result = vcl::TForm::ShowModal();
        if (!outOfSight_) return result;
        // Hiding the window for a capture ended its modal loop. The capture goes on;
        // once it has ended the window is shown modally again.
        if (capturing_) {
            QEventLoop wait;
            waitLoop_ = &wait;
            wait.exec();
            waitLoop_ = nullptr;
        }
        outOfSight_ = false;
    }
}

void TForm2::hideForCapture() {
    if (!isVisible()) return;
    // While the frame cannot hold the pointer, the window stays: hidden, it would miss
    // the release of the button.
    if (!frame_ || !frame_->holdsPointer()) return;
    outOfSight_ = true;
    modalAway_ = isModal();
    hide();
}

void TForm2::showAfterCapture() {
    if (!outOfSight_) return;
    if (!modalAway_) {
        outOfSight_ = false;
        show();
    } else if (waitLoop_) {
        waitLoop_->quit();
    }
    // Otherwise the modal loop the hiding ended has not returned yet: ShowModal shows
    // the window again as soon as it has.
}

void TForm2::endCapture() {
    capturing_ = false;
    vcl::setScreenCursor(vcl::TCursor::crDefault);
    SpeedButton4->setIcon(SpeedButton1->icon());
    Timer2->setEnabled(false);
}

// ---- the preview ----

void TForm2::SpeedButton1Click() {
    const int w = TrackBar1->value(), h = TrackBar2->value();
    CaptureWidth = w;
    CaptureHeight = h;
    Image1->resize(w, h);
    const gs::TColor background = Image1->Canvas().Brush.Color;
    Image1->setBitmap(cap::previewPicture(CaptureBitmap, w, h, {CaptureOffsetX, CaptureOffsetY}, background));
    Image1->Repaint();
    Label3->setText(QString::number(w));
    Label4->setText(QString::number(h));
    ComboBox1->setEditText(QStringLiteral("%1x%2").arg(w).arg(h));
}

void TForm2::sTrackBar1Change() {
    if (CheckBox2->isChecked()) TrackBar2->setValue(TrackBar1->value());
    SpeedButton1Click();
}

void TForm2::TrackBar2Change() {
    if (CheckBox2->isChecked()) TrackBar1->setValue(TrackBar2->value());
    SpeedButton1Click();
}

void TForm2::ComboBox1Change() {
    // Only a chosen item counts; typed text does nothing.
    const int i = ComboBox1->findText(ComboBox1->currentText(), Qt::MatchExactly);
    if (i < 0 || i >= static_cast<int>(std::size(kPresets))) return;
    TrackBar2->setValue(kPresets[i]);
    TrackBar1->setValue(kPresets[i]);
}

// ---- capturing from the screen ----

void TForm2::SpeedButton4MouseDown(vcl::TMouseButton, vcl::TShiftState, int, int) {
    // Not while the look at the screenshot service, as the window showed, is under way.
    if (capturing_ || !SpeedButton4->isEnabled() || (serviceAsked_ && !serviceLooked_)) return;
    capturing_ = true;
    CrossPoint = QPoint(-1000, -1000);
    vcl::setScreenCursor(vcl::TCursor::crCross);
    SpeedButton4->setIcon(QIcon());
    if (screenAccess() == ScreenAccess::Portal) {
        if (startStillCapture()) Timer2->setEnabled(true);
        return;
    }
    if (!frame_) {
        frame_ = std::make_unique<CaptureFrame>();
        frame_->OnRelease = [this](vcl::TMouseButton b, vcl::TShiftState s, int x, int y) {
            const QPoint local = SpeedButton4->mapFromGlobal(QPoint(x, y));
            vcl::guarded([&] { SpeedButton4MouseUp(b, s, local.x(), local.y()); });
        };
    }
    // Until the first tick the frame stands where no screen is.
    frame_->showAt(cap::captureFrame(CrossPoint.x(), CrossPoint.y(), CaptureWidth, CaptureHeight));
    frame_->holdPointer();
    hideForCapture();
    Timer2->setEnabled(true);
}

void TForm2::Timer2Timer() {
    if (still_) {
        // On the still picture the pointer is known once it has been over it.
        const QPoint p = still_->pointer().value_or(CrossPoint);
        still_->showFrame(cap::captureFrame(p.x(), p.y(), CaptureWidth, CaptureHeight));
        CrossPoint = p;
        return;
    }
    const QPoint p = vcl::cursorPos();
    if (frame_) frame_->showAt(cap::captureFrame(p.x(), p.y(), CaptureWidth, CaptureHeight));
    CrossPoint = p;
}

void TForm2::SpeedButton4MouseUp(vcl::TMouseButton, vcl::TShiftState, int, int) {
    if (!capturing_) return;
    CaptureOffsetX = CaptureOffsetY = 0;
    endCapture();
    if (frame_) {
        frame_->releasePointer();
        frame_->hide();
    }
    // The area inside the frame of the last tick, not the one under the pointer now.
    const gs::TRect area = cap::captureArea(CrossPoint.x(), CrossPoint.y(), CaptureWidth, CaptureHeight);
    std::optional<gs::Bitmap> shot;
    if (still_) {
        shot = cap::composeCapture(area, std::span(&stillPiece_, 1));
        closeStill();
    } else {
        shot = grabDesktopArea(area);
    }
    if (shot) CaptureBitmap = std::move(*shot);
    SpeedButton1Click();
    showAfterCapture();
    if (!shot) vcl::ShowMessage(kScreenNotReadable);
}

// ---- panning ----

void TForm2::Image1MouseDown(vcl::TMouseButton, vcl::TShiftState, int X, int Y) {
    Panning = true;
    PanStartX = X;
    PanStartY = Y;
}

void TForm2::Image1MouseUp(vcl::TMouseButton, vcl::TShiftState, int X, int Y) {
    if (Panning) {
        const cap::Offset o = cap::panBy({CaptureOffsetX, CaptureOffsetY}, X - PanStartX, Y - PanStartY,
                                         CaptureBitmap.width(), CaptureBitmap.height(), Image1->width(),
                                         Image1->height());
        CaptureOffsetX = o.x;
        CaptureOffsetY = o.y;
    }
    Panning = false;
    SpeedButton1Click();
}

void TForm2::Image1DblClick() { CaptureOffsetX = CaptureOffsetY = 0; }

// ---- clipboard and file ----

void TForm2::suiButton5Click() {
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    if (!mime || !offersPicture(*mime)) {
        vcl::ShowMessage(kNoBitmap);
        return;
    }
    try {
        // A picture with alpha keeps it; any other is opaque.
        const gs::Bitmap picture = pictureOf(*mime);
        if (picture.empty()) throw std::runtime_error(kNoBitmap);
        CaptureOffsetX = CaptureOffsetY = 0;
        const cap::PastedSize size = cap::sizeForPastedPicture(picture.width(), picture.height());
        if (size.uncheckSquare) CheckBox2->setChecked(false);
        TrackBar1->setValue(size.width);
        TrackBar2->setValue(size.height);
        CaptureBitmap = cap::previewPicture(picture, picture.width(), picture.height(), {}, gs::clRed);
        SpeedButton1Click();
    } catch (const std::exception&) {
        vcl::ShowMessage(kNoBitmap);
    }
}

void TForm2::BitBtn2Click() {
    const gs::Bitmap copy = Image1->Bitmap();
    // A bitmap, and beside it PNG, which programs read with its transparency.
    auto* mime = new QMimeData;
    mime->setImageData(vcl::toQImage(copy, true));
    if (!copy.empty()) {
        const std::vector<uint8_t> png = gs::encodePng(copy);
        mime->setData(QStringLiteral("image/png"),
                      QByteArray(reinterpret_cast<const char*>(png.data()), static_cast<qsizetype>(png.size())));
    }
    QGuiApplication::clipboard()->setMimeData(mime);
    vcl::ShowMessage("Image have copied to clipboard!");
}

void TForm2::BitBtn3Click() {
    if (!SaveDialog1->Execute()) return;
    gs::Bitmap picture = Image1->Bitmap();
    picture.setSize(Image1->width(), Image1->height());
    picture.setPixelFormat(gs::PixelFormat::pf32bit);
    // Replaces the file whole or leaves it as it was.
    if (const auto saved = gs::saveBitmapFile(picture, cap::bitmapFileName(SaveDialog1->FileName)); !saved)
        vcl::showException(words::sentence(saved.failure()));
}

void TForm2::BitBtn4Click() { setModalResult(vcl::mrOk); }

void TForm2::BitBtn5Click() { setModalResult(-1); }

void TForm2::FormDestroy() {
    Timer2->setEnabled(false);
    if (frame_) {
        frame_->releasePointer();
        frame_.reset();
    }
    still_.reset();
    if (capturing_) vcl::setScreenCursor(vcl::TCursor::crDefault);
    capturing_ = false;
    CaptureBitmap = gs::Bitmap();
}

}  // namespace capture
