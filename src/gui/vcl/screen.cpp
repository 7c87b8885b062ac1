/*
 * Each pointer and screen function first consults the process-wide hooks that tests install, and
 * falls back to Qt only when a hook is empty. clickLeft sends a synthesized press and then a
 * release to this program's widget under the pointer.
 */
#include "gui/vcl/screen.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#include <utility>

namespace vcl {

namespace {
// A function-local static, so the hooks exist from first use and start empty.
testing::ScreenHooks& hooks() {
    static testing::ScreenHooks h;
    return h;
}
}  // namespace

// Returns the previous hooks so a test can put them back when it is done.
testing::ScreenHooks testing::setScreenHooks(ScreenHooks h) { return std::exchange(hooks(), std::move(h)); }

QPoint cursorPos() {
    if (hooks().cursorPos) return hooks().cursorPos();
    return QCursor::pos();
}

void setCursorPos(QPoint p) {
    if (hooks().setCursorPos) {
        hooks().setCursorPos(p);
        return;
    }
    QCursor::setPos(p);
}

gs::TColor screenPixel(QPoint p) {
    if (hooks().screenPixel) return hooks().screenPixel(p);
    QScreen* screen = QGuiApplication::screenAt(p);
    // A point outside every screen is read from the primary screen; with no screen at all the
    // result is black.
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return gs::clBlack;
    // grabWindow takes coordinates relative to the screen's own top-left corner.
    const QPoint local = p - screen->geometry().topLeft();
    const QImage img = screen->grabWindow(0, local.x(), local.y(), 1, 1).toImage();
    if (img.isNull()) return gs::clBlack;
    const QRgb c = img.pixel(0, 0);
    return gs::RGB(qRed(c), qGreen(c), qBlue(c));
}

void clickLeft() {
    const QPoint global = cursorPos();
    // QPointer becomes null if the press handler deletes the widget; it is checked before the
    // release is sent.
    QPointer<QWidget> target = QApplication::widgetAt(global);
    if (!target) return;
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        if (!target) return;  // the press may have closed it
        const QPointF local = target->mapFromGlobal(global);
        // The scene position is taken relative to the widget's top-level window.
        const QPointF scene = target->window()->mapFromGlobal(global);
        QMouseEvent ev(type, local, scene, QPointF(global), Qt::LeftButton,
                       type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(target, &ev);
    }
}

}  // namespace vcl
