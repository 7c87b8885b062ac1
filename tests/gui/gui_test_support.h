#pragma once
// Helpers shared by the window tests.
#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "support/test_support.h"

namespace guitest {

// Points TMPDIR at a fresh folder for one test, so the working folder is the test's own.
class ScopedTmpdir {
public:
    ScopedTmpdir() {
        if (const char* old = std::getenv("TMPDIR")) old_ = old;
        ::setenv("TMPDIR", dir_.path().c_str(), 1);
    }
    ~ScopedTmpdir() {
        if (old_) ::setenv("TMPDIR", old_->c_str(), 1); else ::unsetenv("TMPDIR");
    }
    const std::filesystem::path& path() const { return dir_.path(); }

private:
    testsupport::TempDir dir_;
    std::optional<std::string> old_;
};

// Delivers a mouse event to `w` at `pos` (widget coordinates), through the application.
inline void sendMouse(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButton button = Qt::LeftButton) {
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent ev(type, QPointF(pos), QPointF(w->mapTo(w->window(), pos)), QPointF(w->mapToGlobal(pos)), button,
                   held, Qt::NoModifier);
    QApplication::sendEvent(w, &ev);
}

}  // namespace guitest
