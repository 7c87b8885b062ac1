// The alpha adjustment tool of the pixel editing page: opening it, the two screen
// eyedroppers, the target list, Apply from the saved copies, the "Erase"/"Blend" region
// brush, and "OK" (keep) or "Cancel" (restore the icon as it was when the tool opened).
// The per-pixel rule is gs::AdjustAlpha (core/editor/alpha_adjust.h).
#include <QButtonGroup>
#include <QPainter>
#include <QStyledItemDelegate>

#include <algorithm>

#include "core/editor/alpha_adjust.h"
#include "gui/editor/editor_artwork.h"
#include "gui/editor/icon_editor.h"
#include "gui/editor/tool_button.h"
#include "gui/editor/screen_color.h"
#include "gui/editor/shape_list.h"
#include "gui/vcl/fit_text.h"
#include "gui/vcl/image_convert.h"
#include "gui/vcl/message_box.h"
#include "gui/vcl/screen.h"

namespace editor {

namespace {

// The colour an item of the target list names (its decimal text); 0 when it is none.
gs::TColor itemColor(const QString& text) {
    // The text is parsed as a decimal integer and only its low 24 bits are kept, so "16777215"
    // gives 0xFFFFFF and "16777216" gives 0. Text that does not parse also gives 0, the same value
    // as black.
    bool ok = false;
    const long long v = text.toLongLong(&ok);
    return ok ? static_cast<gs::TColor>(v & 0xFFFFFF) : 0;
}

// The three channels come from the gs accessors, so the channel layout inside TColor is left to
// that header.
QColor qcolor(gs::TColor c) { return QColor(gs::GetRValue(c), gs::GetGValue(c), gs::GetBValue(c)); }

// Each item of the target list shows as a swatch of its colour, framed in red when it
// has the focus, otherwise in the list's own colour.
class SwatchDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // Both focus and selection count, so the highlighted item in an open list gets the red
        // frame even when it does not hold keyboard focus.
        const bool focus = option.state & (QStyle::State_HasFocus | QStyle::State_Selected);
        // The painter is shared with the view's other drawing, so its pen and brush are saved here
        // and restored after the swatch.
        p->save();
        p->setBrush(qcolor(itemColor(index.data().toString())));
        p->setPen(focus ? QColor(Qt::red) : option.palette.color(QPalette::Base));
        // Shrinking by one pixel on the right and bottom keeps a one-pixel outline inside the
        // item's rectangle.
        p->drawRect(option.rect.adjusted(0, 0, -1, -1));
        p->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // The style's width is kept and each row is fixed at 16 pixels high.
        return {QStyledItemDelegate::sizeHint(option, index).width(), 16};
    }
};

// The closed list shows the selected colour as a swatch too.
class SwatchCombo : public QComboBox {
public:
    using QComboBox::QComboBox;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        QStyleOptionComboBox opt;
        initStyleOption(&opt);
        // The text is cleared before drawing, so the style paints the frame and arrow without the
        // decimal number, and the swatch then fills the edit field.
        opt.currentText.clear();
        style()->drawComplexControl(QStyle::CC_ComboBox, &opt, &p, this);
        const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
        // Insetting by 1 and 2 pixels leaves the field's border visible. An empty list (index -1)
        // leaves the field blank.
        if (currentIndex() >= 0) p.fillRect(field.adjusted(1, 2, -1, -2), qcolor(itemColor(currentText())));
    }
};

// The image starts empty; drawAlphaSwatches gives it its picture, sized from the widget.
vcl::TImage* makeSwatch(QWidget* parent, const QRect& r) {
    auto* s = new vcl::TImage(parent);
    s->setGeometry(r);
    return s;
}

// An eyedropper picture over the group's background.
vcl::TImage* makeDropper(QWidget* parent, const QRect& r, const QString& hint) {
    auto* img = new vcl::TImage(parent);
    img->setGeometry(r);
    img->setToolTip(hint);
    img->setCursor(Qt::PointingHandCursor);
    QImage picture(r.size(), QImage::Format_RGB32);
    // The glyph is drawn over the window colour and the result is stored as 24 bits, so any
    // transparent parts of the glyph show the group's background instead of black.
    picture.fill(parent->palette().color(QPalette::Window));
    {
        QPainter p(&picture);
        p.drawImage(0, 0, eyedropperGlyph(r.width()));
    }
    img->setBitmap(vcl::fromQImage(picture, gs::PixelFormat::pf24bit));
    return img;
}

}  // namespace

