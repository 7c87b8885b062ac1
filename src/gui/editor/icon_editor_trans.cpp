// The editor wizard's transparency page (TabSheet2): its controls, the result view
// (ApplyTransparency), "Transparent", "Similarity " and the page flow. The eyedropper,
// the magnifier and the region tools are wired in their own file.
#include <QButtonGroup>

#include <algorithm>

#include "core/editor/transparency.h"
#include "gui/editor/editor_artwork.h"
#include "gui/editor/icon_editor.h"
#include "gui/editor/tool_button.h"
#include "gui/editor/shape_list.h"
#include "gui/vcl/fit_text.h"
#include "gui/vcl/screen.h"

namespace editor {

namespace {

// Side of Panel2, the square frame around the sized picture. kResultSide is the side of the result
// view, and kMagnifierSide is the side of Image4.
constexpr int kFrameSide = 265;
constexpr int kResultSide = 256;
constexpr int kMagnifierSide = 128;

// The slider is a child of parent and is placed at r at once, because the group boxes have no
// layout manager.
QSlider* makeTrack(QWidget* parent, int lo, int hi, int value, const QRect& r) {
    auto* t = new QSlider(Qt::Horizontal, parent);
    t->setRange(lo, hi);
    t->setValue(value);
    t->setGeometry(r);
    return t;
}

}  // namespace

void TIconEditor::createTransPage() {
    Panel2 = new QFrame(TabSheet2);
    Panel2->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel2->resize(kFrameSide, kFrameSide);
    Image2 = new vcl::TImage(Panel2);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image3 = new vcl::TImage(TabSheet2);
    Image3->setObjectName(QStringLiteral("Image3"));
    Image3->resize(kResultSide, kResultSide);
    Image3->setAttribute(Qt::WA_OpaquePaintEvent);  // drawn whole each time: no flicker

    transBottom_ = new QFrame(TabSheet2);
    GroupBox1 = new QGroupBox(QStringLiteral("Transparent"), transBottom_);
    GroupBox1->setGeometry(4, 0, 168, 160);
    CheckBox1 = new QCheckBox(QStringLiteral("Transparent"), GroupBox1);
    CheckBox1->setGeometry(10, 20, 140, 20);
    // As wide as its caption, so a backdrop behind it (showSuckColor) frames the words.
    Label9 = new QLabel(QStringLiteral("Suck color"), GroupBox1);
    // The width 20 is provisional; growToText widens the label to its caption.
    Label9->setGeometry(10, 46, 20, 16);
    Label9->setContentsMargins(2, 0, 2, 0);
    vcl::growToText(Label9);
    Label9->setCursor(Qt::PointingHandCursor);
    // Enabled only while "Transparent" is checked (CheckBox1Click).
    Label9->setEnabled(false);
    shape1Frame_ = new QFrame(GroupBox1);
    shape1Frame_->setGeometry(10, 64, 84, 24);
    shape1Frame_->setStyleSheet(QStringLiteral("QFrame { border: 2px dotted maroon; }"));
    Shape1 = new vcl::TImage(shape1Frame_);
    // Inset 2 pixels inside the 84×24 frame, so the dotted 2-pixel border shows around the swatch.
    Shape1->setGeometry(2, 2, 80, 20);
    Shape1->setEnabled(false);
    labelSimilarity_ = new QLabel(QStringLiteral("Similarity "), GroupBox1);
    labelSimilarity_->setGeometry(12, 96, 140, 16);
    // Similarity runs from 1 to 255 and starts at 1.
    TrackBar5 = makeTrack(GroupBox1, 1, 255, 1, QRect(8, 114, 152, 24));
    TrackBar5->setEnabled(false);
    labelSimilarity_->setEnabled(false);

    GroupBox6 = new QGroupBox(QStringLiteral("Trans region"), transBottom_);
    GroupBox6->setGeometry(176, 0, 180, 160);
    // The two tools side by side, each as wide as its caption needs; the group grows
    // with them.
    SBTransRemove = makeToolButton(GroupBox6, QStringLiteral("Remove Trans"),
                                   QStringLiteral("Make selected block be opaque."), QRect(6, 20, 88, 26));
    // growToText returns the button's right edge, so Add Trans starts 4 pixels after it.
    const int removeRight = vcl::growToText(SBTransRemove);
    SBTransAdd = makeToolButton(
        GroupBox6, QStringLiteral("Add Trans"),
        QStringLiteral("Make selected block be transparent according its transparent color similarity."),
        QRect(removeRight + 4, 20, 76, 26));
    // The group widens only when Add Trans reaches past its right edge minus 6.
    GroupBox6->resize(std::max(GroupBox6->width(), vcl::growToText(SBTransAdd) + 6), GroupBox6->height());
    auto* regionTools = new QButtonGroup(GroupBox6);
    // Exclusive grouping lets at most one region tool be down.
    regionTools->setExclusive(true);
    regionTools->addButton(SBTransRemove);
    regionTools->addButton(SBTransAdd);
    labelBlockSize_ = new QLabel(QStringLiteral("Block size"), GroupBox6);
    labelBlockSize_->setGeometry(10, 56, 100, 16);
    // The block size runs from 0 to 20 and starts at 2.
    TBTransSize = makeTrack(GroupBox6, 0, 20, 2, QRect(6, 74, 118, 24));
    CBTransShape = new QComboBox(GroupBox6);
    CBTransShape->addItems({QStringLiteral("0"), QStringLiteral("1")});
    CBTransShape->setCurrentIndex(1);
    CBTransShape->setToolTip(QStringLiteral("Block Shape"));
    CBTransShape->setGeometry(128, 74, 44, 24);
    makeShapeList(CBTransShape);
    // Shown only while transparency is on (CheckBox1Click).
    GroupBox6->hide();

    Image4 = new vcl::TImage(transBottom_);
    Image4->setObjectName(QStringLiteral("Image4"));
    Image4->resize(kMagnifierSide, kMagnifierSide);
    gs::Bitmap black(kMagnifierSide, kMagnifierSide, gs::PixelFormat::pf24bit);
    Image4->setBitmap(black);

    BitBtn4 = new vcl::TBitBtn(transBottom_, QStringLiteral("<< Prev"), QRect(0, 0, 80, 30));
    BitBtn2 = new vcl::TBitBtn(transBottom_, QStringLiteral("Next >>"), QRect(0, 0, 80, 30));
    BitBtn4->setAutoDefault(false);
    BitBtn2->setAutoDefault(false);
    // The swatch for the initial TransColor; CheckBox1Click repaints it with the new colour.
    gs::Bitmap swatch(80, 20, gs::PixelFormat::pf24bit);
    swatch.fill(TransColor);
    Shape1->setBitmap(swatch);
}

void TIconEditor::connectTransPage() {
    connect(CheckBox1, &QCheckBox::clicked, this, [this] { CheckBox1Click(); });
    connect(TrackBar5, &QSlider::valueChanged, this, [this] { TrackBar5Change(); });
    connect(BitBtn4, &QPushButton::clicked, this, [this] { BitBtn4Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    connectTransTools();
}

void TIconEditor::layoutTransPage() {
    const int pw = TabSheet2->width(), ph = TabSheet2->height();
    // For example, a 600-pixel-wide tab gives x0 = (600−529)/2 = 35. The frame and result view are
    // centred together, never closer than 4 pixels to the edge.
    const int x0 = std::max(4, (pw - (kFrameSide + 8 + kResultSide)) / 2);
    Panel2->move(x0, 6);
    // The result view sits 8 pixels right of the frame and is centred vertically against it:
    // 6+(265−256)/2 = 10.
    Image3->move(x0 + kFrameSide + 8, 6 + (kFrameSide - kResultSide) / 2);
    const int bottomTop = kFrameSide + 14;
    transBottom_->setGeometry(0, bottomTop, pw, ph - bottomTop);
    const int bh = transBottom_->height();
    // Placed after GroupBox6's final width, which growToText may have increased.
    Image4->move(GroupBox6->x() + GroupBox6->width() + 6, 4);
    BitBtn2->move(pw - BitBtn2->width() - 8, bh - BitBtn2->height() - 8);
    BitBtn4->move(BitBtn2->x() - BitBtn4->width() - 6, BitBtn2->y());
}

void TIconEditor::ApplyTransparency() {
    // The result image is built fresh on each call. The tiled pattern is what shows through
    // transparent pixels.
    gs::Bitmap result(kResultSide, kResultSide, gs::PixelFormat::pf24bit);
    TileWithPattern(result, BackPattern);
    gs::TransparencySettings s;
    s.transparent = CheckBox1->isChecked();
    s.color = TransColor;
    s.similarity = TrackBar5->value();
    const gs::Bitmap& picture = Image2->Bitmap();
    // Reads the sized picture that BitBtn1Click put in Image2 and rewrites WorkColor and WorkMask
    // on every call. The work images therefore always match the current settings when Next is
    // pressed.
    gs::buildTransparencyImages(picture, TransRegion, s, WorkColor, WorkMask);
    // Centred in the result; for example, a 32-pixel picture is drawn at (112,112).
    DrawIconImage(result, (kResultSide - picture.width()) / 2, (kResultSide - picture.height()) / 2, WorkColor,
                  WorkMask);
    Image3->setBitmap(result);
    // The outline position is moved off the view, since the redrawn result no longer has it.
    transOutline_ = QPoint(-10, -10);
}

void TIconEditor::CheckBox1Click() {
    const bool on = CheckBox1->isChecked();
    Shape1->setEnabled(on);
    Label9->setEnabled(on);
    TrackBar5->setEnabled(on);
    labelSimilarity_->setEnabled(on);
    if (on) {
        const gs::Bitmap& picture = Image2->Bitmap();
        // The transparent colour defaults to the picture's top-left pixel.
        if (!picture.empty()) TransColor = picture.pixel(0, 0);
        gs::Bitmap swatch(80, 20, gs::PixelFormat::pf24bit);
        swatch.fill(TransColor);
        Shape1->setBitmap(swatch);
        Image2->setCursor(eyedropperCursor());
        // Puts the pointer on the picture's corner so the eyedropper starts over it.
        vcl::setCursorPos(Image2->mapToGlobal(QPoint(0, 0)));
    } else {
        Image2->setCursor(Qt::ArrowCursor);
    }
    GroupBox6->setVisible(on);
    GroupBox6->setEnabled(on);
    // Rebuilds the result and the work images for the new state.
    ApplyTransparency();
}

void TIconEditor::TrackBar5Change() { ApplyTransparency(); }

// Going back resets nothing. The size page's sliders and pan are as they were left.
void TIconEditor::BitBtn4Click() { setActivePage(TabSheet1); }

void TIconEditor::BitBtn2Click() {
    // Lets the pixel page return here. The work images are already those of the last
    // ApplyTransparency.
    EditReturnPage = TabSheet2;
    setActivePage(TabSheet4);
}

}  // namespace editor
