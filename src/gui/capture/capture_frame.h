#pragma once
// The capture frame on the screen. The screen cannot be drawn on by inverting pixels
// here, so the frame is a window of its own: frameless, above every other window, shaped
// to its one-pixel outline, taking neither focus nor clicks. While a capture runs it
// holds the pointer, so the release of the button reaches the capture window wherever
// the pointer is, and the cross cursor shows over every window.
#include <QWidget>

#include <functional>

#include "core/gdi/canvas.h"
#include "gui/vcl/input.h"

class QPainter;

namespace capture {

// The frame's outline along the edges of `r`: a dotted line, every other pixel black
// and white, seen on any background.
void paintFrameOutline(QPainter& p, const QRect& r);

class CaptureFrame : public QWidget {
    Q_OBJECT
public:
    CaptureFrame();

    // Shows the outline of `r` (right and bottom excluded), or moves it there.
    void showAt(const gs::TRect& r);
    // Takes and gives back the pointer, with the cross cursor while held. holdsPointer()
    // says whether the desktop granted it (a bare offscreen platform, or a desktop that
    // keeps the pointer to itself, does not).
    void holdPointer();
    void releasePointer();
    bool holdsPointer() const { return granted_; }

    // The release of a mouse button while the pointer is held.
    std::function<void(vcl::TMouseButton, vcl::TShiftState, int X, int Y)> OnRelease;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    bool holding_ = false;
    bool granted_ = false;
};

}  // namespace capture