// The group is placed at (1,1) inside editBottom_ and fills its own background, so the brush
// colour and tools groups beneath it do not show through while it is open.
void TIconEditor::createAlphaTool() {
    // It covers the brush colour and tools groups of the bottom panel while open.
    gbAlpha = new QGroupBox(QStringLiteral("Alpha adjustment"), editBottom_);
    gbAlpha->setObjectName(QStringLiteral("gbAlpha"));
    gbAlpha->setGeometry(1, 1, 323, 127);
    gbAlpha->setAutoFillBackground(true);

    // The captions take the room their font needs; "Shadow" and its swatch start
    // after "Background" has ended.
    auto* labelBack = new QLabel(QStringLiteral("Background"), gbAlpha);
    labelBack->setGeometry(8, 14, 72, 16);
    // The Shadow column starts 4 pixels after the grown Background caption, and never left of
    // x=84.
    const int shadowLeft = std::max(84, vcl::growToText(labelBack) + 4);
    Shape5 = makeSwatch(gbAlpha, QRect(8, 32, 36, 20));
    Image13 = makeDropper(gbAlpha, QRect(46, 32, 20, 20), QStringLiteral("Select the orignal background color."));
    Image13->setObjectName(QStringLiteral("Image13"));
    auto* labelShadow = new QLabel(QStringLiteral("Shadow"), gbAlpha);
    labelShadow->setGeometry(shadowLeft, 14, 52, 16);
    vcl::growToText(labelShadow);
    Shape6 = makeSwatch(gbAlpha, QRect(shadowLeft, 32, 30, 20));
    Image14 = makeDropper(gbAlpha, QRect(shadowLeft + 32, 32, 20, 20),
                          QStringLiteral("Select the color whose alpha will be adjusted."));
    Image14->setObjectName(QStringLiteral("Image14"));

    CBColor = new SwatchCombo(gbAlpha);
    CBColor->setItemDelegate(new SwatchDelegate(CBColor));
    CBColor->setGeometry(8, 56, 126, 22);
    CBColor->setToolTip(QStringLiteral("Select the color to adjust its opacity."));
    CBColor->setMaxVisibleItems(16);
    // The label is as wide as its longest text, "Alpha=255"; the slider takes the rest.
    Label14 = new QLabel(QStringLiteral("Alpha=255"), gbAlpha);
    Label14->setGeometry(8, 82, 50, 18);
    // The label is measured while it holds its widest text, "Alpha=255". It is then set to
    // "Alpha=5" to match the slider's starting value.
    const int sliderLeft = vcl::growToText(Label14) + 2;
    Label14->setText(QStringLiteral("Alpha=5"));
    TrackBar4 = new QSlider(Qt::Horizontal, gbAlpha);
    TrackBar4->setRange(1, 255);
    TrackBar4->setValue(5);
    // The slider's right edge ends at x=134, leaving room before the region group at x=140.
    TrackBar4->setGeometry(sliderLeft, 80, 134 - sliderLeft, 22);
    BitBtn9 = new vcl::TBitBtn(gbAlpha, QStringLiteral("OK"), QRect(8, 102, 60, 22));
    BitBtn9->setToolTip(QStringLiteral("Save the change"));
    BitBtn10 = new vcl::TBitBtn(gbAlpha, QStringLiteral("Cancel"), QRect(72, 102, 62, 22));
    BitBtn10->setToolTip(QStringLiteral("Cancel all the alpha operation."));
    BitBtn9->setAutoDefault(false);
    BitBtn10->setAutoDefault(false);

    GroupBox5 = new QGroupBox(QStringLiteral("Alpha influence region"), gbAlpha);
    GroupBox5->setGeometry(140, 12, 178, 112);
    SBAlphaSet = makeToolButton(GroupBox5, QStringLiteral("Erase"), QStringLiteral("This will add alpha influence region."),
                                QRect(6, 20, 80, 24));
    SBAlphaClear = makeToolButton(GroupBox5, QStringLiteral("Blend"),
                                  QStringLiteral("This will remove alpha influence region."), QRect(90, 20, 80, 24));
    // This hidden button stands for "no brush". In an exclusive group one button stays checked, so
    // checking this one unchecks Erase and Blend; setNoTool relies on this.
    SBAlpha = makeToolButton(GroupBox5, QString(), QString(), QRect(0, 0, 1, 1));
    SBAlpha->hide();
    auto* brushes = new QButtonGroup(GroupBox5);
    brushes->setExclusive(true);
    for (QToolButton* b : {SBAlphaSet, SBAlphaClear, SBAlpha}) brushes->addButton(b);
    SBAlpha->setChecked(true);
    auto* labelSize = new QLabel(QStringLiteral("Brush size"), GroupBox5);
    labelSize->setGeometry(8, 50, 100, 16);
    TBAlphaPenSize = new QSlider(Qt::Horizontal, GroupBox5);
    TBAlphaPenSize->setRange(0, 20);
    TBAlphaPenSize->setValue(1);
    TBAlphaPenSize->setGeometry(6, 70, 116, 22);
    CBAlphaShape = new QComboBox(GroupBox5);
    CBAlphaShape->addItems({QStringLiteral("0"), QStringLiteral("1")});
    // The shape's index (0 or 1) is what paintAlphaRegion passes to PaintBrushShape. Item 1 is the
    // default.
    CBAlphaShape->setCurrentIndex(1);
    CBAlphaShape->setToolTip(QStringLiteral("Alpha Block Shape"));
    CBAlphaShape->setGeometry(126, 68, 46, 24);
    makeShapeList(CBAlphaShape);
    // The group stays hidden until BitBtn8Click opens it.
    gbAlpha->hide();
}

