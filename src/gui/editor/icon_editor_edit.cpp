// The editor wizard's pixel editing page (TabSheet4): its controls, the edit view
// (RedrawEditView), the zoom, entering the page and the page flow. The tools (fill,
// pen, eyedropper, brush colour, undo and redo) are wired in their own file.
#include <QButtonGroup>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "core/editor/edit_view.h"
#include "gui/editor/editor_artwork.h"
#include "gui/editor/icon_editor.h"
#include "gui/editor/tool_button.h"
#include "gui/vcl/fit_text.h"
#include "gui/vcl/image_convert.h"

namespace editor {

namespace {

// The controls strip is 132 pixels high, and the scroll box takes the height above it.
constexpr int kEditBottomHeight = 132;
// The items run 1X to 15X, so a zoom z is item z−1.
constexpr int kZoomItems = 15;

QSlider* makeTrack(QWidget* parent, int lo, int hi, int value, const QRect& r) {
    auto* t = new QSlider(Qt::Horizontal, parent);
    t->setRange(lo, hi);
    t->setValue(value);
    t->setGeometry(r);
    return t;
}

QLabel* makeLabel(QWidget* parent, const QString& text, const QRect& r) {
    auto* l = new QLabel(text, parent);
    l->setGeometry(r);
    return l;
}

}  // namespace

void TIconEditor::createEditPage() {
    ScrollBox1 = new QScrollArea(TabSheet4);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setWidgetResizable(false);
    ScrollBox1->setAlignment(Qt::AlignCenter);  // a view smaller than the box sits in its middle
    Image7 = new TEditView();
    Image7->setObjectName(QStringLiteral("Image7"));
    // Qt does not erase the view before painting; paintEvent draws the rendered part over the
    // rectangle it is given.
    Image7->setAttribute(Qt::WA_OpaquePaintEvent);
    Image7->setMouseTracking(true);  // the pen's outline follows the pointer
    // TEditView::paintEvent calls render, which reaches renderEditPart through this.
    Image7->OnRender = [this](const QRect& r) { return renderEditPart(r); };
    ScrollBox1->setWidget(Image7);

    editBottom_ = new QFrame(TabSheet4);

    // Brush colour.
    GroupBox2 = new QGroupBox(QStringLiteral("Brush color"), editBottom_);
    GroupBox2->setGeometry(2, 0, 178, 128);
    CBSolidC = new QRadioButton(QStringLiteral("Solid color"), GroupBox2);
    CBSolidC->setGeometry(8, 18, 100, 20);
    CBSolidC->setChecked(true);
    CBTransC = new QRadioButton(QStringLiteral("Transparent Color"), GroupBox2);
    CBTransC->setGeometry(8, 40, 142, 20);
    shape44Frame_ = new QFrame(GroupBox2);
    shape44Frame_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    shape44Frame_->setGeometry(124, 16, 22, 22);
    Shape44 = new vcl::TImage(shape44Frame_);
    Shape44->setGeometry(3, 3, 16, 16);
    Shape44->setCursor(Qt::PointingHandCursor);
    Image8 = new vcl::TImage(GroupBox2);
    Image8->setGeometry(152, 17, 20, 20);
    Image8->setCursor(Qt::PointingHandCursor);
    TransImage = new vcl::TImage(GroupBox2);
    TransImage->setGeometry(152, 42, 16, 16);
    TransImage->setToolTip(QStringLiteral("Transparent Color"));
    LabelColorAlpha = makeLabel(GroupBox2, QStringLiteral("Opacity"), QRect(8, 62, 60, 16));
    // Opacity runs from 0 to 255 and starts fully opaque.
    tbColorAlpha = makeTrack(GroupBox2, 0, 255, 255, QRect(4, 78, 168, 22));
    cbOpacity = new QCheckBox(QStringLiteral("Only change opacity"), GroupBox2);
    cbOpacity->setGeometry(8, 102, 148, 20);
    vcl::growToText(cbOpacity);

    // Tools.
    GroupBox3 = new QGroupBox(QStringLiteral("Tools"), editBottom_);
    GroupBox3->setGeometry(184, 0, 140, 128);
    SBFill1 = makeToolButton(GroupBox3, QStringLiteral("Fill"), QRect(6, 18, 62, 24));
    SBFill1->setToolTip(QStringLiteral("Fill color"));
    SBPen = makeToolButton(GroupBox3, QStringLiteral("Draw"), QRect(72, 18, 62, 24));
    // The hidden SBNone stands for "no tool" in the exclusive group; setNoTool checks it, which
    // unchecks Fill and Draw.
    SBNone = makeToolButton(GroupBox3, QString(), QRect(0, 0, 1, 1));
    SBNone->hide();
    auto* tools = new QButtonGroup(GroupBox3);
    tools->setExclusive(true);
    for (QToolButton* b : {SBFill1, SBPen, SBNone}) tools->addButton(b);
    SBNone->setChecked(true);
    LabelAllowance = makeLabel(GroupBox3, QStringLiteral("Similarity "), QRect(8, 46, 130, 16));
    // Similarity runs from 1 to 255, and pen size from 0 to 20.
    TBAllowance = makeTrack(GroupBox3, 1, 255, 1, QRect(4, 62, 132, 22));
    LabelPenSize = makeLabel(GroupBox3, QStringLiteral("Pen Size"), QRect(8, 86, 130, 16));
    TBPenSize = makeTrack(GroupBox3, 0, 20, 1, QRect(4, 102, 132, 22));

    // Zoom, undo, redo and the alpha adjustment tool.
    GroupBox4 = new QGroupBox(editBottom_);
    GroupBox4->setGeometry(328, 0, 118, 128);
    labelZoom_ = makeLabel(GroupBox4, QStringLiteral("Zoom"), QRect(8, 10, 34, 20));
    // The zoom list starts 4 pixels after the grown caption, never left of x=46, and ends at
    // x=110.
    const int zoomLeft = std::max(46, vcl::growToText(labelZoom_) + 4);
    ComboBox3 = new QComboBox(GroupBox4);
    for (int z = 1; z <= kZoomItems; ++z) ComboBox3->addItem(QStringLiteral("%1X").arg(z));
    ComboBox3->setGeometry(zoomLeft, 8, 110 - zoomLeft, 24);
    BtnUndo = new QToolButton(GroupBox4);
    // The buttons take their text and enabled state from the MyUndo and MyRedo actions.
    BtnUndo->setDefaultAction(MyUndo);
    BtnUndo->setGeometry(6, 40, 50, 26);
    BtnRedo = new QToolButton(GroupBox4);
    BtnRedo->setDefaultAction(MyRedo);
    BtnRedo->setGeometry(60, 40, 50, 26);
    BitBtn8 = new vcl::TBitBtn(GroupBox4, QStringLiteral("Alpha adjustment"), QRect(4, 76, 110, 30));
    BitBtn8->setAutoDefault(false);

    BitBtn7 = new vcl::TBitBtn(editBottom_, QStringLiteral("<< Prev"), QRect(0, 0, 80, 30));
    BitBtn6 = new vcl::TBitBtn(editBottom_, QStringLiteral("Next >>"), QRect(0, 0, 80, 30));
    BitBtn7->setAutoDefault(false);
    BitBtn6->setAutoDefault(false);

    // The eyedropper picture over the group's own background colour.
    QImage dropper(Image8->size(), QImage::Format_RGB32);
    dropper.fill(GroupBox2->palette().color(QPalette::Window));
    {
        QPainter p(&dropper);
        p.drawImage(0, 0, eyedropperGlyph(Image8->width()));
    }
    Image8->setBitmap(vcl::fromQImage(dropper, gs::PixelFormat::pf24bit));
    drawBrushSwatch();
    TransImage->setBitmap(BackPattern);
}

void TIconEditor::connectEditPage() {
    connect(ComboBox3, &QComboBox::activated, this, [this] { ComboBox3Change(); });
    connect(BitBtn7, &QPushButton::clicked, this, [this] { BitBtn7Click(); });
    connect(BitBtn6, &QPushButton::clicked, this, [this] { BitBtn6Click(); });
    connect(BitBtn8, &QPushButton::clicked, this, [this] { BitBtn8Click(); });
    connectTools();
    connectAlphaTool();
}

void TIconEditor::layoutEditPage() {
    const int pw = TabSheet4->width(), ph = TabSheet4->height();
    ScrollBox1->setGeometry(0, 0, pw, ph - kEditBottomHeight);
    editBottom_->setGeometry(0, ph - kEditBottomHeight, pw, kEditBottomHeight);
    BitBtn6->move(pw - BitBtn6->width() - 8, kEditBottomHeight - BitBtn6->height() - 8);
    // Prev sits directly above Next, with a 6-pixel gap between them.
    BitBtn7->move(BitBtn6->x(), BitBtn6->y() - BitBtn7->height() - 6);
}

// The client area of the scroll box, without its scroll bars.
QSize TIconEditor::editClientSize() const {
    const int frame = 2 * ScrollBox1->frameWidth();
    return {ScrollBox1->width() - frame, ScrollBox1->height() - frame};
}

void TIconEditor::enterEditPage() {
    const int W = WorkColor.width(), H = WorkColor.height();
    // An empty image skips the fit, which also avoids dividing by zero.
    if (W > 0 && H > 0) {
        const QSize client = editClientSize();
        // The fit is the largest whole zoom that fits both sides. A 32×32 icon in a 500×400 client
        // gives min(12, 15) = 12, the item "12X". A fit of 0 or above 15 (16×16 in that client
        // gives 25) leaves no selection, and ComboBox3Change then falls back to 4.
        Zoom = std::min(client.height() / H, client.width() / W);
        const int fit = static_cast<int>(Zoom);
        ComboBox3->setCurrentIndex(fit >= 1 && fit <= kZoomItems ? fit - 1 : -1);
    }
    ComboBox3Change();
    setNoTool();
    {
        // Signals are blocked while the brush opacity is reset to 255; the swatch is then redrawn
        // once.
        const QSignalBlocker quiet(tbColorAlpha);
        tbColorAlpha->setValue(255);
    }
    drawBrushSwatch();
    // The opacity controls are shown only for 32-bit images.
    const bool color32 = WorkColor.pixelFormat() == gs::PixelFormat::pf32bit;
    tbColorAlpha->setVisible(color32);
    LabelColorAlpha->setVisible(color32);
    cbOpacity->setVisible(color32);
}

// Applying the zoom: the list's text without its last character, 4 when that is no
// number of at least 1.
void TIconEditor::ComboBox3Change() {
    const QString text = ComboBox3->currentIndex() >= 0 ? ComboBox3->currentText() : QString();
    if (text.isEmpty()) {
        Zoom = 4;
        // Index 3 is "4X", so the list shows the fallback zoom.
        ComboBox3->setCurrentIndex(3);
    } else {
        bool ok = false;
        // Dropping the last character, the "X", leaves the number: "12X" gives 12.
        const double z = text.left(text.size() - 1).toDouble(&ok);
        Zoom = ok ? z : 4;
    }
    // A parsed zoom below 1, such as 0, is replaced by 4.
    if (Zoom < 1) Zoom = 4;
    Image7->resize(static_cast<int>(std::trunc(WorkColor.width() * Zoom)),
                   static_cast<int>(std::trunc(WorkColor.height() * Zoom)));
    RedrawEditView(Zoom);
}

// The view is drawn when it is painted, only the part in sight (renderEditPart).
void TIconEditor::RedrawEditView(double zoom) {
    // The view's size is the image size times the zoom, truncated, for example 32 × 12 = 384. It
    // is resized only when that changes.
    const QSize size(static_cast<int>(std::trunc(WorkColor.width() * zoom)),
                     static_cast<int>(std::trunc(WorkColor.height() * zoom)));
    if (Image7->size() != size) Image7->resize(size);
    // This schedules a paint, and the paint renders through renderEditPart.
    Image7->update();
}

gs::Bitmap TIconEditor::renderEditPart(const QRect& r) const {
    // Only rectangle r is rendered. Its right and bottom are passed one past the last pixel.
    gs::Bitmap part = gs::renderEditView(WorkColor, WorkMask, BackPattern, Image7->width(), Image7->height(),
                                         {r.left(), r.top(), r.right() + 1, r.bottom() + 1});
    if (outline_.shown && !part.empty()) {
        // The brush outline, inverted: exactly the screen pixels a press would stamp.
        gs::Canvas canvas(part);
        // With pmNot the outline inverts the pixels under it, so it stays visible over any colour.
        canvas.Pen.Mode = gs::PenMode::pmNot;
        canvas.Brush.Style = gs::BrushStyle::bsSolid;
        // The centre is moved into the part's coordinates, with left and top clamped at 0 the same
        // way paintEvent places the part.
        DrawBrushShape(canvas, outline_.centre.x() - std::max(0, r.left()), outline_.centre.y() - std::max(0, r.top()),
                       outline_.shape, outline_.size);
    }
    return part;
}

void TEditView::paintEvent(QPaintEvent* e) {
    const QRect r = e->rect();
    const gs::Bitmap part = render(r);
    // An empty render paints nothing.
    if (part.empty()) return;
    QPainter p(this);
    p.drawImage(QPoint(std::max(0, r.left()), std::max(0, r.top())), vcl::toQImage(part));
}

void TIconEditor::setNoTool() {
    // Both hidden buttons are checked, so no tool and no alpha brush stay active. The outline is
    // hidden and the view is redrawn without it.
    SBNone->setChecked(true);
    SBAlpha->setChecked(true);
    outline_.shown = false;
    Image7->setCursor(Qt::ArrowCursor);
    TBAllowance->setEnabled(false);
    LabelAllowance->setEnabled(false);
    TBPenSize->setEnabled(false);
    LabelPenSize->setEnabled(false);
    RedrawEditView(Zoom);
}

// The swatch: the brush colour, blended over the checkerboard below full opacity at
// 32 bits, crossed out with "Only change opacity". Drawing it chooses "Solid color".
void TIconEditor::drawBrushSwatch() {
    // The checkerboard is built once, on the first call, and reused by every call after that.
    static const gs::Bitmap checker = swatchPicture(kInitialSwatch);
    const bool color32 = WorkColor.pixelFormat() == gs::PixelFormat::pf32bit;
    Shape44->setBitmap(gs::brushSwatch(swatchColor_, tbColorAlpha->value(), color32, cbOpacity->isChecked(), checker));
    CBSolidC->setChecked(true);
}

void TIconEditor::BitBtn7Click() {
    // Prev cancels an open alpha tool, restoring the icon, then goes to EditReturnPage, or to
    // TabSheet1 when that is null.
    if (alphaToolOpen()) BitBtn10Click();
    setActivePage(EditReturnPage ? EditReturnPage : TabSheet1);
}

void TIconEditor::BitBtn6Click() {
    // Next keeps the alpha changes of an open tool, presets the depth, and redraws the preview
    // itself, since presetDepth blocks the list's signals.
    if (alphaToolOpen()) BitBtn9Click();
    presetDepth();
    setActivePage(TabSheet3);
    ComboBox2Change();
}

}  // namespace editor
