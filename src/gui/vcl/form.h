#pragma once
// The form base: a window with a modal result, after the form library's TForm.
//
// ShowModal() runs the window for a person and returns its modal result. Setting a
// modal result other than mrNone closes a modal window, as pressing a button with that
// result does. Closing it any other way gives mrCancel.
//
// In tests a modal driver stands in for the person: when one is set, ShowModal() does
// not run an event loop; it raises the show hook, calls the driver with the form (the
// driver presses buttons, calls handlers, sets a modal result), then raises the close
// hook and returns the modal result. A driver that sets none gives mrCancel.
#include <QDialog>

#include <functional>
#include <string>
#include <utility>

namespace vcl {

inline constexpr int mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6,
                     mrNo = 7;

class TForm;
using ModalDriver = std::function<void(TForm&)>;

// Installs a process-wide modal driver (an empty one removes it); returns the old one.
ModalDriver setModalDriver(ModalDriver driver);

// Sets a modal driver for one scope.
class ScopedModalDriver {
public:
    explicit ScopedModalDriver(ModalDriver driver) : old_(setModalDriver(std::move(driver))) {}
    ~ScopedModalDriver() { setModalDriver(std::move(old_)); }
    ScopedModalDriver(const ScopedModalDriver&) = delete;
    ScopedModalDriver& operator=(const ScopedModalDriver&) = delete;

private:
    ModalDriver old_;
};

class TForm : public QDialog {
    Q_OBJECT
public:
    explicit TForm(QWidget* owner = nullptr);

    int ShowModal();
    int ModalResult() const { return modalResult_; }
    void setModalResult(int result);

    int Tag = 0;
    // Escape closes the window as its title bar's close button does (by default Escape
    // closes nothing unless a button of the form says so).
    bool CloseOnEscape = false;

    // Size of the client area, and placement in the middle of the screen.
    void setClientSize(int width, int height, bool fixed);
    void centerOnScreen();

protected:
    // Hooks for OnShow and OnClose, raised whenever the form is shown or closed,
    // by a person or by a modal driver.
    virtual void onShowForm() {}
    virtual void onCloseForm() {}

    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void done(int r) override;

private:
    int modalResult_ = mrNone;
    bool closing_ = false;
};

}  // namespace vcl
