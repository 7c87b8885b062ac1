// Glyphsmith: start-up. The application object shows an error that leaves a handler
// in its error box and goes on; the main window is created, shown, and run.
#include <memory>

#include "gui/app/main_window.h"
#include "gui/vcl/application.h"

int main(int argc, char** argv) {
    vcl::TApplication application(argc, argv);
    auto window = std::make_unique<app::TGlyphsmith>();
    if (argc > 1) window->CommandLineFile = argv[1];
    window->show();
    return application.exec();
}
