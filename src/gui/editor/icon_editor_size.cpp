// The editor wizard's size page (TabSheet1): "Begin", the size controls, the preview,
// panning, the canvas background colour and "Next >>".
#include <QLineEdit>

#include <algorithm>
#include <stdexcept>

#include "core/editor/compose.h"
#include "core/editor/mask.h"
#include "core/editor/size_controls.h"
#include "core/gdi/bitmap_file.h"
#include "core/iconfile/import_export.h"
#include "core/limits.h"
#include "gui/editor/icon_editor.h"
#include "gui/vcl/message_box.h"
#include "words/failure_text.h"

namespace editor {

namespace {

// Height of the bottom control strip. layoutSizePage gives Panel1 whatever is left of the tab's
// height.
constexpr int kSizeBottomHeight = 112;
// The width ruler starts 7 pixels before the preview's left edge. With this length it covers the
// 256-pixel preview plus 7 pixels before it and 10 after it, and the height ruler does the same
// vertically.
constexpr int kTrackLength = 273;
constexpr int kTrackThickness = 24;
// Also the sliders' maximum, so the preview widget never grows past this square.
constexpr int kPreviewSide = 256;

// Told when "Next >>" is pressed with a width or height of 0.
constexpr const char* kZeroSizeMessage = "The icon width and height must be at least 1 pixel.";
// The status bar's words when the size box is typed into and takes nothing: a typed
// text that names no entry of the list, or a key the box does not take.
constexpr const char* kSizeNotListed =
    "\"%1\" is not a size of the Icon Size list; drag Width and Height for other sizes.";
// sizeKeyRefused fills %1 with the refused key.
constexpr const char* kKeyNotTaken =
    "\"%1\" cannot be typed in Icon Size; choose a size from its list or drag Width and Height.";
// The status bar's words when "Next >>" skips the transparency page because the
// picture's alpha channel gave the transparency.
constexpr const char* kTransparencyFromAlpha =
    "Edit icon. The transparency comes from the picture's alpha channel (\"Automatic icon identification\").";

// The box is a child of parent, so Qt's parent ownership frees it. It is placed at r at once
// because the bottom strip has no layout manager.
QCheckBox* makeCheck(QWidget* parent, const QString& caption, const QRect& r, bool checked) {
    auto* c = new QCheckBox(caption, parent);
    c->setGeometry(r);
    c->setChecked(checked);
    return c;
}

}  // namespace

// Builds the widgets only. Panel1's children get their positions in layoutSizePage, and the
// handlers are connected in connectSizePage. Both sliders, both labels and the size box all start
// at 32, so the page is consistent before the first UpdateSizePreview.
void TIconEditor::createSizePage() {
    Panel1 = new QFrame(TabSheet1);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);

