#pragma once
// TIconSetWindow: the "Icon Set" window, opened from the main window. It makes one
// icon file of many sizes from one or more pictures in one pass (the core's
// makeIconSet: each size through the wizard's steps, an SVG drawn at each size), shows
// every size at 1:1 over light, dark and checkered grounds, lets any size be replaced
// by hand (a picture of its own, or the size's image finished in the editor wizard)
// while the others stay made from the set's pictures, and writes the .icns file and
// the favicon folder of the same set.
//
// Making and writing run on a thread of their own, so the window keeps answering
// while 14 sizes of an SVG are drawn; the status bar says what is going on. On "Make
// Current Icon" the window closes with mrOk and IconFile holds the icon file's bytes
// (largest image first); the owner makes it the current icon.
//
// The window's construction and commands live in icon_set_window.cpp, the making and
// the sizes replaced by hand in icon_set_making.cpp.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/gdi/bitmap.h"
#include "core/iconfile/icon_set.h"
#include "core/result.h"
#include "gui/vcl/dialogs.h"
#include "gui/vcl/form.h"
#include "gui/vcl/status_text.h"

class QThread;

namespace iconset {

class TSizeRow;

// The entries of the size set list, in order.
enum SizeSetEntry { kWindowsMinimum = 0, kWindowsFull = 1, kWeb = 2, kTypedList = 3 };

class TIconSetWindow : public vcl::TForm {
    Q_OBJECT
public:
    // `workFolder`: the main window's working folder (ending in '/'), where the editor
    // wizard keeps its snapshots.
    TIconSetWindow(QWidget* owner, std::string workFolder);
    ~TIconSetWindow() override;

    // ---- Controls ----
    QListWidget* PictureList;
    QPushButton* AddPicture;      // "Add Picture..."
    QPushButton* RemovePicture;   // "Remove"
    QComboBox* SizeSet;           // the entries of SizeSetEntry
    QLineEdit* TypedSizes;        // "16, 24, 32", used with "Typed list"
    QComboBox* Depth;             // "32 bits" ... "1 bit"
    QSpinBox* PngFrom;            // images this side and up stored as PNG; 0: none
    QScrollArea* Previews;
    std::vector<TSizeRow*> Rows;  // one for each size, in the order of the sizes
    QLabel* HtmlCaption;          // "HTML lines to paste:"
    QPlainTextEdit* HtmlLines;    // the favicon set's lines, once it is written
    QProgressBar* Progress;       // moving while something is made
    vcl::TStatusText* Status;
    QPushButton* SaveIcns;        // "Save .icns..."
    QPushButton* SaveFavicon;     // "Save Favicon Folder..."
    QPushButton* UseIcon;         // "Make Current Icon"
    QPushButton* CloseButton;     // "Close"
    vcl::TOpenPictureDialog* OpenDialog1;
    vcl::TSaveDialog* SaveDialog1;
    vcl::TFolderDialog* FolderDialog1;

    // ---- State ----
    std::string WorkFolder;
    std::vector<gs::Picture> Pictures;         // the set's pictures, as listed
    std::vector<gs::SizeOverride> Overrides;   // the sizes replaced by hand
    std::vector<gs::IconSetImage> Images;      // the images made, in the order of the sizes
    std::vector<uint8_t> IconFile;             // after mrOk: the icon file
    // The current icon's format, for the editor wizard's depth page.
    gs::PixelFormat CurrentIconFormat = gs::PixelFormat::pfDevice;

    // ---- Operations ----
    // Reads the picture at `path` and adds it to the set; a picture that cannot be read
    // is told and left out. True when it was added.
    bool addPicture(const std::string& path);
    void removePicture(int index);
    // The sizes chosen: the set's, or the typed list; std::nullopt when the typed list
    // is no list of sizes from 1 to 256.
    std::optional<std::vector<int>> chosenSizes() const;
    gs::MakeIconOptions options() const;
    // Makes the images anew in the background (after what is being made now, when
    // something is).
    void remake();
    bool busy() const { return running_ != nullptr; }
    // Lets the window's events run until nothing is being made or written.
    void waitUntilIdle();

    // A size replaced by hand: made from the picture at `path`, or from the image the
    // editor wizard finishes for it; Restore makes it from the set's pictures again.
    bool replaceSize(int size, const std::string& path);
    void editSize(int size);
    void restoreSize(int size);

    // The icon file of the images made, largest first, stored as the options ask.
    gs::Result<std::vector<uint8_t>> iconFileBytes() const;

    // Handlers.
    void AddPictureClick();
    void RemovePictureClick();
    void SizeSetChange();
    void UseIconClick();
    void SaveIcnsClick();
    void SaveFaviconClick();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    void createControls();
    void connectHandlers();
    void rebuildRows(const std::vector<int>& sizes);
    void fitRows();  // the rows' tiles to the width the preview has
    void showImages();
    void showOrigins();
    void updateButtons();
    void say(const QString& text);
    const gs::SizeOverride* overrideOf(int size) const;
    bool dropOverride(int size);  // true when the size had one
    // Runs `work` on a thread of its own with `saying` in the status bar, then `done`
    // on the window's thread.
    void runInBackground(const QString& saying, std::function<void()> work, std::function<void()> done);
    void backgroundDone(const std::function<void()>& done);
    void startMaking();

    QThread* running_ = nullptr;
    bool remakeWanted_ = false;        // remake() while something else was running
    std::vector<int> madeSizes_;       // the sizes of Images
    std::string failureShown_;         // the last making failure told in a box
};

}  // namespace iconset
