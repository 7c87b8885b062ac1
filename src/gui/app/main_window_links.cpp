// Help, About, Home Page and the maker's page: the program's own pages, opened in
// the desktop's browser. A page that cannot be opened is not reported.
#include <QDesktopServices>
#include <QEvent>
#include <QMouseEvent>
#include <QUrl>

#include <filesystem>

#include "gui/app/main_window.h"

namespace app {

namespace {
void openPage(const char* name) {
    const std::filesystem::path page = std::filesystem::path(docsFolder()) / name;
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(page.string())));
}
}  // namespace

std::string docsFolder() {
    std::error_code ec;
    if (std::filesystem::is_directory(GLYPHSMITH_DOCS_DIR, ec)) return GLYPHSMITH_DOCS_DIR;
    return GLYPHSMITH_SOURCE_DOCS_DIR;
}

void TGlyphsmith::suiButton5Click() { openPage("help.html"); }
void TGlyphsmith::suiButton7Click() { openPage("about.html"); }
void TGlyphsmith::BitBtn1Click() { openPage("home.html"); }
void TGlyphsmith::Label2Click() { openPage("home.html"); }

bool TGlyphsmith::eventFilter(QObject* watched, QEvent* e) {
    if (watched == Label2 && e->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
        Label2Click();
        return true;
    }
    return vcl::TForm::eventFilter(watched, e);
}

}  // namespace app
