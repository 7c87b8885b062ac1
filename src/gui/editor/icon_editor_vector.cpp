// The size page of a picture that came from an SVG: while "Stretch" is on, the picture
// is drawn anew from the vector at the icon's own size, so thin lines stay sharp at 16
// pixels instead of fading in a resampled large bitmap. The preview shows the
// resampled work bitmap at once while a size is being dragged, and the drawing a
// moment after the size stops changing; "Next >>" always takes the drawing.
#include "core/editor/compose.h"
#include "core/editor/size_controls.h"
#include "core/pictures/svg.h"
#include "gui/editor/icon_editor.h"
#include "gui/vcl/screen_cursor.h"

namespace editor {

namespace {

// How long the size must stay unchanged before the preview is drawn from the vector.
constexpr int kVectorPreviewDelayMs = 150;

constexpr const char* kVectorNotDrawn =
    "The SVG could not be drawn at this size; the picture drawn at its own size is resampled instead.";

}  // namespace

// The source images of a W x H icon drawn from SourceVector, as "Begin" prepares a
// picture: its alpha gives the mask when it gave it for the work bitmap. False when
// there is no vector to draw, "Stretch" is off, or the drawing fails (said once in the
// status bar; the work bitmap serves from then on).
bool TIconEditor::vectorSource(int W, int H, gs::Bitmap& color, gs::Bitmap& mask, gs::Bitmap& composite) {
    if (!SourceVector || vectorFailed_ || !cbStretch->isChecked() || W < 1 || H < 1) return false;
    if (vectorSize_ != QSize(W, H)) {
        const vcl::BusyCursor busy;
        auto drawing = gs::drawSvg(SourceVector->vector, SourceVector->file, {{W, H}});
        if (!drawing || drawing->images.size() != 1) {
            vectorFailed_ = true;
            setStatusText(QString::fromLatin1(kVectorNotDrawn));
            return false;
        }
        vectorDrawn_ = std::move(drawing->images.front());
        vectorSize_ = QSize(W, H);
    }
    color = vectorDrawn_;
    gs::prepareNewSource(color, mask, cbRemoveTrans->isChecked());
    gs::composeOverColor(color, mask, CanvasColor, composite);
    return true;
}

// After UpdateSizePreview: the drawing at once when it is at hand, else once the size
// has stayed for a moment.
void TIconEditor::vectorPreviewLater() {
    if (!SourceVector || vectorFailed_ || !cbStretch->isChecked()) {
        vectorTimer_.stop();
        return;
    }
    if (vectorSize_ == QSize(TrackBar1->value(), TrackBar2->value())) {
        VectorPreviewTimer();
        return;
    }
    vectorTimer_.start(kVectorPreviewDelayMs);
}

void TIconEditor::VectorPreviewTimer() {
    vectorTimer_.stop();
    const int W = TrackBar1->value(), H = TrackBar2->value();
    gs::Bitmap color, mask, composite;
    if (!vectorSource(W, H, color, mask, composite)) return;
    gs::SizeSettings s;
    s.width = W;
    s.height = H;
    s.stretch = true;
    s.smooth = cbSmooth->isChecked();
    Image1->setBitmap(gs::sizePreview(composite, s, CanvasColor));
}

}  // namespace editor
