// The pixel editing page's tools: Fill and Draw on the edit view with the brush
// outline, the brush colour (swatch, colour dialog, screen eyedropper, "Transparent
// Color", "Opacity", "Only change opacity"), and Undo and Redo. The pixel rules are in
// core/editor/pixel_edit.h and core/editor/undo_snapshots.h.
#include <cmath>
#include <utility>

#include "gui/editor/busy_flag.h"
#include "gui/editor/editor_artwork.h"
#include "gui/editor/icon_editor.h"
#include "gui/editor/screen_color.h"
#include "gui/vcl/message_box.h"
#include "gui/vcl/screen.h"
#include "words/failure_text.h"

namespace editor {

namespace {

// Empty by default. testing::setFillHook sets it, and Image7MouseDown calls it just before each
// flood fill.
std::function<void()>& fillHook() {
    static std::function<void()> h;
    return h;
}

gs::PixelPoint pixelPoint(QPoint p) { return {p.x(), p.y()}; }

}  // namespace

// Passing an empty function turns the hook off.
void testing::setFillHook(std::function<void()> hook) { fillHook() = std::move(hook); }

void TIconEditor::connectTools() {
    connect(SBFill1, &QToolButton::clicked, this, [this] { SBFill1Click(); });
    connect(SBPen, &QToolButton::clicked, this, [this] { SBPenClick(); });
    // Returns focus to the edit view so arrow keys, Space and Enter act there, as the status texts
    // tell the user.
    connect(TBAllowance, &QSlider::valueChanged, this, [this] { IVfocus->setFocus(); });
    connect(MyUndo, &QAction::triggered, this, [this] { MyUndoExecute(); });
    connect(MyRedo, &QAction::triggered, this, [this] { MyRedoExecute(); });
    Image7->OnMouseDown = [this](vcl::TMouseButton b, vcl::TShiftState s, int x, int y) { Image7MouseDown(b, s, x, y); };
    Image7->OnMouseMove = [this](vcl::TShiftState s, int x, int y) { Image7MouseMove(s, x, y); };
    Image7->OnMouseUp = [this](vcl::TMouseButton b, vcl::TShiftState s, int x, int y) { Image7MouseUp(b, s, x, y); };
    Image8->OnMouseDown = [this](vcl::TMouseButton, vcl::TShiftState, int, int) { Image8MouseDown(); };
    Image8->OnMouseMove = [this](vcl::TShiftState, int, int) { Image8MouseMove(); };
    Image8->OnMouseUp = [this](vcl::TMouseButton, vcl::TShiftState, int, int) { Image8MouseUp(); };
    Shape44->OnClick = [this] { Shape44Click(); };
    TransImage->OnClick = [this] { TransImageClick(); };
    connect(tbColorAlpha, &QSlider::valueChanged, this, [this] { tbColorAlphaChange(); });
    connect(cbOpacity, &QCheckBox::clicked, this, [this] { cbOpacityClick(); });
}

QPoint TIconEditor::editPixelAt(int X, int Y) const {
    // Positions left of or above the view (the button held outside) stay outside.
    return {static_cast<int>(std::floor(X / Zoom)), static_cast<int>(std::floor(Y / Zoom))};
}

// ---- Tools ----

void TIconEditor::SBFill1Click() {
    // Clears the previous tool's state before this tool's own controls are enabled.
    setNoTool();
    Image7->setCursor(paintBucketCursor());
    IVfocus->setFocus();
    TBAllowance->setEnabled(true);
    LabelAllowance->setEnabled(true);
    SBFill1->setChecked(true);
    setStatusText(QStringLiteral("Press Arrow Key to adjust cursor position. Press Space or Enter to fill color."));
}

void TIconEditor::SBPenClick() {
    setNoTool();
    Image7->setCursor(Qt::CrossCursor);
    IVfocus->setFocus();
    TBPenSize->setEnabled(true);
    LabelPenSize->setEnabled(true);
    SBPen->setChecked(true);
    setStatusText(QStringLiteral("Press Arrow Key to adjust cursor position. Press Space or Enter to draw dot."));
}

bool TIconEditor::regionToolDown() const {
    // Region painting needs the alpha tool open and one of its set/clear buttons down.
    return alphaToolOpen() && (SBAlphaSet->isChecked() || SBAlphaClear->isChecked());
}

void TIconEditor::Image7MouseDown(vcl::TMouseButton, vcl::TShiftState, int X, int Y) {
    editButtonHeld_ = true;
    // The hover outline is hidden while the button is held.
    outline_.shown = false;
    const QPoint p = editPixelAt(X, Y);
    // Start point for the lines that Image7MouseMove draws during the stroke.
    strokeLast_ = p;
    if (SBFill1->isChecked()) {
        // The snapshot comes before the change, so Undo returns to the state before the fill.
        PushUndo();
        // While fillRunning_ is set, a second press pushes its snapshot but does not start another
        // fill.
        if (!fillRunning_) {
            const BusyFlag running(fillRunning_);
            gs::FillTool tool;
            tool.transparentColor = CBTransC->isChecked();
            tool.brushColor = BrushColor;
            tool.similarity = TBAllowance->value();
            tool.opacity = tbColorAlpha->value();
            if (fillHook()) fillHook()();
            gs::FloodFillAt({WorkColor, WorkMask}, p.x(), p.y(), tool, fillScratch_);
        }
    } else if (SBPen->isChecked()) {
        PushUndo();
        gs::StampPen({WorkColor, WorkMask}, p.x(), p.y(), tbColorAlpha->value(), CBTransC->isChecked(), BrushColor,
                     TBPenSize->value());
    } else if (regionToolDown()) {
        paintAlphaRegion({pixelPoint(p)});
    }
    RedrawEditView(Zoom);
}

void TIconEditor::Image7MouseMove(vcl::TShiftState, int X, int Y) {
    // Moves are dropped while a colour is being picked, or while an earlier move is still being
    // handled.
    if (pickingBrushColor_ || pickingAlpha_ || editBusy_) return;
    const bool pen = SBPen->isChecked();
    if (!pen && !regionToolDown()) return;
    const BusyFlag busy(editBusy_);
    const QPoint p = editPixelAt(X, Y);
    if (!editButtonHeld_) {
        // The outline size scales with zoom; for example, pen size 3 at Zoom 8 gives 24.
        const int N = pen ? TBPenSize->value() : TBAlphaPenSize->value();
        outline_.shown = true;
        outline_.centre = QPoint(static_cast<int>(std::trunc(p.x() * Zoom)), static_cast<int>(std::trunc(p.y() * Zoom)));
        outline_.size = static_cast<int>(std::trunc(N * Zoom));
        // The pen's outline is always square. A region tool uses the chosen shape, and −1 (no
        // selection) becomes 0.
        outline_.shape = pen ? kShapeSquare : std::max(0, CBAlphaShape->currentIndex());
        RedrawEditView(Zoom);
    } else {
        // The line from the last position, so a stroke has no gaps however fast the
        // pointer moves. One snapshot per stroke (at the press).
        const gs::PixelPoint from = pixelPoint(strokeLast_), to = pixelPoint(p);
        strokeLast_ = p;
        if (pen) {
            gs::StrokePen({WorkColor, WorkMask}, from, to, tbColorAlpha->value(), CBTransC->isChecked(), BrushColor,
                          TBPenSize->value() - 1);
            RedrawEditView(Zoom);
        } else {
            std::vector<gs::PixelPoint> line = gs::LinePixels(from, to);
            line.erase(line.begin());  // painted at the press or the move before
            paintAlphaRegion(line);
        }
    }
}

void TIconEditor::Image7MouseUp(vcl::TMouseButton, vcl::TShiftState, int, int) {
    editButtonHeld_ = false;
    if (SBPen->isChecked() || regionToolDown()) IVfocus->setFocus();
}

// ---- Brush colour ----

void TIconEditor::setBrushColor(gs::TColor c) {
    // swatchColor_ always follows the pick. BrushColor follows it only outside "Only change
    // opacity", where BrushColor stays kNoColor.
    swatchColor_ = c;
    if (!cbOpacity->isChecked()) BrushColor = c;
}

void TIconEditor::Image8MouseDown() {
    pickingBrushColor_ = true;
    // The eyedropper cursor is held until Image8MouseUp releases it.
    eyedropperHold_.hold(eyedropperCursor());
}

void TIconEditor::Image8MouseMove() {
    if (!pickingBrushColor_) return;
    // When the screen cannot be read here, the brush colour is left as it was.
    if (const auto c = pickScreenColor(vcl::cursorPos())) {
        setBrushColor(*c);
        drawBrushSwatch();
    }
}

void TIconEditor::Image8MouseUp() {
    if (!pickingBrushColor_) return;
    pickingBrushColor_ = false;
    eyedropperHold_.release();
    // Released where the moves could not read the screen (Wayland): the desktop's picker.
    if (const auto c = pickWithDesktop(vcl::cursorPos())) {
        setBrushColor(*c);
        drawBrushSwatch();
    }
    // Picking a colour switches the brush back to solid colour.
    CBSolidC->setChecked(true);
}

void TIconEditor::Shape44Click() {
    // The swatch is ignored in opacity-only mode.
    if (cbOpacity->isChecked()) return;
    ColorDialog1->Color = swatchColor_;
    if (!ColorDialog1->Execute()) return;
    swatchColor_ = ColorDialog1->Color;
    {
        // The blocker keeps tbColorAlphaChange from drawing the swatch before BrushColor is
        // updated. A colour from the dialog starts at full opacity, 255.
        const QSignalBlocker quiet(tbColorAlpha);
        tbColorAlpha->setValue(255);
    }
    BrushColor = swatchColor_;
    drawBrushSwatch();
    IVfocus->setFocus();
}

void TIconEditor::TransImageClick() {
    CBTransC->setChecked(true);
    IVfocus->setFocus();
}

void TIconEditor::tbColorAlphaChange() { drawBrushSwatch(); }

void TIconEditor::cbOpacityClick() {
    const bool only = cbOpacity->isChecked();
    Image8->setVisible(!only);
    // kNoColor marks opacity-only mode. Turning the mode off restores the colour kept in
    // swatchColor_.
    BrushColor = only ? gs::kNoColor : swatchColor_;
    drawBrushSwatch();
}

// ---- Undo and redo ----

void TIconEditor::PushUndo() {
    // SourcePath is read on every push because ModifyImage can change it.
    Undo.prefix = SourcePath;
    if (const auto pushed = gs::PushUndo(Undo, WorkColor, WorkMask); !pushed)
        vcl::showException(words::sentence(pushed.failure()));
    // The buttons are refreshed even when the push failed.
    MyUndo->setEnabled(Undo.canUndo);
    MyRedo->setEnabled(Undo.canRedo);
}

void TIconEditor::MyUndoExecute() {
    // Only on this page, and not while the alpha tool works from its saved copies.
    if (ActivePage() != TabSheet4 || alphaToolOpen()) return;
    Undo.prefix = SourcePath;
    if (const auto step = gs::UndoStep(Undo, WorkColor, WorkMask); !step)
        vcl::showException(words::sentence(step.failure()));
    MyUndo->setEnabled(Undo.canUndo);
    MyRedo->setEnabled(Undo.canRedo);
    RedrawEditView(Zoom);
}

void TIconEditor::MyRedoExecute() {
    if (ActivePage() != TabSheet4 || alphaToolOpen()) return;
    Undo.prefix = SourcePath;
    if (const auto step = gs::RedoStep(Undo, WorkColor, WorkMask); !step)
        vcl::showException(words::sentence(step.failure()));
    MyUndo->setEnabled(Undo.canUndo);
    MyRedo->setEnabled(Undo.canRedo);
    RedrawEditView(Zoom);
}

}  // namespace editor
