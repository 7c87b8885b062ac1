#pragma once
// The icon list's picture (Image1): a widget of the whole picture's size that draws
// only the part a paint asks for, through OnPaint, and reports the mouse in picture
// coordinates as the form library's image does.
#include <QWidget>

#include <functional>

#include "gui/vcl/input.h"

namespace iconlist {

class TThumbnailView : public QWidget {
    Q_OBJECT
public:
    explicit TThumbnailView(QWidget* parent = nullptr);

    // Draws the part `area` of the picture (picture coordinates = widget coordinates).
    std::function<void(QPainter&, const QRect& area)> OnPaint;
    std::function<void(vcl::TMouseButton, vcl::TShiftState, int X, int Y)> OnMouseDown;
    std::function<void(vcl::TMouseButton, vcl::TShiftState, int X, int Y)> OnMouseUp;
    std::function<void()> OnDblClick;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
};

}  // namespace iconlist
