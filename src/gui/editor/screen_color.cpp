// The displayed colour under the pointer, and the eyedroppers' cursor.
#include "gui/editor/screen_color.h"

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include <utility>

#include "gui/capture/desktop_portal.h"

namespace editor {

namespace {

std::function<std::optional<gs::TColor>(QPoint)>& hook() {
    static std::function<std::optional<gs::TColor>(QPoint)> h;
    return h;
}

std::optional<gs::TColor> colorOf(const QImage& img) {
    if (img.isNull() || img.width() < 1 || img.height() < 1) return std::nullopt;
    const QRgb c = img.pixel(0, 0);
    return gs::RGB(qRed(c), qGreen(c), qBlue(c));
}

// This program's window shown at `global`. While a modal window runs, only it: where
// window positions are not known (Wayland), another window may seem to lie there.
QWidget* ownWindowAt(QPoint global) {
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal->rect().contains(modal->mapFromGlobal(global)) ? modal : nullptr;
    QWidget* under = QApplication::widgetAt(global);
    return under ? under->window() : nullptr;
}

}  // namespace

void testing::setScreenColorHook(std::function<std::optional<gs::TColor>(QPoint)> h) { hook() = std::move(h); }

std::optional<gs::TColor> pickScreenColor(QPoint global) {
    if (hook()) return hook()(global);
    // Where only the desktop reads the screen, a grab gives nothing, or black for the
    // other programs' windows (XWayland).
    if (capture::screenAccess() == capture::ScreenAccess::Direct) {
        if (QScreen* screen = QGuiApplication::screenAt(global)) {
            const QPoint local = global - screen->geometry().topLeft();
            if (auto c = colorOf(screen->grabWindow(0, local.x(), local.y(), 1, 1).toImage())) return c;
        }
    }
    // The screen cannot be read: our own windows can still be drawn.
    if (QWidget* top = ownWindowAt(global)) {
        const QPoint at = top->mapFromGlobal(global);
        if (auto c = colorOf(top->grab(QRect(at, QSize(1, 1))).toImage())) return c;
    }
    return std::nullopt;
}

std::optional<gs::TColor> pickWithDesktop(QPoint global) {
    if (capture::screenAccess() != capture::ScreenAccess::Portal || pickScreenColor(global)) return std::nullopt;
    const capture::PortalColor picked = capture::portalPickColor();
    if (picked.outcome != capture::PortalOutcome::Done) return std::nullopt;
    return picked.color;
}

void ScreenCursorHold::hold(const QCursor& cursor) {
    if (held_ || !qGuiApp) return;
    QGuiApplication::setOverrideCursor(cursor);
    held_ = true;
}

void ScreenCursorHold::release() {
    if (!held_) return;
    held_ = false;
    if (qGuiApp) QGuiApplication::restoreOverrideCursor();
}

}  // namespace editor
