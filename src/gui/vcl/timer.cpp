/*
 * Reconciles the QTimer with the Enabled and Interval values in apply, which runs the timer only
 * while it is enabled and the interval is positive. Each setter returns early when the value is
 * unchanged.
 */
#include "gui/vcl/timer.h"

namespace vcl {

TTimer::TTimer(QObject* owner, int interval, bool enabled)
    : QObject(owner), enabled_(enabled), interval_(interval) {
    connect(&timer_, &QTimer::timeout, this, [this] {
        if (OnTimer) OnTimer();
    });
    apply();
}

void TTimer::setEnabled(bool on) {
    if (on == enabled_) return;
    enabled_ = on;
    apply();
}

void TTimer::setInterval(int ms) {
    if (ms == interval_) return;
    interval_ = ms;
    // Stopping first lets apply start a fresh period at the new interval; otherwise isActive would
    // keep the old one.
    timer_.stop();
    apply();
}

void TTimer::apply() {
    // A zero or negative interval keeps the timer stopped, even though Enabled still reports true.
    if (enabled_ && interval_ > 0) {
        if (!timer_.isActive()) timer_.start(interval_);
    } else {
        timer_.stop();
    }
}

}  // namespace vcl
