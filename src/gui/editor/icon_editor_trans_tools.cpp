// The transparency page's tools: the eyedropper on the sized picture ("Suck color"),
// the magnifier, and the region brush ("Remove Trans" / "Add Trans") on the result view
// with the outline that follows the pointer.
#include <QButtonGroup>

#include <optional>

#include "core/editor/edit_view.h"
#include "gui/editor/busy_flag.h"
#include "gui/editor/editor_artwork.h"
#include "gui/editor/icon_editor.h"
#include "gui/editor/screen_color.h"
#include "gui/vcl/contrast.h"
#include "gui/vcl/screen.h"

namespace editor {

namespace {

constexpr int kResultSide = 256;
const QPoint kNoOutline(-10, -10);

}  // namespace

void TIconEditor::connectTransTools() {
    Label9->installEventFilter(this);  // a press on "Suck color" runs Label9Click
    Image2->setMouseTracking(true);
    Image3->setMouseTracking(true);
    Image2->OnMouseDown = [this](vcl::TMouseButton b, vcl::TShiftState s, int x, int y) { Image2MouseDown(b, s, x, y); };
    Image2->OnMouseMove = [this](vcl::TShiftState s, int x, int y) { Image2MouseMove(s, x, y); };
    Image2->OnMouseUp = [this](vcl::TMouseButton b, vcl::TShiftState s, int x, int y) { Image2MouseUp(b, s, x, y); };
    Image3->OnMouseDown = [this](vcl::TMouseButton b, vcl::TShiftState s, int x, int y) { Image3MouseDown(b, s, x, y); };
    Image3->OnMouseMove = [this](vcl::TShiftState s, int x, int y) { Image3MouseMove(s, x, y); };
    Image3->OnMouseUp = [this](vcl::TMouseButton b, vcl::TShiftState s, int x, int y) { Image3MouseUp(b, s, x, y); };
    connect(SBTransRemove, &QToolButton::clicked, this, [this] { SBTransRemoveClick(); });
    connect(SBTransAdd, &QToolButton::clicked, this, [this] { SBTransAddClick(); });
}

// ---- Transparent colour ----

void TIconEditor::Label9Click() {
    if (!Label9->isEnabled()) return;
    vcl::setCursorPos(Image2->mapToGlobal(QPoint(0, 0)));
}

// The press captures the pointer: the colour is taken where the button is released,
// anywhere on the screen.
void TIconEditor::Image2MouseDown(vcl::TMouseButton, vcl::TShiftState, int, int) {}

void TIconEditor::Image2MouseMove(vcl::TShiftState, int X, int Y) {
    if (CheckBox1->isChecked()) {
        if (const auto c = pickScreenColor(vcl::cursorPos())) showSuckColor(*c);
    }
    feedMagnifier(Image2->Bitmap(), X, Y);
}

// "Suck color" is written in the colour under the eyedropper. Where that colour would
// not read on the page (white on light grey), the caption gets a black or white
// backdrop it reads on.
void TIconEditor::showSuckColor(gs::TColor c) {
    const QColor text(gs::GetRValue(c), gs::GetGValue(c), gs::GetBValue(c));
    QPalette pal = Label9->palette();
    pal.setColor(QPalette::WindowText, text);
    const std::optional<QColor> backdrop = vcl::backdropFor(text, GroupBox1->palette().color(QPalette::Window));
    if (backdrop) pal.setColor(QPalette::Window, *backdrop);
    Label9->setAutoFillBackground(backdrop.has_value());
    Label9->setPalette(pal);
}

void TIconEditor::Image2MouseUp(vcl::TMouseButton, vcl::TShiftState, int, int) {
    if (!CheckBox1->isChecked()) return;
    const QPoint at = vcl::cursorPos();
    std::optional<gs::TColor> c = pickScreenColor(at);
    if (!c) c = pickWithDesktop(at);
    if (!c) return;
    TransColor = *c;
    gs::Bitmap swatch(80, 20, gs::PixelFormat::pf24bit);
    swatch.fill(TransColor);
    Shape1->setBitmap(swatch);
    ApplyTransparency();
}

// The 14 x 14 pixels around the pointer, stretched, with the inverted cross. Both views
// show their picture at its own size, so view and picture pixels agree.
void TIconEditor::feedMagnifier(const gs::Bitmap& picture, int X, int Y) {
    Image4->setBitmap(gs::drawMagnifier(picture, gs::magnifierSource(X, Y)));
}

// ---- Region tools ----

void TIconEditor::SBTransRemoveClick() {
    SBTransRemove->setChecked(true);
    Image3->setCursor(Qt::CrossCursor);
    IVfocus->setFocus();
    setStatusText(QStringLiteral("Press Arrow Key to adjust cursor position. Press Space or Enter to draw dot."));
    vcl::setCursorPos(Image3->mapToGlobal(QPoint(Image3->width() / 2, Image3->height() / 2)));
}

void TIconEditor::SBTransAddClick() {
    SBTransAdd->setChecked(true);
    Image3->setCursor(Qt::CrossCursor);
    IVfocus->setFocus();
    setStatusText(QStringLiteral("Press Arrow Key to adjust cursor position. Press Space or Enter to draw dot."));
    vcl::setCursorPos(Image3->mapToGlobal(QPoint(Image3->width() / 2, Image3->height() / 2)));
}

// A block of "Block size" painted into TransRegion at the pointer, black ("Add Trans",
// the colour test applies) or white ("Remove Trans", kept opaque), then the rebuild.
void TIconEditor::paintTransRegion(int X, int Y) {
    const gs::Bitmap& picture = Image2->Bitmap();
    const int dx = (kResultSide - picture.width()) / 2, dy = (kResultSide - picture.height()) / 2;
    gs::Canvas canvas(TransRegion);
    PaintBrushShape(canvas, X - dx, Y - dy, std::max(0, CBTransShape->currentIndex()),
                    SBTransAdd->isChecked() ? gs::clBlack : gs::clWhite, TBTransSize->value());
    ApplyTransparency();
}

// The outline moves: drawn again (inverted) where it was, which erases it, then at the
// new place. After a rebuild there is nothing to erase.
void TIconEditor::drawTransOutline(QPoint at) {
    gs::Canvas& canvas = Image3->Canvas();
    canvas.Pen.Mode = gs::PenMode::pmNot;
    canvas.Brush.Style = gs::BrushStyle::bsSolid;
    const int shape = std::max(0, CBTransShape->currentIndex()), size = TBTransSize->value();
    if (transOutline_ != kNoOutline) DrawBrushShape(canvas, transOutline_.x(), transOutline_.y(), shape, size);
    transOutline_ = at;
    DrawBrushShape(canvas, at.x(), at.y(), shape, size);
    canvas.Pen.Mode = gs::PenMode::pmCopy;
}

bool TIconEditor::transToolDown() const {
    return CheckBox1->isChecked() && (SBTransRemove->isChecked() || SBTransAdd->isChecked());
}

void TIconEditor::Image3MouseDown(vcl::TMouseButton, vcl::TShiftState, int X, int Y) {
    if (!transToolDown()) return;
    paintTransRegion(X, Y);
    transPainting_ = true;
}

void TIconEditor::Image3MouseMove(vcl::TShiftState, int X, int Y) {
    if (transBusy_) return;
    const BusyFlag busy(transBusy_);
    if (transToolDown()) {
        if (transPainting_)
            paintTransRegion(X, Y);
        else
            drawTransOutline(QPoint(X, Y));
    }
    feedMagnifier(Image3->Bitmap(), X, Y);
}

void TIconEditor::Image3MouseUp(vcl::TMouseButton, vcl::TShiftState, int, int) {
    transPainting_ = false;
    IVfocus->setFocus();
}

}  // namespace editor
