// The editor wizard's colour depth page (TabSheet3): the depth list, flattening of
// partial transparency, the palette view and its editing, the preview and "Finish".
#include "core/editor/depth.h"
#include <QFontDatabase>

#include "core/editor/palette.h"
#include "gui/editor/icon_editor.h"
#include "gui/vcl/fit_text.h"

namespace editor {

namespace {

// The controls strip is 96 pixels high, and Panel3 takes the height above it.
constexpr int kDepthBottomHeight = 96;
// The preview is a 256-pixel square, centred in Panel3.
constexpr int kPreviewSide = 256;

// An item's index selects its bit depth from gs::kDepthItemBits; depthBits accepts only indices 0
// to 5.
const char* const kDepthItems[] = {"1 bit  ( 2    colors)", "4 bits ( 16   colors)", "8 bits ( 256  colors)",
                                   "16bits ( True colors)", "24bits ( True colors)", "32bits ( True colors)"};
const char* const kPaletteItems[] = {"Optimized", "Custome", "Default", "WebSafe216", "Gray", "Windows16"};

}  // namespace

void TIconEditor::createDepthPage() {
    Panel3 = new QFrame(TabSheet3);
    Panel3->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Image6 = new vcl::TImage(Panel3);
    Image6->setObjectName(QStringLiteral("Image6"));
    Image6->resize(kPreviewSide, kPreviewSide);
    imP = new vcl::TImage(Panel3);
    imP->setObjectName(QStringLiteral("imP"));
    imP->resize(gs::kPaletteViewWidth, gs::kPaletteViewHeight);
    gs::Bitmap view(gs::kPaletteViewWidth, gs::kPaletteViewHeight, gs::PixelFormat::pf24bit);
    view.fill(gs::clWhite);
    imP->setBitmap(view);
    imP->setCursor(Qt::PointingHandCursor);
    imP->hide();
    LabelPalette = new QLabel(QStringLiteral("Palette"), Panel3);
    LabelPalette->hide();
    palSelect = new QComboBox(Panel3);
    for (const char* item : kPaletteItems) palSelect->addItem(QString::fromLatin1(item));
    // No palette is selected at first; its index (-1 included) goes to gs::paletteKindOfItem.
    palSelect->setCurrentIndex(-1);
    palSelect->resize(gs::kPaletteViewWidth, 24);
    palSelect->hide();

    depthBottom_ = new QFrame(TabSheet3);
    labelColorBits_ = new QLabel(QStringLiteral("Color bits"), depthBottom_);
    labelColorBits_->setGeometry(12, 8, 160, 16);
    ComboBox2 = new QComboBox(depthBottom_);
    // The items are spaced as columns ("1 bit  ( 2    colors)" over "16bits ( True
    // colors)"): a font of fixed pitch lines them up.
    QFont columns = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // The fixed-pitch font takes the dialog font's pixel size, so the list matches the surrounding
    // text.
    columns.setPixelSize(QFontInfo(font()).pixelSize());
    ComboBox2->setFont(columns);
    for (const char* item : kDepthItems) ComboBox2->addItem(QString::fromLatin1(item));
    ComboBox2->setGeometry(12, 26, 170, 24);
    vcl::growToText(ComboBox2);
    cbPalette = new QCheckBox(QStringLiteral("Adjust Palette"), depthBottom_);
    cbPalette->setGeometry(12, 60, 170, 20);
    cbRemovealpha = new QCheckBox(QStringLiteral("Remove partial transparency "), depthBottom_);
    cbRemovealpha->setGeometry(200, 8, 220, 20);
    cbRemovealpha->setChecked(true);
    // The slider's value is passed as the opacity setting to both the preview and Finish. It
    // starts at 255 with "Remove partial transparency" checked.
    TBAlpha = new QSlider(Qt::Horizontal, depthBottom_);
    TBAlpha->setRange(-1, 255);
    TBAlpha->setValue(255);
    TBAlpha->setToolTip(QStringLiteral("Opacity"));
    TBAlpha->setGeometry(200, 32, 200, 24);
    BitBtn5 = new vcl::TBitBtn(depthBottom_, QStringLiteral("<< Prev"), QRect(0, 0, 80, 30));
    BitBtn3 = new vcl::TBitBtn(depthBottom_, QStringLiteral("Finish"), QRect(0, 0, 80, 30));
    // With auto-default off, a focused button does not become the dialog's default for Enter.
    BitBtn5->setAutoDefault(false);
    BitBtn3->setAutoDefault(false);
}

void TIconEditor::connectDepthPage() {
    connect(ComboBox2, &QComboBox::currentIndexChanged, this, [this] { ComboBox2Change(); });
    connect(cbRemovealpha, &QCheckBox::clicked, this, [this] { cbRemovealphaClick(); });
    connect(TBAlpha, &QSlider::valueChanged, this, [this] { TBAlphaChange(); });
    connect(cbPalette, &QCheckBox::clicked, this, [this] { cbPaletteClick(); });
    // activated fires only on the user's picks, not on the setCurrentIndex calls made in code.
    connect(palSelect, &QComboBox::activated, this, [this] { palSelectChange(); });
    imP->OnMouseUp = [this](vcl::TMouseButton b, vcl::TShiftState s, int x, int y) { imPMouseUp(b, s, x, y); };
    connect(BitBtn5, &QPushButton::clicked, this, [this] { BitBtn5Click(); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
}

void TIconEditor::layoutDepthPage() {
    const int pw = TabSheet3->width(), ph = TabSheet3->height();
    Panel3->setGeometry(0, 0, pw, ph - kDepthBottomHeight);
    depthBottom_->setGeometry(0, ph - kDepthBottomHeight, pw, kDepthBottomHeight);
    // Finish sits 8 pixels from the strip's right and bottom edges, and Prev sits 6 pixels to its
    // left.
    BitBtn3->move(pw - BitBtn3->width() - 8, kDepthBottomHeight - BitBtn3->height() - 8);
    BitBtn5->move(BitBtn3->x() - BitBtn5->width() - 6, BitBtn3->y());

    // For example, a Panel3 600 pixels wide gives left = 172. The palette view goes 10 pixels left
    // of the preview, the list 4 pixels above the view, and the label 4 pixels above the list.
    const int left = (Panel3->width() - kPreviewSide) / 2;
    const int top = (Panel3->height() - kPreviewSide) / 2;
    Image6->move(left, top);
    imP->move(left - 10 - imP->width(), top);
    palSelect->move(imP->x(), imP->y() - 4 - palSelect->height());
    LabelPalette->setGeometry(imP->x(), palSelect->y() - 4 - 16, imP->width(), 16);
}

namespace {

int depthBits(const QComboBox* list) {
    const int i = list->currentIndex();
    // With no selection, or an index past the six items, the depth is 32 bits.
    return (i >= 0 && i < 6) ? gs::kDepthItemBits[i] : 32;
}

}  // namespace

// The preview: the work images converted as "Finish" would, drawn over the pattern.
void TIconEditor::ComboBox2Change() {
    const int bits = depthBits(ComboBox2);
    const bool alphaShown = gs::removeAlphaShown(WorkColor, bits);
    cbRemovealpha->setVisible(alphaShown);
    TBAlpha->setVisible(alphaShown);
    // The opacity slider works only while the checkbox is checked, even when both are visible.
    TBAlpha->setEnabled(cbRemovealpha->isChecked());
    const bool paletteShown = gs::adjustPaletteShown(bits);
    cbPalette->setVisible(paletteShown);
    // The palette view, its list and its label show only when the depth allows palette adjustment
    // and the box is checked.
    const bool viewShown = paletteShown && cbPalette->isChecked();
    imP->setVisible(viewShown);
    palSelect->setVisible(viewShown);
    LabelPalette->setVisible(viewShown);

    gs::DepthSettings s;
    s.bits = bits;
    s.opacity = TBAlpha->value();
    s.palette = gs::paletteKindOfItem(palSelect->currentIndex());
    gs::Bitmap C, M;
    // The palette view's bitmap is passed in, so any cells edited in imPMouseUp take part in the
    // preview.
    gs::depthPreview(WorkColor, WorkMask, s, CanvasColor, imP->Bitmap(), C, M);

    gs::Bitmap preview(kPreviewSide, kPreviewSide, gs::PixelFormat::pf24bit);
    TileWithPattern(preview, BackPattern);
    // A 32-pixel icon, for example, is drawn at offset (256 − 32) / 2 = 112.
    DrawIconImage(preview, (kPreviewSide - C.width()) / 2, (kPreviewSide - C.height()) / 2, C, M);
    Image6->setBitmap(preview);
}

void TIconEditor::cbRemovealphaClick() {
    const bool on = cbRemovealpha->isChecked();
    TBAlpha->setEnabled(on);
    // The slider is set with signals blocked, followed by one explicit refresh, so the preview is
    // drawn only once.
    const QSignalBlocker quiet(TBAlpha);
    TBAlpha->setValue(gs::opacityFor(on));
    ComboBox2Change();
}

void TIconEditor::TBAlphaChange() { ComboBox2Change(); }

void TIconEditor::cbPaletteClick() {
    {
        const QSignalBlocker quiet(palSelect);
        // Each click, whether it checks or clears the box, resets the palette kind to Optimized.
        palSelect->setCurrentIndex(static_cast<int>(gs::PaletteKind::Optimized));
    }
    ComboBox2Change();  // shows or hides the view, the list and its label
}

void TIconEditor::palSelectChange() { ComboBox2Change(); }

void TIconEditor::imPMouseUp(vcl::TMouseButton, vcl::TShiftState, int X, int Y) {
    // Clicks outside the view are ignored.
    if (X < 0 || Y < 0 || X >= gs::kPaletteViewWidth || Y >= gs::kPaletteViewHeight) return;
    const int cell = gs::paletteCellAt(X, Y);
    // Cells past the palette size for the current depth are ignored.
    if (cell >= gs::paletteSize(depthBits(ComboBox2))) return;
    ColorDialog1->Color = gs::paletteCellColor(imP->Bitmap(), cell);
    // If the dialog is cancelled, the cell and the palette kind stay as they were.
    if (!ColorDialog1->Execute()) return;
    gs::paintPaletteCell(imP->Bitmap(), cell, ColorDialog1->Color);
    {
        const QSignalBlocker quiet(palSelect);
        // After an edit the list shows Custome; signals are blocked, so the single refresh below
        // draws the preview.
        palSelect->setCurrentIndex(static_cast<int>(gs::PaletteKind::Custome));
    }
    ComboBox2Change();
}

void TIconEditor::BitBtn5Click() { setActivePage(TabSheet4); }

void TIconEditor::BitBtn3Click() {
    gs::DepthSettings s;
    s.bits = depthBits(ComboBox2);
    // The settings are built the same way as in ComboBox2Change, so the result matches the last
    // preview.
    s.opacity = TBAlpha->value();
    s.palette = gs::paletteKindOfItem(palSelect->currentIndex());
    gs::finishDepth(WorkColor, WorkMask, s, CanvasColor, imP->Bitmap());
    setModalResult(vcl::mrOk);
}

// Entered from the pixel editing page: the depth is preset from the current icon.
void TIconEditor::presetDepth() {
    const QSignalBlocker quiet(ComboBox2);
    // Signals are blocked so presetting does not redraw. BitBtn6Click refreshes the preview after
    // switching pages.
    ComboBox2->setCurrentIndex(gs::depthItemOf(CurrentIconFormat));
}

}  // namespace editor
