// The displayed colour under the pointer, and the eyedroppers' cursor.
#include "gui/editor/screen_color.h"

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include <utility>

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

}  // namespace

void testing::setScreenColorHook(std::function<std::optional<gs::TColor>(QPoint)> h) { hook() = std::move(h); }

std::optional<gs::TColor> pickScreenColor(QPoint global) {
    if (hook()) return hook()(global);
    if (QScreen* screen = QGuiApplication::screenAt(global)) {
        const QPoint local = global - screen->geometry().topLeft();
        if (auto c = colorOf(screen->grabWindow(0, local.x(), local.y(), 1, 1).toImage())) return c;
    }
    // The screen cannot be read: our own windows can still be drawn.
    if (QWidget* under = QApplication::widgetAt(global)) {
        QWidget* top = under->window();
        const QPoint at = top->mapFromGlobal(global);
        if (auto c = colorOf(top->grab(QRect(at, QSize(1, 1))).toImage())) return c;
    }
    return std::nullopt;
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
