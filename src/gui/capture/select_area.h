#pragma once
// TForm2: the screen capture window, "Capture picture from screen". The user drags the
// cross onto the screen; while the button is held a frame of the chosen size follows
// the pointer, and the release copies the screen inside the frame. Where the desktop
// lets programs read the screen only through its screenshot service (Wayland, and X11
// programs inside a Wayland session), the press on the cross takes a screenshot and the
// frame moves on that still picture, shown full screen; when the service is missing,
// refuses or does not answer, the window says so as it opens and disables the cross.
// The picture can also come from the clipboard; it is panned inside the chosen size,
// copied back to the clipboard or saved as a bitmap file.
//
// How the main window uses it (Capture Icon, capture_icon.cpp):
//   TForm2 form(this);                          // owner: the main window; Form2 while it lives
//   form.TrackBar1->setValue(256); ...          // the opening size and the red background
//   if (form.ShowModal() == vcl::mrOk) ... form.Image1->Bitmap() is the picture
#include <QCheckBox>
#include <QEventLoop>
#include <QComboBox>
#include <QLabel>
#include <QPoint>
#include <QSlider>
#include <QToolButton>

#include <cstdint>
#include <memory>

#include "core/capture/capture_rules.h"
#include "core/capture/desktop_screenshot.h"
#include "core/gdi/bitmap.h"
#include "gui/vcl/bit_button.h"
#include "gui/vcl/dialogs.h"
#include "gui/vcl/form.h"
#include "gui/vcl/input.h"
#include "gui/vcl/picture_view.h"
#include "gui/vcl/timer.h"

namespace capture {

class CaptureFrame;
class StillScreen;

class TForm2 : public vcl::TForm {
    Q_OBJECT
public:
    explicit TForm2(QWidget* owner = nullptr);
    ~TForm2() override;  // FormDestroy

    // Shows the window modally. During a capture the window is out of sight while it
    // stays modal; the result comes only from "Ok", "Cancel" or closing.
    int ShowModal();

    // The captured or pasted picture at its own size.
    gs::Bitmap CaptureBitmap;

    // Controls, named as the form names them.
    vcl::TImage* Image1;   // the preview, W x H
    QSlider* TrackBar1;    // W
    QSlider* TrackBar2;    // H
    QLabel* Label3;        // "Width", then W
    QLabel* Label4;        // "Height", then H
    QComboBox* ComboBox1;  // size presets; shows "WxH"
    QCheckBox* CheckBox2;  // "Width=Height"
    QLabel* Label1;        // the instruction
    QToolButton* SpeedButton4;  // the cross to drag
    QToolButton* SpeedButton1;  // hidden keeper of the cross picture
    vcl::TBitBtn* suiButton5;   // "Load from clipboard"
    vcl::TBitBtn* BitBtn2;      // "Copy to clipboard"
    vcl::TBitBtn* BitBtn3;      // "Save as bitmap file"
    vcl::TBitBtn* BitBtn4;      // "Ok"
    vcl::TBitBtn* BitBtn5;      // "Cancel"
    vcl::TTimer* Timer2;
    vcl::TSaveDialog* SaveDialog1;

    // Handlers.
    void SpeedButton1Click();  // the preview update
    void sTrackBar1Change();
    void TrackBar2Change();
    void ComboBox1Change();
    void SpeedButton4MouseDown(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y);
    void Timer2Timer();
    void SpeedButton4MouseUp(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y);
    void Image1MouseDown(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y);
    void Image1MouseUp(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y);
    void Image1DblClick();
    void suiButton5Click();  // Load from clipboard
    void BitBtn2Click();     // Copy to clipboard
    void BitBtn3Click();     // Save as bitmap file
    void BitBtn4Click();     // Ok
    void BitBtn5Click();     // Cancel
    void FormDestroy();

    // A drag of the cross is under way.
    bool capturing() const { return capturing_; }
    // The still picture the frame moves on during a capture through the screenshot
    // service; null otherwise.
    StillScreen* stillScreen() const { return still_.get(); }
    // Where the screen is read through the screenshot service: the look at it as the
    // window showed has its answer (the cross is disabled if it failed).
    bool screenshotServiceKnown() const { return serviceLooked_; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void onShowForm() override;

private:
    void createControls();
    void connectHandlers();
    void hideForCapture();
    void showAfterCapture();
    void endCapture();
    // Through the screenshot service: a look as the window first shows, the still
    // picture for one capture, and the service's refusal.
    void checkScreenshotService();
    bool startStillCapture();
    void closeStill();
    void refuseScreenCapture(gs::capture::PortalOutcome why);

    QImage crossPicture_;
    std::unique_ptr<CaptureFrame> frame_;
    std::unique_ptr<StillScreen> still_;
    gs::capture::ScreenPiece stillPiece_;  // the still picture's pixels on the desktop
    bool serviceAsked_ = false;   // the look at the screenshot service has begun
    bool serviceLooked_ = false;  // ...and has its answer
    bool capturing_ = false;
    bool outOfSight_ = false;   // hidden for a capture
    bool modalAway_ = false;    // ...which ended the modal loop the window was shown in
    QEventLoop* waitLoop_ = nullptr;
};

// The window while it lives.
extern TForm2* Form2;

// Values shared by every capture window for the life of the process.
extern int32_t CaptureWidth, CaptureHeight;      // the chosen size; 32 x 32 at start
extern int32_t CaptureOffsetX, CaptureOffsetY;   // where CaptureBitmap's top-left stands in the preview
extern int32_t PanStartX, PanStartY;             // where a pan drag began, in the preview
extern bool Panning;
extern QPoint CrossPoint;                        // where the capture frame was last drawn

}  // namespace capture