void TIconEditor::connectAlphaTool() {
    connect(CBColor, &QComboBox::currentIndexChanged, this, [this] { CBColorChange(); });
    connect(TrackBar4, &QSlider::valueChanged, this, [this] { TrackBar4Change(); });
    connect(SBAlphaSet, &QToolButton::clicked, this, [this] { SBAlphaSetClick(); });
    connect(SBAlphaClear, &QToolButton::clicked, this, [this] { SBAlphaClearClick(); });
    connect(BitBtn9, &QPushButton::clicked, this, [this] { BitBtn9Click(); });
    connect(BitBtn10, &QPushButton::clicked, this, [this] { BitBtn10Click(); });
    // Both eyedroppers share the three handlers. Each lambda passes its own image, so a handler
    // can tell whether to set the background or the shadow colour.
    for (vcl::TImage* img : {Image13, Image14}) {
        img->OnMouseDown = [this, img](vcl::TMouseButton, vcl::TShiftState, int, int) { Image13MouseDown(img); };
        img->OnMouseMove = [this, img](vcl::TShiftState, int, int) { Image13MouseMove(img); };
        img->OnMouseUp = [this, img](vcl::TMouseButton, vcl::TShiftState, int, int) { Image13MouseUp(img); };
    }
}

// The tool counts as open exactly while its group is visible; CBColorChange and the page buttons
// test this.
bool TIconEditor::alphaToolOpen() const { return !gbAlpha->isHidden(); }

void TIconEditor::drawAlphaSwatches() {
    // Each swatch is repainted as a solid bitmap of its colour, sized to the swatch widget.
    for (auto [shape, color] : {std::pair{Shape5, AlphaBackground}, std::pair{Shape6, AlphaShadow}}) {
        gs::Bitmap swatch(shape->width(), shape->height(), gs::PixelFormat::pf24bit);
        swatch.fill(color);
        shape->setBitmap(swatch);
    }
}

void TIconEditor::BitBtn8Click() {
    // Any format other than 32 bits is refused with a message, and nothing is saved or shown.
    if (WorkColor.pixelFormat() != gs::PixelFormat::pf32bit) {
        vcl::ShowMessage("Only 32 bit icon supports this feature!");
        return;
    }
    PushUndo();  // the whole alpha operation is undone in one step
    gbAlpha->show();
    gbAlpha->raise();
    // The opener and the undo/redo buttons stay hidden until BitBtn9Click, which runs for both OK
    // and Cancel, shows them again.
    BitBtn8->hide();
    BtnUndo->hide();
    BtnRedo->hide();
    setNoTool();
    // These copies are the base that every Apply starts from and that Cancel restores. The
    // influence region starts as a copy of the mask.
    AlphaSavedColor = WorkColor;
    AlphaSavedMask = WorkMask;
    AlphaRegion = WorkMask;
    // The defaults are a white background and a 0x888888 shadow.
    AlphaBackground = gs::clWhite;
    AlphaShadow = 0x888888;
    drawAlphaSwatches();
    {
        // Signals are blocked so refilling the list does not run Apply once per item. A single
        // explicit Apply follows at the end.
        const QSignalBlocker quiet(CBColor);
        CBColor->clear();
        for (gs::TColor c : gs::greyTargets()) CBColor->addItem(QString::number(c));
        CBColor->setCurrentIndex(gs::kGreyTargetItem);
    }
    // The icon is shown adjusted with the default settings as soon as the tool opens.
    CBColorChange();
}

void TIconEditor::Image13MouseDown(vcl::TImage* sender) {
    // A Tag of 1 marks a drag that started on this image; the move and release handlers ignore
    // events without it.
    sender->Tag = 1;
    pickingAlpha_ = sender;
    eyedropperHold_.hold(eyedropperCursor());
}

void TIconEditor::Image13MouseMove(vcl::TImage* sender) {
    if (sender->Tag != 1) return;
    const auto c = pickScreenColor(vcl::cursorPos());
    // While the screen cannot be read, moving the pointer changes nothing.
    if (!c) return;
    (sender == Image13 ? AlphaBackground : AlphaShadow) = *c;
    drawAlphaSwatches();
}

