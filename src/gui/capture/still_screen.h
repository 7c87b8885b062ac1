#pragma once
// The screen as a still picture: where the desktop lets programs read the screen only
// through its screenshot service, the capture's area is chosen on a screenshot shown
// full screen, one picture pixel on one screen pixel. The capture frame is drawn on
// it and follows the pointer as on the live screen; the release of a button ends the
// capture; Escape, or the desktop closing the window, gives it up.
#include <QImage>
#include <QPoint>
#include <QWidget>

#include <functional>
#include <optional>

#include "core/gdi/canvas.h"
#include "gui/vcl/input.h"

class QScreen;

namespace capture {

class StillScreen : public QWidget {
    Q_OBJECT
public:
    // `picture` shows `screen`, whose top-left corner lies at `origin` on the desktop.
    StillScreen(const QImage& picture, QPoint origin);

    // Shown full screen on `screen`, holding the pointer, with the cross cursor.
    void showOn(QScreen* screen);
    // The capture frame `r` (desktop coordinates, right and bottom excluded).
    void showFrame(const gs::TRect& r);
    // Where the pointer was last seen over the picture, in desktop coordinates;
    // nothing before it has been seen.
    std::optional<QPoint> pointer() const { return pointer_; }
    // The pointer seen at `global` (desktop coordinates) by another window of the
    // program: the one the drag began on may keep the moves of the held button.
    void pointerAt(QPoint global) { pointer_ = global; }

    // The release of a mouse button, in desktop coordinates.
    std::function<void(vcl::TMouseButton, vcl::TShiftState, int X, int Y)> OnRelease;
    std::function<void()> OnCancel;  // Escape

protected:
    void paintEvent(QPaintEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;  // closed by the desktop: given up

private:
    void seen(QPointF local);

    QImage picture_;
    QPoint origin_;
    std::optional<QPoint> pointer_;
    QRect frame_;  // in the picture's pixels; empty before the first frame
};

}  // namespace capture
