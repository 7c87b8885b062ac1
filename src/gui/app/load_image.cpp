// Load Image and Modify Icon, and the entries that load a named file.
// To be completed with the picture import.
#include "gui/app/main_window.h"

namespace app {

void TGlyphsmith::suiButton1Click() {}

void TGlyphsmith::suiButton2Click() {}

void TGlyphsmith::loadCommandLineFile() {
    if (CommandLineFile.empty()) return;
    CurrentFile = CommandLineFile;
    suiButton1->Tag = 1;
    suiButton1Click();
}

void TGlyphsmith::WMDropFiles(const QStringList& paths) {
    if (paths.isEmpty()) return;
    activateWindow();
    raise();
    CurrentFile = paths.first().toStdString();
    suiButton1->Tag = 1;
    suiButton1Click();
}

}  // namespace app
