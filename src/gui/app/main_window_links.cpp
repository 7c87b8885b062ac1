// Help, About, Home Page and the maker's page: the program's own pages, opened in
// the desktop's browser; where no program is set to open web pages, in a window of
// the program's own.
#include <QDesktopServices>
#include <QEvent>
#include <QMouseEvent>
#include <QUrl>

#include <filesystem>
#include <utility>

#include "gui/app/main_window.h"
#include "gui/app/page_window.h"

namespace app {

namespace {

std::function<bool(const QUrl&)>& pageLauncher() {
    static std::function<bool(const QUrl&)> launcher;
    return launcher;
}

// True when a program took the page.
bool launchPage(const QUrl& url) {
    if (pageLauncher()) return pageLauncher()(url);
    return QDesktopServices::openUrl(url);
}

}  // namespace

void testing::setPageLauncher(std::function<bool(const QUrl&)> launcher) { pageLauncher() = std::move(launcher); }

TPageWindow* TGlyphsmith::pageWindow() const { return pageWindow_; }

void TGlyphsmith::openPage(const char* name) {
    const std::string page = (std::filesystem::path(docsFolder()) / name).string();
    if (launchPage(QUrl::fromLocalFile(QString::fromStdString(page)))) return;
    // Nothing here opens web pages: the page in the program's own window, its path
    // there to copy.
    if (!pageWindow_) pageWindow_ = new TPageWindow(this);
    pageWindow_->showPage(page);
    pageWindow_->show();
    pageWindow_->raise();
    pageWindow_->activateWindow();
}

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
