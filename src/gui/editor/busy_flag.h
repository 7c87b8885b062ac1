#pragma once
// A handler's busy flag, set for as long as a BusyFlag lives: cleared on every way out
// of the handler, an error included, so a failed run never leaves the handler refusing
// every later event.

namespace editor {

class BusyFlag {
public:
    explicit BusyFlag(bool& flag) : flag_(flag) { flag_ = true; }
    ~BusyFlag() { flag_ = false; }
    BusyFlag(const BusyFlag&) = delete;
    BusyFlag& operator=(const BusyFlag&) = delete;

private:
    bool& flag_;
};

}  // namespace editor
