// The capture window where the screen is read through the desktop's screenshot
// service: the look at the service as the window first shows, the still picture a
// capture's frame moves on, and what the window says when the service fails.
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include "core/capture/desktop_screenshot.h"
#include "gui/capture/desktop_portal.h"
#include "gui/capture/select_area.h"
#include "gui/capture/still_screen.h"
#include "gui/vcl/application.h"
#include "gui/vcl/image_convert.h"
#include "gui/vcl/message_box.h"
#include "words/capture_text.h"

namespace capture {

namespace cap = gs::capture;

namespace {

gs::TRect rectOf(const QRect& r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

// The bounds of all screens: what a screenshot of the desktop covers.
gs::TRect desktopBounds() {
    QRect all;
    for (QScreen* s : QGuiApplication::screens()) all = all.united(s->geometry());
    return rectOf(all);
}

}  // namespace

// Asked as soon as the window first shows, before it takes any input, so that a
// service that is missing, refuses or does not answer is said at once, before any drag.
// The picture is not kept: each capture takes its own.
void TForm2::checkScreenshotService() {
    const PortalScreenshot shot = portalScreenshot();
    serviceLooked_ = true;
    if (shot.outcome != PortalOutcome::Done) refuseScreenCapture(shot.outcome);
}

void TForm2::refuseScreenCapture(PortalOutcome why) {
    const std::string problem = words::screenshotProblem(why);
    SpeedButton4->setEnabled(false);
    SpeedButton4->setToolTip(QString::fromStdString(problem));
    vcl::ShowMessage(problem);
}

void TForm2::onShowForm() {
    if (serviceAsked_ || screenAccess() != ScreenAccess::Portal) return;
    serviceAsked_ = true;
    QTimer::singleShot(0, this, [this] { vcl::guarded([this] { checkScreenshotService(); }); });
}

// The window steps out of the picture, the desktop takes a screenshot, and the part
// that shows the window's screen is shown full screen for the frame to move on. When
// the service fails, the capture ends there: the window comes back, says why, and
// keeps the picture it had.
bool TForm2::startStillCapture() {
    QScreen* on = screen() ? screen() : QGuiApplication::primaryScreen();
    if (isVisible()) {
        outOfSight_ = true;
        modalAway_ = isModal();
        hide();
    }
    PortalScreenshot shot = portalScreenshot();
    QImage part;
    gs::TRect bounds;
    if (shot.outcome == PortalOutcome::Done && on) {
        bounds = rectOf(on->geometry());
        const gs::TRect p = cap::shotPartOfScreen(shot.picture.width(), shot.picture.height(), desktopBounds(), bounds);
        if (p.width() > 0 && p.height() > 0) {
            part = vcl::toQImage(shot.picture).copy(p.Left, p.Top, p.width(), p.height());
            // On a scaled screen the shot holds device pixels: one per screen pixel is wanted.
            if (part.size() != on->geometry().size())
                part = part.scaled(on->geometry().size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
    }
    if (part.isNull()) {
        endCapture();
        showAfterCapture();
        refuseScreenCapture(shot.outcome == PortalOutcome::Done ? PortalOutcome::Unreadable : shot.outcome);
        return false;
    }
    stillPiece_ = {bounds, vcl::fromQImage(part.convertToFormat(QImage::Format_RGB32), gs::PixelFormat::pf24bit)};
    still_ = std::make_unique<StillScreen>(part, on->geometry().topLeft());
    still_->OnRelease = [this](vcl::TMouseButton b, vcl::TShiftState s, int x, int y) {
        const QPoint local = SpeedButton4->mapFromGlobal(QPoint(x, y));
        vcl::guarded([&] { SpeedButton4MouseUp(b, s, local.x(), local.y()); });
    };
    still_->OnCancel = [this] {
        // Given up: nothing is taken.
        endCapture();
        closeStill();
        showAfterCapture();
    };
    // Until the first tick the frame stands where no screen is.
    still_->showFrame(cap::captureFrame(CrossPoint.x(), CrossPoint.y(), CaptureWidth, CaptureHeight));
    still_->showOn(on);
    return true;
}

void TForm2::closeStill() {
    if (!still_) return;
    still_->releaseMouse();
    still_->releaseKeyboard();
    still_->hide();
    // It may be closing from one of its own handlers.
    still_.release()->deleteLater();
    stillPiece_ = {};
}

}  // namespace capture
