/*
 * Names the application and delivers every event inside guarded, returning whether Qt handled it.
 */
#include "gui/vcl/application.h"

namespace vcl {

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("Glyphsmith"));
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    bool handled = false;
    guarded([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

}  // namespace vcl
