#pragma once
// TListIcons: the icon list window, "Extract Icons". It shows the icon image files of
// one icon source as a grid of thumbnails with their info lines, lets the user pick
// one, reorders, adds, deletes and saves them.
//
// How a caller uses it (Load Image):
//   TListIcons list(this, WorkFolder);           // owner: the main window
//   list.FillFrom(path);                         // both lists cleared, then split from path
//   if (list.ShowModal() == vcl::mrOk && list.SelIndex >= 0) copy list.IconFiles[list.SelIndex];
//   // leaving the scope frees the window, which deletes every file still listed.
//
// The window's construction, close and destruction live in list_icons.cpp; the
// thumbnails, selection, keys and dragging in list_icons_layout.cpp; the commands of
// the actions (move, add, delete, save) and the insertion used by Save Icon in
// list_icons_commands.cpp.
#include <QAction>
#include <QFont>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QScrollArea>
#include <QStatusBar>

#include <cstdint>
#include <string>
#include <unordered_map>

#include "core/result.h"
#include "core/gdi/canvas.h"
#include "core/iconfile/icon_list_ops.h"
#include "core/iconfile/list_thumbnails.h"
#include "core/iconfile/split.h"
#include "gui/iconlist/list_thumbnail_view.h"
#include "gui/vcl/bit_button.h"
#include "gui/vcl/dialogs.h"
#include "gui/vcl/form.h"
#include "gui/vcl/input.h"
#include "gui/vcl/status_text.h"
#include "gui/vcl/timer.h"

class QFrame;
class QPainter;
class QPushButton;
class QTimer;

namespace iconlist {

class TListIcons : public vcl::TForm {
    Q_OBJECT
public:
    // `workFolder` (ending with '/') is where Add Icon's splitting writes: the owner's
    // working folder. Without one, the system's temporary folder.
    explicit TListIcons(QWidget* owner = nullptr, std::string workFolder = {});
    ~TListIcons() override;  // FormDestroy

    // State.
    gs::StringList IconFiles;  // full paths of the icon image files, in display order
    gs::StringList InfoLines;  // entry i describes IconFiles[i]
    int32_t SelIndex = 0;      // the selected position; -1 once the list was emptied
    bool Modified = false;     // changed since filled or last saved
    std::string WorkFolder;    // ends with '/'
    std::string SourceFile;    // the file the list was filled from

    // Controls, named as the form names them.
    QScrollArea* ScrollBox1;
    TThumbnailView* Image1;  // the picture of the thumbnails, drawn where it is in view
    QFrame* Panel1;
    QGroupBox* GroupBox1;
    // The buttons of the "Resort Icons" group, each showing one action.
    QPushButton* firstButton;
    QPushButton* prevButton;
    QPushButton* nextButton;
    QPushButton* lastButton;
    QPushButton* addButton;
    QPushButton* saveAllButton;
    QProgressBar* ProgressBar1;
    vcl::TBitBtn* BitBtn6;  // "Fresh"
    vcl::TBitBtn* BitBtn7;  // "OK"
    vcl::TBitBtn* BitBtn3;  // "Cancel"
    QLineEdit* Edit1;       // off-screen keeper of the keyboard focus
    QStatusBar* StatusBar1;
    // Over the status bar: the errors and warnings the inspector finds in the selected
    // image (its cell shows a mark); empty for an image without them.
    vcl::TStatusText* FindingLine;
    QMenu* PopupMenu1;
    vcl::TOpenDialog* OpenDialog1;
    vcl::TSaveDialog* SaveDialog1;
    vcl::TTimer* ResizeTimer;

    // ActionList1.
    QAction* MoveToFirst;
    QAction* MoveToPrevious;
    QAction* MoveToNext;
    QAction* MoveToLast;
    QAction* AddIcon;
    QAction* DeleteSelectedIcon;
    QAction* SaveSelectedIcon;
    QAction* SaveAll;
    QAction* SaveIcons;

    // Handlers (list_icons.cpp, list_icons_layout.cpp).
    void BitBtn6Click();  // relayout
    void Edit1KeyDown(uint16_t& Key, vcl::TShiftState Shift);
    void Image1MouseDown(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y);
    void Image1MouseUp(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y);
    void Image1DblClick();
    void FormResize();
    void ResizeTimerTimer();
    void ActionList1Update();
    void FormCreate();
    void FormClose();
    void FormDestroy();

