// Save Icon, its pop-up menu and the background colour of bitmap exports.
// To be completed with the saving and export.
#include "gui/app/main_window.h"

namespace app {

void TGlyphsmith::suiButton3Click() {}

void TGlyphsmith::SaveasICON1Click() {
    SaveDialog1->FilterIndex = 1;
    suiButton3Click();
}

void TGlyphsmith::SaveasPNG1Click() {
    SaveDialog1->FilterIndex = 3;
    suiButton3Click();
}

void TGlyphsmith::SaveasBMP1Click() {
    SaveDialog1->FilterIndex = 2;
    suiButton3Click();
}

void TGlyphsmith::SetBMPbackgroundcolor1Click() { suiColorBox1->show(); }

void TGlyphsmith::suiColorBox1Change() { suiColorBox1->hide(); }

}  // namespace app