void TIconEditor::Image13MouseUp(vcl::TImage* sender) {
    // A release with no matching press on this image is ignored.
    if (sender->Tag != 1) return;
    sender->Tag = 0;
    pickingAlpha_ = nullptr;
    eyedropperHold_.release();
    // Released where the moves could not read the screen (Wayland): the desktop's picker.
    if (const auto c = pickWithDesktop(vcl::cursorPos())) {
        (sender == Image13 ? AlphaBackground : AlphaShadow) = *c;
        drawAlphaSwatches();
    }
    // The target list is rebuilt only on release, from the two colours as they stand then, and its
    // first item is applied.
    rebuildTargetList();
}

void TIconEditor::rebuildTargetList() {
    const std::vector<gs::TColor> items = gs::alphaTargetList(AlphaBackground, AlphaShadow);
    {
        const QSignalBlocker quiet(CBColor);
        CBColor->clear();
        for (gs::TColor c : items) CBColor->addItem(QString::number(c));
        // With an empty list nothing is selected and Apply is skipped, so the icon keeps its last
        // adjusted state.
        if (!items.empty()) CBColor->setCurrentIndex(0);
    }
    if (!items.empty()) CBColorChange();
}

// Apply: the icon as it was when the tool opened, adjusted afresh.
void TIconEditor::CBColorChange() {
    // Nothing happens while the tool is closed, even if the list or slider signals fire.
    if (!alphaToolOpen()) return;
    Label14->setText(QStringLiteral("Alpha=%1").arg(TrackBar4->value()));
    // Each Apply starts again from the saved copies, so changes never stack. Moving the slider 5,
    // then 10, then back to 5 gives the same icon as 5 alone.
    WorkMask = AlphaSavedMask;
    WorkColor = AlphaSavedColor;
    // With no item selected the target colour is 0.
    const gs::TColor target = CBColor->currentIndex() >= 0 ? itemColor(CBColor->currentText()) : 0;
    gs::AdjustAlpha(WorkColor, WorkMask, AlphaRegion, AlphaBackground, target, TrackBar4->value());
    RedrawEditView(Zoom);
}

void TIconEditor::TrackBar4Change() { CBColorChange(); }

void TIconEditor::SBAlphaSetClick() {
    // setNoTool checks the hidden SBAlpha, so the chosen brush must be checked after it, not
    // before.
    setNoTool();
    Image7->setCursor(Qt::CrossCursor);
    // The focus moves to IVfocus so the arrow, Space and Enter keys in the status text reach the
    // view.
    IVfocus->setFocus();
    SBAlphaSet->setChecked(true);
    setStatusText(QStringLiteral("Press Arrow Key to adjust cursor position. Press Space or Enter to draw dot."));
}

void TIconEditor::SBAlphaClearClick() {
    // As with Erase, setNoTool runs first and Blend is checked afterwards.
    setNoTool();
    Image7->setCursor(Qt::CrossCursor);
    IVfocus->setFocus();
    SBAlphaClear->setChecked(true);
    setStatusText(QStringLiteral("Press Arrow Key to adjust cursor position. Press Space or Enter to draw dot."));
}

// "Erase" adds the brush to the region (black), "Blend" takes it out (white).
void TIconEditor::paintAlphaRegion(const std::vector<gs::PixelPoint>& pixels) {
    // Nothing is painted when there are no points or when the region's size differs from the work
    // image.
    if (pixels.empty() || AlphaRegion.width() != WorkColor.width() || AlphaRegion.height() != WorkColor.height())
        return;
    gs::Canvas canvas(AlphaRegion);
    // With no shape selected (index -1), shape 0 is used.
    const int shape = std::max(0, CBAlphaShape->currentIndex()), size = TBAlphaPenSize->value();
    const gs::TColor color = SBAlphaSet->isChecked() ? gs::clBlack : gs::clWhite;
    for (const gs::PixelPoint& p : pixels) PaintBrushShape(canvas, p.x, p.y, shape, color, size);
    // Apply runs again from the saved copies, so the edited region shows at once.
    CBColorChange();
}

// OK keeps the adjusted images. The undo entry pushed when the tool opened still holds the icon as
// it was before.
void TIconEditor::BitBtn9Click() {
    gbAlpha->hide();
    BitBtn8->show();
    setNoTool();
    BtnUndo->show();
    BtnRedo->show();
}

void TIconEditor::BitBtn10Click() {
    // The images are restored only when a saved copy exists; an empty copy leaves the work images
    // as they are.
    if (!AlphaSavedColor.empty()) {
        WorkMask = AlphaSavedMask;
        WorkColor = AlphaSavedColor;
    }
    // After restoring, Cancel closes the tool the same way OK does.
    BitBtn9Click();
}

}  // namespace editor
