#include "gui/capture/screen_grab.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include <utility>
#include <vector>

#include "core/capture/capture_rules.h"
#include "gui/vcl/image_convert.h"

namespace capture {

namespace {

testing::GrabHook& hook() {
    static testing::GrabHook h;
    return h;
}

// Lets windows that were just hidden leave the screen, and those below them repaint.
void letTheScreenSettle() {
    QEventLoop loop;
    QTimer::singleShot(60, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace

testing::GrabHook testing::setGrabHook(GrabHook h) { return std::exchange(hook(), std::move(h)); }

std::optional<gs::Bitmap> grabDesktopArea(const gs::TRect& area) {
    if (hook()) return hook()(area);
    letTheScreenSettle();
    const QRect want(area.Left, area.Top, area.width(), area.height());
    std::vector<gs::capture::ScreenPiece> pieces;
    bool met = false;
    for (QScreen* screen : QGuiApplication::screens()) {
        const QRect part = want.intersected(screen->geometry());
        if (part.isEmpty()) continue;
        met = true;
        // grabWindow takes coordinates relative to the screen's own top-left corner.
        const QPoint local = part.topLeft() - screen->geometry().topLeft();
        const QPixmap shot = screen->grabWindow(0, local.x(), local.y(), part.width(), part.height());
        if (shot.isNull()) continue;
        QImage image = shot.toImage();
        // On a scaled screen the grab holds device pixels: one per logical pixel is wanted.
        if (image.size() != part.size())
            image = image.scaled(part.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        pieces.push_back({{part.left(), part.top(), part.left() + part.width(), part.top() + part.height()},
                          vcl::fromQImage(image.convertToFormat(QImage::Format_RGB32), gs::PixelFormat::pf24bit)});
    }
    if (met && pieces.empty()) return std::nullopt;
    return gs::capture::composeCapture(area, pieces);
}

}  // namespace capture
