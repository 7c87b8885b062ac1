#pragma once
// TTimer: a timer of the user-interface thread with Enabled, Interval and OnTimer.
// Enabling a timer that runs already does not restart it; changing the interval of a
// running timer starts its period anew.
#include <QObject>
#include <QTimer>

#include <functional>

namespace vcl {

class TTimer : public QObject {
    Q_OBJECT
public:
    explicit TTimer(QObject* owner = nullptr, int interval = 1000, bool enabled = true);

    bool Enabled() const { return enabled_; }
    void setEnabled(bool on);
    int Interval() const { return interval_; }
    void setInterval(int ms);

    std::function<void()> OnTimer;

private:
    void apply();

    QTimer timer_;
    bool enabled_;
    int interval_;
};

}  // namespace vcl
