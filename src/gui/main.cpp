// Glyphsmith: start-up. The application object shows an error that leaves a handler
// in its error box and goes on; the main window is created, shown, and run.
//
// What the main window's first showing needs and can be made beside the main thread
// is made on a thread of its own while the display is connected and the window built:
// the backdrop and the button glyphs (app/artwork), the font configuration and Qt's
// list of fonts. The window's first text needs both of these, and they take longer
// than the rest of its drawing; Qt then finds them ready through the same calls (the
// font list's functions are safe from any thread).
#include <fontconfig/fontconfig.h>

#include <QFontDatabase>

#include <future>
#include <memory>
#include <thread>

#include "gui/app/artwork.h"
#include "gui/app/main_window.h"
#include "gui/vcl/application.h"

namespace {

class StartUpWork {
public:
    StartUpWork() {
        app::expectArtworkAhead();
        thread_ = std::thread([ready = ready_.get_future()]() mutable {
            app::drawBackdropAhead();
            FcInit();
            if (!ready.get()) return;  // there is no application object to draw with
            app::drawGlyphsAhead();
            QFontDatabase::families();
        });
    }
    StartUpWork(const StartUpWork&) = delete;
    StartUpWork& operator=(const StartUpWork&) = delete;
    ~StartUpWork() {
        if (!told_) ready_.set_value(false);
        finish();
    }
    // Once the application object exists.
    void applicationReady() {
        told_ = true;
        ready_.set_value(true);
    }
    // Waits for the work, while the application object still exists.
    void finish() {
        if (thread_.joinable()) thread_.join();
    }

private:
    std::promise<bool> ready_;
    bool told_ = false;
    std::thread thread_;
};

}  // namespace

int main(int argc, char** argv) {
    StartUpWork ahead;
    vcl::TApplication application(argc, argv);
    ahead.applicationReady();
    auto window = std::make_unique<app::TGlyphsmith>();
    if (argc > 1) window->CommandLineFile = argv[1];
    window->show();
    ahead.finish();  // the first painting needs the fonts anyway
    return application.exec();
}
