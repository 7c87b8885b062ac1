#pragma once
// The scroll box of the GIF frame picker with its strip of frames. The strip is never a
// picture of its own: each paint draws the frames in view, composed by the reader as they
// are asked for, so an animation of any length or height costs no more than what the
// reader keeps of it. Mouse positions are passed on in strip coordinates, as the strip's own image
// would report them.
#include <QAbstractScrollArea>

#include <functional>

#include "core/gifpicker/frame_strip.h"
#include "core/pictures/gif.h"
#include "gui/vcl/input.h"

namespace gifpicker {

class FrameStripBox : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit FrameStripBox(QWidget* parent = nullptr);

    // The frames to show (kept by the caller, alive while shown), centred in the box while
    // they fit; both scroll bars go to 0. Without frames the strip is a white area of the
    // box's size less 4.
    void setFrames(const gs::GifFrames* frames);
    const gs::gifpicker::StripPlacement& placement() const { return place_; }
    // The frames the last paint drew.
    const gs::gifpicker::FrameRange& lastPainted() const { return painted_; }

    std::function<void(vcl::TShiftState, int X, int Y)> OnMouseMove;
    std::function<void(vcl::TMouseButton, vcl::TShiftState, int X, int Y)> OnMouseUp;

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void updateScrollBars();
    QPoint toStrip(QPoint viewportPos) const;
    bool insideStrip(QPoint stripPos) const;

    const gs::GifFrames* frames_ = nullptr;
    gs::gifpicker::StripPlacement place_;
    gs::gifpicker::FrameRange painted_;
    bool pressedOnStrip_ = false;
};

}  // namespace gifpicker
