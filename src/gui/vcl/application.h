#pragma once
// The application object: a QApplication whose event delivery shows an error that
// leaves a handler in the standard error box, after which the program goes on.
#include <QApplication>

#include <exception>
#include <string>

#include "gui/vcl/message_box.h"

namespace vcl {

class TApplication : public QApplication {
public:
    TApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// Runs `f` as an event would: an error that leaves it is shown in the error box.
template <class F>
void guarded(F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        showException(e.what());
    } catch (...) {
        showException("An unknown error occurred.");
    }
}

}  // namespace vcl