    Image1 = new vcl::TImage(Panel1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setCursor(Qt::PointingHandCursor);
    Image1->setGeometry(0, 0, kPreviewSide, kPreviewSide);

    TrackBar1 = new QSlider(Qt::Horizontal, Panel1);
    // The range includes 0, which BitBtn1Click refuses with kZeroSizeMessage.
    TrackBar1->setRange(0, 256);
    TrackBar1->setSingleStep(1);
    TrackBar1->setPageStep(8);
    TrackBar1->setValue(32);
    TrackBar2 = new QSlider(Qt::Vertical, Panel1);
    TrackBar2->setRange(0, 256);
    TrackBar2->setSingleStep(1);
    TrackBar2->setPageStep(8);
    TrackBar2->setInvertedAppearance(true);  // 0 at the top, as a ruler beside the preview
    TrackBar2->setInvertedControls(true);
    TrackBar2->setValue(32);
    Lim1width = new QLabel(QStringLiteral("Width: 32"), Panel1);
    Lim1height = new QLabel(QStringLiteral("Height: 32"), Panel1);

    sizeBottom_ = new QFrame(TabSheet1);
    sizeBottom_->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Label1 = new QLabel(QStringLiteral("Icon Size"), sizeBottom_);
    Label1->setGeometry(12, 8, 120, 16);
    ComboBox1 = new QComboBox(sizeBottom_);
    ComboBox1->setEditable(true);
    // Typed text is never added as a new entry. The textEdited handler maps it onto an existing
    // entry or reports it.
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    for (std::string_view e : gs::kSizeListEntries) ComboBox1->addItem(QString::fromLatin1(e.data(), e.size()));
    ComboBox1->setGeometry(12, 26, 120, 24);
    ComboBox1->setEditText(QStringLiteral("32x32"));
    // Starts checked, so moving either slider moves the other (see TrackBar1Change).
    cbWeqH = makeCheck(sizeBottom_, QStringLiteral("Width=Height"), QRect(12, 58, 120, 20), true);
    cbStretch = makeCheck(sizeBottom_, QStringLiteral("Stretch"), QRect(150, 10, 150, 20), true);
    cbSmooth = makeCheck(sizeBottom_, QStringLiteral("Smoothness"), QRect(150, 34, 150, 20), true);
    cbRemoveTrans =
        makeCheck(sizeBottom_, QStringLiteral("Automatic icon identification"), QRect(150, 58, 200, 20), true);
    // Stays hidden until InitImagesClick finds a 32-bit picture whose alpha gives the mask.
    // cbRemoveTransClick ignores it while hidden.
    cbRemoveTrans->hide();
    Shape2 = new vcl::TImage(sizeBottom_);
    Shape2->setGeometry(150, 84, 24, 18);
    Shape2->setCursor(Qt::PointingHandCursor);
    Label2 = new QLabel(QStringLiteral("Canvas background color"), sizeBottom_);
    Label2->setGeometry(180, 84, 170, 18);
    Label2->setCursor(Qt::PointingHandCursor);
    Label2->installEventFilter(this);
    InitImages = new QPushButton(QStringLiteral("Begin"), sizeBottom_);
    // The button stays hidden. InitImagesClick is also called directly, for example from
    // cbRemoveTransClick.
    InitImages->hide();
    BitBtn1 = new vcl::TBitBtn(sizeBottom_, QStringLiteral("Next >>"), QRect(0, 0, 90, 30));
    // Keeps Next from becoming a default button that Enter in the size box would press.
    BitBtn1->setAutoDefault(false);
    // Runs after Shape2 has its geometry, because the swatch takes Shape2's width and height.
    drawShape2();
}

void TIconEditor::connectSizePage() {
    connect(TrackBar1, &QSlider::valueChanged, this, [this] { TrackBar1Change(); });
    connect(TrackBar2, &QSlider::valueChanged, this, [this] { TrackBar2Change(); });
    // activated fires only when the user chooses an entry, not on setEditText in
    // UpdateSizePreview, so there is no feedback loop.
    connect(ComboBox1, &QComboBox::activated, this, [this] { ComboBox1Change(); });
    // Characters above code 60 (letters, "x") are dropped as they are typed (the key
    // filter in eventFilter); the rest of the text stays as it is, so deleting from
    // "128x1288" leaves "128x128", which selects that entry.
    ComboBox1->installEventFilter(this);
    // The filter is needed on the line edit too, because typed keys go to the embedded QLineEdit
    // rather than the combo box.
    ComboBox1->lineEdit()->installEventFilter(this);
    // textEdited fires on typing only. For example, typed text matching a listed entry selects it,
    // and ComboBox1Change then sets both sliders.
    connect(ComboBox1->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& typed) {
        const int i = gs::sizeListIndex(typed.toStdString());
        if (i >= 0) {
            ComboBox1->setCurrentIndex(i);
            ComboBox1Change();
        } else {
            // The sizes stay as they were. The unmatched text stays in the box until the next
            // UpdateSizePreview rewrites it.
            sizeBoxSays(QString::fromLatin1(kSizeNotListed).arg(typed));
        }
    });
    connect(cbWeqH, &QCheckBox::clicked, this, [this] { cbWeqHClick(); });
    connect(cbStretch, &QCheckBox::clicked, this, [this] { cbStretchClick(); });
    connect(cbSmooth, &QCheckBox::clicked, this, [this] { UpdateSizePreview(); });
    connect(cbRemoveTrans, &QCheckBox::clicked, this, [this] { cbRemoveTransClick(); });
    connect(InitImages, &QPushButton::clicked, this, [this] { InitImagesClick(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    Image1->OnMouseDown = [this](vcl::TMouseButton b, vcl::TShiftState s, int x, int y) { Image1MouseDown(b, s, x, y); };
    Image1->OnMouseUp = [this](vcl::TMouseButton b, vcl::TShiftState s, int x, int y) { Image1MouseUp(b, s, x, y); };
    Image1->OnDblClick = [this] { Image1DblClick(); };
    Shape2->OnMouseDown = [this](vcl::TMouseButton, vcl::TShiftState, int, int) { Shape2MouseDown(); };
    // Single shot, so each start runs VectorPreviewTimer once.
    vectorTimer_.setSingleShot(true);
    connect(&vectorTimer_, &QTimer::timeout, this, [this] { VectorPreviewTimer(); });
}

// Fits the page to TabSheet1's current size. The bottom strip keeps kSizeBottomHeight and Panel1
// takes the rest of the height. For example, a 600×500 tab gives Panel1 600×388. The preview is
// then centred in Panel1 and shifted 29 pixels right and down to leave room for the rulers: left =
// (600−256)/2+29 = 201 and top = (388−256)/2+29 = 95.
void TIconEditor::layoutSizePage() {
    const int pw = TabSheet1->width(), ph = TabSheet1->height();
    Panel1->setGeometry(0, 0, pw, ph - kSizeBottomHeight);
    sizeBottom_->setGeometry(0, ph - kSizeBottomHeight, pw, kSizeBottomHeight);
    // Pins Next to the bottom-right of the strip, 12 pixels from the right and 10 from the bottom.
    BitBtn1->move(pw - BitBtn1->width() - 12, kSizeBottomHeight - BitBtn1->height() - 10);

    // The preview's top-left corner; the track bars lie along its top and left edges
    // as rulers, their thumbs over the edges.
    const int left = (Panel1->width() - kPreviewSide) / 2 + kTrackThickness + 5;
    const int top = (Panel1->height() - kPreviewSide) / 2 + kTrackThickness + 5;
    Image1->move(left, top);
    TrackBar1->setGeometry(left - 7, top - 5 - kTrackThickness, kTrackLength, kTrackThickness);
    TrackBar2->setGeometry(left - 5 - kTrackThickness, top - 7, kTrackThickness, kTrackLength);
    Lim1width->setGeometry(left - 7 + kTrackLength + 4, top - 5 - kTrackThickness, 80, kTrackThickness);
    // Clamped to 0 so the height label does not slide off the panel when the preview sits near the
    // left edge.
    Lim1height->setGeometry(std::max(0, left - 5 - kTrackThickness - 10), top - 7 + kTrackLength + 2, 80, 18);
}

// ---- Begin ----

void TIconEditor::InitImagesClick() {
    // In DirectEdit mode the source already in SourceColor/SourceMask is kept. Only otherwise is
    // it read again from SourcePath.
    if (!DirectEdit) {
        auto source = gs::loadBitmapFile(SourcePath);
        // The wizard does not open on a work bitmap it cannot read; the error box says why.
        if (!source) throw std::runtime_error(words::sentence(source.failure()));
        SourceColor = std::move(*source);
        const bool alphaGivesMask = gs::prepareNewSource(SourceColor, SourceMask, cbRemoveTrans->isChecked());
        // A 32-bit source makes the work image 32-bit so its alpha survives sizing. When the alpha
        // gives the mask, DirectEdit makes Next skip the transparency page, and the option is
        // shown so the user can undo that choice.
        if (SourceColor.pixelFormat() == gs::PixelFormat::pf32bit) {
            WorkColor.setPixelFormat(gs::PixelFormat::pf32bit);
            if (alphaGivesMask) {
                DirectEdit = true;
                cbRemoveTrans->show();
            }
        }
    }
    ComposeSource(CanvasColor);
    // Must come before the slider updates. With Width=Height still checked, a 48×32 source would
    // first set both sliders to 48 and then both to 32.
    if (SourceColor.width() != SourceColor.height()) cbWeqH->setChecked(false);
    // Clamped to the slider maximum, so a 512-pixel-wide source starts at 256. setValue emits
    // nothing when the value is unchanged, hence the explicit UpdateSizePreview at the end.
    TrackBar1->setValue(std::min(SourceColor.width(), TrackBar1->maximum()));
    TrackBar2->setValue(std::min(SourceColor.height(), TrackBar2->maximum()));
    // A new source starts unpanned.
    PanX = 0;
    PanY = 0;
    UpdateSizePreview();
}

// Takes an existing image for re-editing. The color is kept 32-bit or made 24-bit, and the mask is
// made 8-bit. Source and work copies start equal. SourcePath becomes snapshots, which the undo
// code uses as its prefix. DirectEdit keeps InitImagesClick from reading a file and sends Next
// straight to the pixel page.
void TIconEditor::ModifyImage(const gs::Bitmap& color, const gs::Bitmap& mask, const std::string& snapshots) {
    SourcePath = snapshots;
    setActivePage(TabSheet1);
    WorkMask = mask;
    WorkColor = color;
    WorkColor.setPixelFormat(color.pixelFormat() == gs::PixelFormat::pf32bit ? gs::PixelFormat::pf32bit
                                                                              : gs::PixelFormat::pf24bit);
    WorkMask.setPixelFormat(gs::PixelFormat::pf8bit);
    // Runs before the copies into SourceColor/SourceMask, so the source carries the alpha too.
    gs::alphaFromMaskUnlessClear(WorkColor, WorkMask);
    SourceMask = WorkMask;
    SourceColor = WorkColor;
    DirectEdit = true;
}

void TIconEditor::cbRemoveTransClick() {
    if (cbRemoveTrans->isHidden()) return;
    // Clearing DirectEdit forces InitImagesClick to reload the file, so prepareNewSource runs
    // again with the new check state.
    DirectEdit = false;
    InitImagesClick();
}

void TIconEditor::ComposeSource(gs::TColor color) {
    // Writes SourceComposite, the source flattened over the canvas colour, which the preview and
    // buildWorkImages read.
    gs::composeOverColor(SourceColor, SourceMask, color, SourceComposite);
}

// ---- Sizes and the preview ----

// The size box tells in the status bar why what was typed changed nothing; the page's
// own text returns once a size takes effect.
void TIconEditor::sizeBoxSays(const QString& text) {
    setStatusText(text);
    // The flag makes the next UpdateSizePreview restore the page's own text exactly once.
    sizeBoxSaid_ = true;
}

void TIconEditor::sizeKeyRefused(QChar key) { sizeBoxSays(QString::fromLatin1(kKeyNotTaken).arg(key)); }

void TIconEditor::UpdateSizePreview() {
    // Sliders are the truth. The size box, labels, preview size, swatch and composite are all
    // rebuilt from them here.
    if (sizeBoxSaid_) {
        sizeBoxSaid_ = false;
        // Only on the size page, so this does not overwrite another page's status text.
        if (ActivePage() == TabSheet1) setStatusText(QStringLiteral("Adjust Icon Size"));
    }
    const int W = TrackBar1->value(), H = TrackBar2->value();
    // setEditText emits neither activated nor textEdited, so this cannot re-enter ComboBox1Change.
    ComboBox1->setEditText(QString::fromStdString(gs::sizeText(W, H)));
    Lim1width->setText(QStringLiteral("Width: %1").arg(W));
    Lim1height->setText(QStringLiteral("Height: %1").arg(H));
    Image1->resize(W, H);  // grows right and down from its top-left corner
    drawShape2();
    // Recomposed each time because either colour dialog may have changed CanvasColor.
    ComposeSource(CanvasColor);
    gs::SizeSettings s;
    s.width = W;
    s.height = H;
    s.stretch = cbStretch->isChecked();
    s.smooth = cbSmooth->isChecked();
    s.panX = PanX;
    s.panY = PanY;
    Image1->setBitmap(gs::sizePreview(SourceComposite, s, CanvasColor));
    vectorPreviewLater();
}

void TIconEditor::TrackBar1Change() {
    // For example, with Width=Height on, moving TrackBar1 from 32 to 48 sets TrackBar2 to 48.
    // TrackBar2Change then sees equal values and updates the preview once.
    if (cbWeqH->isChecked() && TrackBar2->value() != TrackBar1->value()) {
        TrackBar2->setValue(TrackBar1->value());  // its own change updates the preview
        return;
    }
    UpdateSizePreview();
}

void TIconEditor::TrackBar2Change() {
    if (cbWeqH->isChecked() && TrackBar1->value() != TrackBar2->value()) {
        TrackBar1->setValue(TrackBar2->value());
        return;
    }
    UpdateSizePreview();
}

void TIconEditor::ComboBox1Change() {
    const int i = ComboBox1->currentIndex();
    // currentIndex is −1 when nothing is chosen, and the list may be longer than kSizeListSides;
    // both cases are ignored.
    if (i < 0 || i >= static_cast<int>(std::size(gs::kSizeListSides))) return;
    const int side = gs::kSizeListSides[i];
    // Setting equal sides one after the other satisfies Width=Height either way. The final call
    // covers the case where both sliders already held side and neither emitted a change.
    TrackBar2->setValue(side);
    TrackBar1->setValue(side);
    UpdateSizePreview();
}

void TIconEditor::cbWeqHClick() {
    // Copying an equal value emits nothing, so the preview is refreshed explicitly.
    if (cbWeqH->isChecked()) TrackBar2->setValue(TrackBar1->value());
    UpdateSizePreview();
}

void TIconEditor::cbStretchClick() {
    // Smoothing only applies when stretching, so it is disabled otherwise.
    cbSmooth->setEnabled(cbStretch->isChecked());
    UpdateSizePreview();
}

// ---- Placement of an unstretched picture ----

void TIconEditor::Image1MouseDown(vcl::TMouseButton Button, vcl::TShiftState, int X, int Y) {
    if (Button == vcl::TMouseButton::mbLeft) dragStart_ = QPoint(X, Y);
}

void TIconEditor::Image1MouseUp(vcl::TMouseButton Button, vcl::TShiftState, int X, int Y) {
    // Panning only applies to an unstretched picture. The offset is the drag from press to release
    // in preview pixels; for example, (10,10) to (30,5) passes 20 and −5.
    if (Button != vcl::TMouseButton::mbLeft || cbStretch->isChecked()) return;
    const gs::PanOffsets pan =
        gs::panAfterDrag({PanX, PanY}, X - dragStart_.x(), Y - dragStart_.y(), SourceColor.width(),
                         SourceColor.height(), TrackBar1->value(), TrackBar2->value());
    PanX = pan.x;
    PanY = pan.y;
    UpdateSizePreview();
}

// ---- Canvas background colour ----

void TIconEditor::drawShape2() {
    gs::Bitmap swatch(Shape2->width(), Shape2->height(), gs::PixelFormat::pf24bit);
    swatch.fill(CanvasColor);
    gs::Canvas c(swatch);
    // A clear brush makes Rectangle draw only the black border over the fill.
    c.Brush.Style = gs::BrushStyle::bsClear;
    c.Pen.Color = gs::clBlack;
    c.Rectangle(0, 0, swatch.width(), swatch.height());
    Shape2->setBitmap(swatch);
}

void TIconEditor::Image1DblClick() {
    ColorDialog1->Color = CanvasColor;
    // Cancel keeps the old colour. The preview is refreshed either way.
    if (ColorDialog1->Execute()) CanvasColor = ColorDialog1->Color;
    UpdateSizePreview();
}

void TIconEditor::Shape2MouseDown() {
    // The dialog starts at the picture's top-left pixel, or at the canvas colour when there is no
    // picture.
    const gs::TColor topLeft = SourceColor.empty() ? CanvasColor : SourceColor.pixel(0, 0);
    ColorDialog1->Color = topLeft;
    if (ColorDialog1->Execute()) CanvasColor = ColorDialog1->Color;
    UpdateSizePreview();
}

// ---- "Next >>" ----

void TIconEditor::BitBtn1Click() {
    const int W = TrackBar1->value(), H = TrackBar2->value();
    // The sliders allow 0; a size of 0 is refused here and the page stays.
    if (W < 1 || H < 1) {
        vcl::ShowMessage(kZeroSizeMessage);
        return;
    }
    gs::SizeSettings s;
    s.width = W;
    s.height = H;
    s.stretch = cbStretch->isChecked();
    s.smooth = cbSmooth->isChecked();
    s.panX = PanX;
    s.panY = PanY;
    // A picture drawn from an SVG is drawn anew at this size (icon_editor_vector.cpp).
    gs::Bitmap vectorColor, vectorMask, vectorComposite;
    // When this returns false, the raster source and its composite are sized instead.
    const bool fromVector = vectorSource(W, H, vectorColor, vectorMask, vectorComposite);
    // A false result leaves the wizard on this page.
    if (!gs::buildWorkImages(fromVector ? vectorColor : SourceColor, fromVector ? vectorMask : SourceMask,
                             fromVector ? vectorComposite : SourceComposite, s, WorkColor, WorkMask))
        return;

    if (DirectEdit) {
        // Lets the pixel page return here instead of to the transparency page.
        EditReturnPage = TabSheet1;
        // Redraws the edit view before the page is shown.
        RedrawEditView(Zoom);
        setActivePage(TabSheet4);
        // Where the transparency page went: the picture's own alpha gave the mask.
        if (!cbRemoveTrans->isHidden() && cbRemoveTrans->isChecked())
            setStatusText(QString::fromLatin1(kTransparencyFromAlpha));
        return;
    }
    // The transparency page works from a copy of the sized picture.
    Image2->setBitmap(WorkColor);
    // Centred in Panel2; for example, a 32-pixel square sits at (265−32)/2 = 116.
    Image2->resize(W, H);
    Image2->move((Panel2->width() - W) / 2, (Panel2->height() - H) / 2);
    // A fresh W×H region mask, all 0, replaces any region left from an earlier size.
    TransRegion = gs::newMask(W, H, 0);
    // Builds the result view before the page switch, so the transparency page opens already drawn.
    ApplyTransparency();
    setActivePage(TabSheet2);
}

}  // namespace editor
