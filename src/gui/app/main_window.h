#pragma once
// TGlyphsmith: the main window. It owns the working folder and the current icon,
// shows the icon over the backdrop with its info line, and hosts the commands Load
// Image, Capture Icon, Modify Icon and Save Icon, with Help, About and Home Page.
//
// The window's construction, start-up, preview and close live in main_window*.cpp;
// each command lives in a file of its own (load_image.cpp, capture_icon.cpp,
// save_icon.cpp, icon_set_command.cpp).
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <string>

#include "core/gdi/bitmap.h"
#include "core/workfolder/work_folder.h"
#include "gui/vcl/bit_button.h"
#include "gui/vcl/color_box.h"
#include "gui/vcl/dialogs.h"
#include "gui/vcl/form.h"
#include "gui/vcl/input.h"
#include "gui/vcl/picture_view.h"

class QFrame;
class QUrl;

namespace app {

class TPageWindow;

class TGlyphsmith : public vcl::TForm {
    Q_OBJECT
public:
    explicit TGlyphsmith(QWidget* owner = nullptr);
    ~TGlyphsmith() override;

    // Controls, named as the form names them.
    QFrame* Panel1;
    QFrame* Panel2;
    QFrame* Panel3;
    QFrame* Panel4;
    vcl::TBitBtn* suiButton1;  // Load Image
    vcl::TBitBtn* suiButton4;  // Capture Icon
    vcl::TBitBtn* suiButton2;  // Modify Icon
    vcl::TBitBtn* suiButton3;  // Save Icon
    vcl::TBitBtn* suiButton5;  // Help
    vcl::TBitBtn* suiButton7;  // About
    vcl::TBitBtn* BitBtn1;     // Home Page
    vcl::TBitBtn* suiButton6;  // Icon Set, under Home Page
    vcl::TImage* Image1;       // the backdrop
    vcl::TImage* Image2;       // the preview, in front of Image1
    QLabel* Label1;            // the info label
    QLabel* Label2;
    QLabel* Label3;
    vcl::TColorBox* suiColorBox1;
    vcl::TOpenPictureDialog* OpenPictureDialog1;
    vcl::TSaveDialog* SaveDialog1;
    QMenu* PopupMenu1;
    QAction* SaveasICON1;
    QAction* SaveasPNG1;
    QAction* SaveasBMP1;
    QAction* SetBMPbackgroundcolor1;
    QAction* CheckIcon1;  // "Check Icon": the Check window on the current icon

    // State.
    std::string WorkFolder;  // full path of the working folder, ending in '/'
    gs::Bitmap IconColor;    // colour image of the current icon
    gs::Bitmap IconMask;     // 8-bit mask of the current icon, 255 transparent
    gs::PixelFormat IconPixelFormat = gs::PixelFormat::pfDevice;
    // The file named on the command line, loaded when the window is first shown.
    std::string CommandLineFile;
    // The picture file the current icon was last made from through Load Image; Icon
    // Set starts with it. Empty for a GIF (its frame is no file of its own), a capture
    // and an icon source.
    std::string LastPicture;

    // Operations (main_window_preview.cpp).
    void ClearWorkFolder(const std::string& folder);
    void ShowPreview();
    // Facts of the last image of an icon file; the results are left as they were
    // when the file cannot be read.
    void ReadIconImageInfo(const std::string& path, int32_t& width, int32_t& height, int32_t& bitCount,
                           gs::PixelFormat& pixelFormat, int32_t& dataSize, int32_t& dataOffset);

    // Handlers.
    void FormShow();
    void FormClose();
    void Image2MouseDown(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y);
    void Image2MouseUp(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y);
    void suiButton5Click();  // Help
    void suiButton7Click();  // About
    void BitBtn1Click();     // Home Page
    void Label2Click();      // the maker's home page
    // The page `name` of docsFolder() in the desktop's browser, or where there is none
    // in the program's own page window.
    void openPage(const char* name);
    TPageWindow* pageWindow() const;

    // Handlers of the commands, each in its own file.
    void suiButton1Click();  // Load Image (load_image.cpp)
    void suiButton2Click();  // Modify Icon (load_image.cpp)
    void suiButton4Click();  // Capture Icon (capture_icon.cpp)
    void suiButton3Click();  // Save Icon (save_icon.cpp)
    void suiButton6Click();  // Icon Set (icon_set_command.cpp)
    void SaveasICON1Click();
    void SaveasPNG1Click();
    void SaveasBMP1Click();
    void SetBMPbackgroundcolor1Click();
    void suiColorBox1Change();
    void CheckIcon1Click();  // check_icon.cpp
    // Entries that load a named file (load_image.cpp): the command line when the
    // window is first shown, and files dropped on the window.
    void loadCommandLineFile();
    void WMDropFiles(const QStringList& paths);

protected:
    void onShowForm() override;
    void onCloseForm() override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;  // Label2's click

private:
    int infoLineHeight() const;
    void createControls();
    void createMenusAndDialogs();
    void connectHandlers();

    gs::WorkFolderLease workFolderLease_;
    QPointer<TPageWindow> pageWindow_;  // made the first time a page has no browser
    bool shownOnce_ = false;
};

// The main window, while it lives.
extern TGlyphsmith* Glyphsmith;
// Full path of the file Load Image works on.
extern std::string CurrentFile;
// Position, in preview coordinates, of the last mouse press on the preview.
extern int32_t DragStartX;
extern int32_t DragStartY;

// The folder of the program's pages (help.html, about.html, home.html): the installed
// one when present, else the one in the source tree.
std::string docsFolder();

namespace testing {
// Stands in for the desktop's launcher of web pages: it gets each page's address and
// says whether a program took it. An empty function restores the desktop's.
void setPageLauncher(std::function<bool(const QUrl&)> launcher);
}  // namespace testing

}  // namespace app
