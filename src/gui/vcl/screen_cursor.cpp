/*
 * Keeps the screen cursor in file-level state and holds at most one Qt override cursor for it.
 * That cursor is pushed when leaving crDefault, changed in place while a non-default cursor stays
 * in force, and popped on return to crDefault. BusyCursor pushes and pops its own override,
 * independently of this state.
 */
#include "gui/vcl/screen_cursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace vcl {

namespace {
TCursor current = TCursor::crDefault;
bool overridden = false;  // we pushed an override cursor that is still in force
}  // namespace

TCursor screenCursor() { return current; }

void setScreenCursor(TCursor cursor) {
    if (cursor == current) return;
    current = cursor;
    // Without an application the choice is still recorded, so screenCursor reports it even though
    // nothing is shown.
    if (!qGuiApp) return;
    if (cursor == TCursor::crDefault) {
        if (overridden) QGuiApplication::restoreOverrideCursor();
        overridden = false;
        return;
    }
    // crCross maps to a cross; the only other non-default value, crDrag, maps to a drag-move
    // arrow.
    const QCursor shape(cursor == TCursor::crCross ? Qt::CrossCursor : Qt::DragMoveCursor);
    if (overridden) {
        // Changing the cursor in place keeps a single entry on Qt's stack, so one restore later
        // undoes it.
        QGuiApplication::changeOverrideCursor(shape);
    } else {
        QGuiApplication::setOverrideCursor(shape);
        overridden = true;
    }
}

BusyCursor::BusyCursor() {
    if (!qGuiApp) return;
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    // shown_ is set only after a push, so the destructor pops only what this object pushed.
    shown_ = true;
}

BusyCursor::~BusyCursor() {
    if (shown_) QGuiApplication::restoreOverrideCursor();
}

}  // namespace vcl