    // Handlers of the actions (list_icons_commands.cpp).
    void MoveToFirstExecute();
    void MoveToPreviousExecute();
    void MoveToNextExecute();
    void MoveToLastExecute();
    void AddIconExecute();
    void DeleteSelectedIconExecute();
    void SaveSelectedIconExecute();
    void SaveAllExecute();
    void SaveIconsExecute();

    // "Check all as one icon file": the Check window on the icon file "Save all in one"
    // would write (list_icons_check.cpp).
    void CheckAllExecute();

    // The refresh: Edit1KeyDown with F5 and an empty shift state.
    void refresh();

    // Clears both lists and fills them by splitting the source at `path` (SplitIconFile,
    // with thumbnailSource()). The list notes how many images the source holds: when it
    // took fewer (it takes at most limits::kMaxImagesPerFile of a file), the status bar
    // says "(1/1000 of 1822)" and "Save all in one" says what the new file will lack.
    // Answers as SplitIconFile.
    gs::Result<int> FillFrom(const std::string& path);

    // The thumbnails. Each icon image file's thumbnail is made once and kept while the
    // file stays listed; a relayout sizes the picture, makes the thumbnails in view at
    // once and the others while the program is idle, the progress bar following them.
    // Handing SplitIconFile this sink lets the thumbnails come from the bytes the
    // splitting wrote instead of reading each file back: those of the first files, up
    // to 64 MiB, are kept; the others are read back when their cells are drawn.
    gs::SplitWritten thumbnailSource();
    // The part `area` of the picture as it is shown (picture coordinates).
    gs::Bitmap drawArea(const gs::TRect& area);
    // The findings of the image of entry `position`, checked with its thumbnail.
    const std::vector<gs::Finding>& findingsOf(int position);
    // How many entries, from the first on, have their thumbnails made.
    int thumbnailsReady() const { return built_; }

    // Save Icon's insertion: rewrites the existing icon file `target` with the images
    // of `iconFile` (the work icon file) first and all its former images behind them, in
    // their former order (gs::insertIconFile); questions are owned by `owner`. The target
    // is replaced only by a complete file: when anything fails or the user declines to
    // lose unreadable images it is left as it was, and a failure's message has been
    // shown. True when the target was written.
    static bool InsertIntoIconFile(QWidget* owner, const std::string& iconFile, const std::string& target);
    // Shows why a source could not be split: a file the program could not write, or one
    // that changed while it was read, in the error box; a source that is not what it
    // seemed in the message window.
    static void ShowSplitFailure(const gs::Failure& failure);

protected:
    void onShowForm() override;
    void onCloseForm() override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void createControls();
    void createActions();
    void moveSelected(gs::ListMove move);
    void paintPicture(QPainter& p, const QRect& area);
    const gs::Bitmap& captionOf(const std::string& line);
    void makeThumbnails(int budgetMs);
    void showProgress();
    void repaintFrame(const gs::TRect& frame);
    void noteSource(const std::string& path, size_t taken);
    bool confirmLack(bool lossAsked);
    bool saveAllTo(bool askOverwrite);
    bool copyIconFile(const std::string& from, const std::string& to);

    static constexpr int kIdleBudgetMs = 8;  // thumbnails made per idle turn: input never waits long
    gs::ListThumbnails thumbnails_;
    std::unordered_map<std::string, gs::Bitmap> captions_;  // by info line
    QTimer* thumbnailTimer_ = nullptr;                      // makes the rest while idle
    int built_ = 0;
    size_t sourceImages_ = 0;  // the images of the files the list was filled from
    size_t leftOut_ = 0;       // of them, those the list never took (beyond its limit)
};

// The font of a cell's caption: 11 pixels of `base`, smaller when `text` would not
// fit the cell's widest caption otherwise.
QFont captionFont(const QFont& base, const QString& text);

// Values shared by every icon list window for the life of the process.
extern int32_t ColCount;      // columns of the last layout; 2 at start
extern gs::TRect SelFrame;    // the selection frame drawn now; (-1, -1, -1, -1) after a layout
extern int32_t AddBatch;      // counter of Add Icon batches; 0 at start

}  // namespace iconlist
