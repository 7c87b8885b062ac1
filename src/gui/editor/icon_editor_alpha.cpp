// The alpha adjustment tool of the pixel editing page: opening it, and closing it
// with "OK" (keep) or "Cancel" (restore the icon as it was when the tool opened).
#include "gui/editor/icon_editor.h"
#include "gui/vcl/message_box.h"

namespace editor {

void TIconEditor::createAlphaTool() {
    gbAlpha = new QGroupBox(QStringLiteral("Alpha adjustment"), TabSheet4);
    gbAlpha->setObjectName(QStringLiteral("gbAlpha"));
    gbAlpha->resize(200, 300);
    gbAlpha->setAutoFillBackground(true);
    gbAlpha->hide();
}

bool TIconEditor::alphaToolOpen() const { return !gbAlpha->isHidden(); }

void TIconEditor::BitBtn8Click() {
    if (WorkColor.pixelFormat() != gs::PixelFormat::pf32bit) {
        vcl::ShowMessage("Only 32 bit icon supports this feature!");
        return;
    }
    AlphaSavedColor = WorkColor;
    AlphaSavedMask = WorkMask;
    AlphaRegion = WorkMask;
    gbAlpha->show();
    gbAlpha->raise();
}

void TIconEditor::BitBtn9Click() { gbAlpha->hide(); }

void TIconEditor::BitBtn10Click() {
    if (!AlphaSavedColor.empty()) {
        WorkColor = AlphaSavedColor;
        WorkMask = AlphaSavedMask;
    }
    gbAlpha->hide();
    RedrawEditView(Zoom);
}

}  // namespace editor
