// Glyphsmith: start-up. The application object shows an error that leaves a handler
// in its error box and goes on; the main window is created, shown, and run.
//
// What the main window's first showing needs and can be made beside the main thread
// is made on threads of their own while the display is connected and the window
// built: the backdrop and the button glyphs (app/artwork), the font configuration
// and Qt's list of fonts.
#include <fontconfig/fontconfig.h>

#include <QFontDatabase>

#include <memory>
#include <thread>

#include "gui/app/artwork.h"
#include "gui/app/main_window.h"
#include "gui/vcl/application.h"

namespace {

// The main window's first text needs the font configuration read and Qt's list of
// fonts built, which take longer than the rest of its drawing. A thread of their own
// reads the configuration while the display is connected and builds the list (its
// functions are safe from any thread) while the window is built; Qt then finds both
// ready through the same calls.
class FontWarmUp {
public:
    FontWarmUp() : config_([] { FcInit(); }) {}
    FontWarmUp(const FontWarmUp&) = delete;
    FontWarmUp& operator=(const FontWarmUp&) = delete;
    ~FontWarmUp() { finish(); }
    // Once the application object exists.
    void buildFontList() {
        list_ = std::thread([this] {
            config_.join();
            QFontDatabase::families();
        });
    }
    // Waits for both, while the application object still exists.
    void finish() {
        if (list_.joinable()) list_.join();
        if (config_.joinable()) config_.join();
    }

private:
    std::thread config_;
    std::thread list_;
};

}  // namespace

int main(int argc, char** argv) {
    app::drawBackdropAhead();
    FontWarmUp fonts;
    vcl::TApplication application(argc, argv);
    app::drawGlyphsAhead();
    fonts.buildFontList();
    auto window = std::make_unique<app::TGlyphsmith>();
    if (argc > 1) window->CommandLineFile = argv[1];
    window->show();
    fonts.finish();  // the first painting needs the fonts anyway
    return application.exec();
}
