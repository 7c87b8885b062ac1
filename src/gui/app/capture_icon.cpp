// Capture Icon. To be completed with the screen capture window.
#include "gui/app/main_window.h"

namespace app {

void TGlyphsmith::suiButton4Click() {}

}  // namespace app
