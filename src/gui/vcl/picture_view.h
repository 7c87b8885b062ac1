#pragma once
// TImage: a Bitmap shown in a window, with a canvas to draw on and mouse events in
// picture coordinates.
//
// The picture is shown 1:1 from the top-left corner (or centred, or stretched to the
// view). An empty picture paints nothing, so whatever lies behind the view shows
// through. Drawing through Canvas() or Bitmap() repaints the view on its own at the
// next paint, as the form library's canvas does.
#include <QImage>
#include <QWidget>

#include <functional>

#include "core/gdi/canvas.h"
#include "gui/vcl/input.h"

class QMenu;

namespace vcl {

class TImage : public QWidget {
    Q_OBJECT
public:
    explicit TImage(QWidget* parent = nullptr);

    // The picture. The non-const form assumes it is about to change.
    gs::Bitmap& Bitmap();
    const gs::Bitmap& Bitmap() const { return bitmap_; }
    void setBitmap(const gs::Bitmap& bmp);
    void setBitmap(gs::Bitmap&& bmp);
    bool hasPicture() const { return !bitmap_.empty(); }

    // The canvas of the picture. Like the form library, an empty picture first becomes
    // a bitmap of the view's size (24 bits, white) so there is something to draw on.
    gs::Canvas& Canvas();

    // Repaint now from the picture.
    void Repaint();

    // Showing: Stretch scales the picture to the view; Center centres it; AutoSize
    // makes the view the picture's size whenever the picture is set.
    void setStretch(bool on);
    void setCenter(bool on);
    void setAutoSize(bool on);
    bool Stretch() const { return stretch_; }
    bool Center() const { return center_; }

    // The view position of picture point (x, y) and back.
    QPoint toView(int x, int y) const;
    QPoint toPicture(QPoint viewPos) const;

    int Tag = 0;

    std::function<void(TMouseButton, TShiftState, int X, int Y)> OnMouseDown;
    std::function<void(TShiftState, int X, int Y)> OnMouseMove;
    std::function<void(TMouseButton, TShiftState, int X, int Y)> OnMouseUp;
    std::function<void()> OnClick;
    std::function<void()> OnDblClick;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    void changed();
    QRect pictureRect() const;

    gs::Bitmap bitmap_;
    gs::Canvas canvas_{bitmap_};
    QImage shown_;
    bool dirty_ = true;
    bool stretch_ = false, center_ = false, autoSize_ = false;
    bool pressedInside_ = false;
};

// Gives `w` a pop-up menu that opens on a right click, as the PopupMenu property does.
void setPopupMenu(QWidget* w, QMenu* menu);

}  // namespace vcl
