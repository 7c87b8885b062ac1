// Capture Icon: the screen capture window, and its picture handed to Load Image.
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include <exception>
#include <optional>

#include "core/gdi/bitmap_file.h"
#include "gui/app/main_window.h"
#include "gui/capture/select_area.h"
#include "gui/vcl/message_box.h"
#include "words/failure_text.h"

namespace app {

namespace {

// Takes the main window out of the picture while the capture window is open: it moves
// off the screen to the left and comes back to its place afterwards. Where the desktop
// keeps it on the screen (a window manager that refuses, or one that places windows
// itself), it is hidden and shown again instead.
class OffTheScreen : public QObject {
public:
    explicit OffTheScreen(QWidget& w) : w_(w), home_(w.pos()) {
        if (!w_.isVisible()) {
            w_.move(-1000, home_.y());
            return;
        }
        if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
            hide();
            return;
        }
        // The window manager answers the move with the place it grants. Until it has,
        // the window's place is only the one asked for: a manager that refuses may say
        // nothing (where the window stays exactly where it was), and the window would
        // stay in the picture.
        w_.installEventFilter(this);
        w_.move(-1000, home_.y());
        QEventLoop loop;
        QTimer::singleShot(50, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        w_.removeEventFilter(this);
        bool onScreen = !answered_;
        for (QScreen* s : QGuiApplication::screens())
            if (s->geometry().intersects(w_.frameGeometry())) onScreen = true;
        if (onScreen) hide();
    }
    ~OffTheScreen() {
        w_.move(home_);
        if (hidden_) w_.show();
    }
    OffTheScreen(const OffTheScreen&) = delete;
    OffTheScreen& operator=(const OffTheScreen&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        // The window system's report of the window's place, not the program's own move.
        if (watched == &w_ && e->type() == QEvent::Move && e->spontaneous()) answered_ = true;
        return false;
    }

private:
    void hide() {
        w_.move(home_);
        w_.hide();
        hidden_ = true;
    }
    QWidget& w_;
    QPoint home_;
    bool answered_ = false;
    bool hidden_ = false;
};

}  // namespace

void TGlyphsmith::suiButton4Click() {
    std::optional<OffTheScreen> away;  // comes back after the window is freed
    capture::TForm2 form(this);
    // The window opens at 48 x 48; the part of the preview the picture leaves uncovered
    // shows red from then on, as every preview update clears with the canvas brush.
    form.TrackBar1->setValue(256);
    form.TrackBar2->setValue(256);
    gs::Canvas& canvas = form.Image1->Canvas();
    canvas.Brush.Color = gs::clRed;
    canvas.Rectangle(-1, -1, 257, 257);
    form.TrackBar1->setValue(48);
    form.TrackBar2->setValue(48);

    away.emplace(*this);
    if (form.ShowModal() != vcl::mrOk) return;
    gs::Bitmap picture = form.Image1->Bitmap();
    picture.setSize(form.Image1->width(), form.Image1->height());
    const std::string workBitmap = WorkFolder + "eitemp.bmp";
    if (const auto saved = gs::saveBitmapFile(picture, workBitmap); !saved) {
        vcl::showException(words::sentence(saved.failure()));
        return;
    }
    // The editor wizard opens on the picture while the main window is still away.
    CurrentFile = workBitmap;
    suiButton1->Tag = 1;
    suiButton1Click();
}

}  // namespace app
