#pragma once
// TGifLoader: the GIF frame picker, "Select Gif Image". It shows the frames of a GIF
// picture one below the other; a click on a frame selects it and shows it in the middle
// of the box below, and the right button's menu saves the selected frame, or all frames,
// as bitmap files.
//
// How Load Image uses it: takeGifFrame below.
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

#include <cstdint>
#include <string>

#include "core/pictures/gif.h"
#include "gui/gifpicker/frame_strip_box.h"
#include "gui/vcl/bit_button.h"
#include "gui/vcl/dialogs.h"
#include "gui/vcl/form.h"
#include "gui/vcl/input.h"
#include "gui/vcl/picture_view.h"

namespace gifpicker {

class TGifLoader : public vcl::TForm {
    Q_OBJECT
public:
    explicit TGifLoader(QWidget* owner = nullptr);
    ~TGifLoader() override;

    // State.
    std::string GifFileName;    // the GIF file to show; set before loading
    int32_t SelectedFrame = 0;  // 0-based
    gs::GifFrames GifPicture;   // the frames as the reader keeps them; empty at first
    gs::GifLimits Limits;       // (ours) what reading the picture may cost

    // Controls, named as the form names them.
    QLabel* Label1;             // the frame count, then the frame under the pointer
    FrameStripBox* ScrollBox1;  // the strip of frames (the image Image1 within it)
    QLabel* Label2;             // "Selected frame:"
    vcl::TImage* Image2;        // the selected frame, 385 x 68
    QLabel* Label3;             // (ours) how many frames are shown and why, when a limit left some out
    vcl::TBitBtn* BitBtn1;      // "OK"
    QPushButton* LoadGifImage;  // hidden; its handler loads the file
    QMenu* PopupMenu2;
    QAction* Savecurrentframeasbitmapfile1;
    QAction* Saveallframesasbitmapfile1;
    vcl::TSaveDialog* SaveDialog1;

    // Handlers. LoadGifImageClick throws std::runtime_error ("Can not read the GIF picture ...")
    // when the file is not a readable GIF.
    void LoadGifImageClick();
    void Image1MouseMove(vcl::TShiftState Shift, int X, int Y);
    void Image1MouseUp(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y);
    void Savecurrentframeasbitmapfile1Click();
    void Saveallframesasbitmapfile1Click();

    int frameCount() const { return GifPicture.frameCount(); }
    // Frame i's bitmap as the reader composes it (32 bits, alpha 0 where nothing covers it).
    gs::Bitmap frameBitmap(int i) const;

private:
    void createControls();
    bool saveFrame(int index, const std::string& path);
};

// The picker while it lives.
extern TGifLoader* GifLoader;

// Load Image's GIF step: the frame of `gifFile` the user picks (the only one, without
// asking, when there is one) is written to `bitmapFile`. False, with nothing said, when
// the file is not a readable GIF or the frame cannot be written.
bool takeGifFrame(QWidget* owner, const std::string& gifFile, const std::string& bitmapFile);

}  // namespace gifpicker
