#pragma once
// TIconEditor: the editor wizard. Four pages turn one picture (or the current icon)
// into one icon image: size, transparency, pixel editing and colour depth. The opener
// sets SourcePath (and for Modify Icon the four images and DirectEdit), makes the size
// page active, calls InitImagesClick ("Begin") and shows the window modally; after
// mrOk it reads WorkColor and WorkMask.
//
// The form is split over several files:
//   icon_editor.cpp        the frame: creation, page flow, titles, status bar, the
//                          background pattern chooser, the keyboard cursor, the brush
//                          shapes, the resize timer, stale snapshots
//   icon_editor_size.cpp   the size page (TabSheet1)
//   icon_editor_trans.cpp  the transparency page (TabSheet2)
//   icon_editor_depth.cpp  the colour depth page (TabSheet3)
//   icon_editor_edit.cpp   the pixel editing page (TabSheet4)
//   icon_editor_alpha.cpp  the alpha adjustment tool of the pixel editing page
//   icon_editor_vector.cpp an SVG source drawn anew at the size chosen
//   editor_artwork.cpp     swatch textures and cursor pictures drawn in code
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSlider>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/editor/brush_shape.h"
#include "core/editor/pixel_edit.h"
#include "core/editor/undo_snapshots.h"
#include "core/gdi/bitmap.h"
#include "core/gdi/canvas.h"
#include "core/pictures/picture_file.h"
#include "gui/editor/screen_color.h"
#include "gui/vcl/bit_button.h"
#include "gui/vcl/dialogs.h"
#include "gui/vcl/form.h"
#include "gui/vcl/input.h"
#include "gui/vcl/picture_view.h"
#include "gui/vcl/status_text.h"
#include "gui/vcl/timer.h"

namespace editor {

// The brush shapes shared by the transparency page, the pen and the alpha tool
// (core/editor/brush_shape.h).
using gs::DrawBrushShape;
using gs::kShapeCircle;
using gs::kShapeSquare;
using gs::PaintBrushShape;

// The view's picture covered with `pattern` repeated from (0,0).
void TileWithPattern(gs::Bitmap& view, const gs::Bitmap& pattern);
// The icon made of `mask` and `color` drawn on `view` at (x, y), at its own size or at
// cx x cy (each icon pixel a block of whole pixels); alpha-blended for a 32-bit colour
// image with alpha, otherwise through the mask. Nothing when either image is empty.
void DrawIconImage(gs::Bitmap& view, int x, int y, const gs::Bitmap& color, const gs::Bitmap& mask, int cx = 0,
                   int cy = 0);

// The edit view: drawn on demand, only the part that is exposed, by OnRender (a 24-bit
// picture of that part of the view). Mouse positions are view pixels.
class TEditView : public vcl::TImage {
    Q_OBJECT
public:
    explicit TEditView(QWidget* parent = nullptr) : vcl::TImage(parent) {}
    std::function<gs::Bitmap(const QRect&)> OnRender;
    // The picture of part `r` of the view as it is painted.
    gs::Bitmap render(const QRect& r) const { return OnRender ? OnRender(r) : gs::Bitmap(); }

protected:
    void paintEvent(QPaintEvent* e) override;
};

class TIconEditor : public vcl::TForm {
    Q_OBJECT
public:
    explicit TIconEditor(QWidget* owner = nullptr);
    ~TIconEditor() override;

    // ---- State shared by the pages ----
    std::string SourcePath;   // the picture file; also the prefix of the undo snapshots
    gs::Bitmap SourceColor;   // the picture as loaded (a 32-bit picture keeps its alpha)
    gs::Bitmap SourceMask;    // 8-bit, 0 opaque, 255 transparent
    gs::Bitmap SourceComposite;
    gs::Bitmap WorkColor;     // 24 or 32 bits; after Finish 1, 4, 8, 16, 24 or 32
    gs::Bitmap WorkMask;      // 8-bit
    gs::Bitmap TransRegion;   // 8-bit: black = tested, white = kept opaque
    gs::Bitmap AlphaSavedColor;
    gs::Bitmap AlphaSavedMask;
    gs::Bitmap AlphaRegion;
    gs::SnapshotStack Undo;  // UndoPos, UndoTop and the snapshot prefix (SourcePath)
    bool DirectEdit = false;
    double Zoom = 4.0;
    gs::TColor CanvasColor = gs::clWhite;
    gs::TColor TransColor = gs::clWhite;
    // The current icon's format, set by the owner: the depth page starts from it.
    gs::PixelFormat CurrentIconFormat = gs::PixelFormat::pfDevice;
    gs::TColor BrushColor = gs::clWhite;  // -1: tools change only the opacity
    gs::Bitmap BackPattern;               // initially the 16 x 16 grey checkerboard
    QWidget* EditReturnPage = nullptr;
    // The SVG the work bitmap was drawn from, set by the opener: while "Stretch" is on,
    // the size page draws it anew at the icon's own size, for its preview and for
    // "Next >>", instead of resampling the work bitmap.
    std::optional<gs::Picture> SourceVector;
    // Draws the size page's preview from SourceVector now; the page does it a moment
    // after the size stops changing.
    void VectorPreviewTimer();

    // ---- Frame ----
    QScrollArea* PageScroll;  // holds the pages; they scroll in a window smaller than they need
    QStackedWidget* PageControl1;
    QWidget* TabSheet1;  // size
    QWidget* TabSheet2;  // transparency
    QWidget* TabSheet3;  // colour depth
    QWidget* TabSheet4;  // pixel editing
    vcl::TStatusText* StatusBar1;  // two lines; a longer text is shortened, whole in its hint
    QLabel* LabelBackground;      // "Background"
    vcl::TImage* bgSwatch[6];     // the six background pattern swatches, left to right
    QLineEdit* IVfocus;           // off-screen, text "IV": holds the keyboard cursor's focus
    vcl::TColorDialog* ColorDialog1;
    QAction* MyUndo;
    QAction* MyRedo;
    vcl::TTimer* ResizeTimer;

    // The active page; setting it shows that page and sets its title and status text.
    QWidget* ActivePage() const;
    void setActivePage(QWidget* page);
    void setStatusText(const QString& text);
    QString StatusText() const;

    // Custom cursors: 1 eyedropper (hot spot 8,23), 2 paint bucket (hot spot 8,22).
    static QCursor editorCursor(int which);

    // ---- Size page (icon_editor_size.cpp) ----
    QFrame* Panel1;  // the page's picture panel
    vcl::TImage* Image1;
    QSlider* TrackBar1;  // width
    QSlider* TrackBar2;  // height
    QLabel* Lim1width;
    QLabel* Lim1height;
    QLabel* Label1;  // "Icon Size"
    QComboBox* ComboBox1;
    QCheckBox* cbWeqH;
    QCheckBox* cbStretch;
    QCheckBox* cbSmooth;
    QCheckBox* cbRemoveTrans;
    vcl::TImage* Shape2;  // canvas background colour swatch
    QLabel* Label2;       // "Canvas background color"
    QPushButton* InitImages;  // invisible "Begin"
    vcl::TBitBtn* BitBtn1;    // "Next >>"
    int PanX = 0;
    int PanY = 0;

    void InitImagesClick();  // Begin
    // Sets the wizard up to modify an icon image of `color` and `mask` (8-bit, 255
    // clear), as Modify Icon does: the images become the source and the work images,
    // DirectEdit on, the size page active; `snapshots` is the undo snapshots' prefix.
    // The opener then calls InitImagesClick and shows the window.
    void ModifyImage(const gs::Bitmap& color, const gs::Bitmap& mask, const std::string& snapshots);
    void ComposeSource(gs::TColor color);
    void UpdateSizePreview();
    void BitBtn1Click();  // Next >>
    void TrackBar1Change();
    void TrackBar2Change();
    void ComboBox1Change();
    void cbWeqHClick();
    void cbStretchClick();
    void cbRemoveTransClick();
    void Image1MouseDown(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y);
    void Image1MouseUp(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y);
    void Image1DblClick();
    void Shape2MouseDown();  // the swatch and "Canvas background color"
    // The status bar says why typing into the size box changed nothing.
    void sizeBoxSays(const QString& text);
    void sizeKeyRefused(QChar key);

    // ---- Transparency page (icon_editor_trans.cpp) ----
    QFrame* Panel2;  // 265 x 265 frame around Image2
    vcl::TImage* Image2;
    vcl::TImage* Image3;
    vcl::TImage* Image4;  // magnifier
    QGroupBox* GroupBox1;  // "Transparent"
    QCheckBox* CheckBox1;
    vcl::TImage* Shape1;
    QLabel* Label9;  // "Suck color"
    QSlider* TrackBar5;
    QGroupBox* GroupBox6;  // "Trans region"
    QToolButton* SBTransRemove;
    QToolButton* SBTransAdd;
    QSlider* TBTransSize;
    QComboBox* CBTransShape;
    vcl::TBitBtn* BitBtn4;  // "<< Prev"
    vcl::TBitBtn* BitBtn2;  // "Next >>"

    void ApplyTransparency();
    void CheckBox1Click();
    void TrackBar5Change();
    // Tools of the page (icon_editor_trans_tools.cpp).
    void Label9Click();  // "Suck color"
    void showSuckColor(gs::TColor c);  // the caption in the colour under the eyedropper
    void Image2MouseDown(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y);
    void Image2MouseMove(vcl::TShiftState Shift, int X, int Y);
    void Image2MouseUp(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y);
    void SBTransRemoveClick();
    void SBTransAddClick();
    void Image3MouseDown(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y);
    void Image3MouseMove(vcl::TShiftState Shift, int X, int Y);
    void Image3MouseUp(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y);
    void BitBtn4Click();
    void BitBtn2Click();

    // ---- Colour depth page (icon_editor_depth.cpp) ----
    QFrame* Panel3;  // the page's picture panel
    QComboBox* ComboBox2;
    QCheckBox* cbRemovealpha;
    QSlider* TBAlpha;
    QCheckBox* cbPalette;
    vcl::TImage* imP;
    QLabel* LabelPalette;  // "Palette"
    QComboBox* palSelect;
    vcl::TImage* Image6;
    vcl::TBitBtn* BitBtn5;  // "<< Prev"
    vcl::TBitBtn* BitBtn3;  // "Finish"

    void ComboBox2Change();  // the preview
    void cbRemovealphaClick();
    void TBAlphaChange();
    void cbPaletteClick();
    void palSelectChange();
    void imPMouseUp(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y);
    void BitBtn5Click();
    void BitBtn3Click();  // Finish
    void layoutDepthPage();

    // ---- Pixel editing page (icon_editor_edit.cpp) ----
    QScrollArea* ScrollBox1;
    TEditView* Image7;  // the edit view
    QGroupBox* GroupBox2;  // "Brush color"
    QGroupBox* GroupBox3;  // "Tools"
    QGroupBox* GroupBox4;  // zoom, undo, redo, "Alpha adjustment"
    QComboBox* ComboBox3;  // "1X" to "15X"
    QToolButton* SBFill1;
    QToolButton* SBPen;
    QToolButton* SBNone;  // invisible no-tool button
    QSlider* TBAllowance;
    QLabel* LabelAllowance;
    QSlider* TBPenSize;
    QLabel* LabelPenSize;
    QRadioButton* CBSolidC;
    QRadioButton* CBTransC;
    vcl::TImage* Shape44;
    vcl::TImage* Image8;  // eyedropper
    vcl::TImage* TransImage;
    QSlider* tbColorAlpha;
    QLabel* LabelColorAlpha;
    QCheckBox* cbOpacity;
    QToolButton* BtnUndo;
    QToolButton* BtnRedo;
    vcl::TBitBtn* BitBtn8;  // "Alpha adjustment"
    vcl::TBitBtn* BitBtn7;  // "<< Prev"
    vcl::TBitBtn* BitBtn6;  // "Next >>"

    void RedrawEditView(double zoom);
    void ComboBox3Change();  // applies the zoom
    void enterEditPage();
    void setNoTool();
    void BitBtn7Click();
    void BitBtn6Click();
    void ResizeTimerTimer();

    // ---- Pixel editing tools (icon_editor_tools.cpp) ----
    void SBFill1Click();
    void SBPenClick();
    void PushUndo();
    void MyUndoExecute();
    void MyRedoExecute();
    void Image7MouseDown(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y);
    void Image7MouseMove(vcl::TShiftState Shift, int X, int Y);
    void Image7MouseUp(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y);
    void Image8MouseDown();
    void Image8MouseMove();
    void Image8MouseUp();
    void Shape44Click();  // the brush swatch: the colour dialog
    void TransImageClick();
    void tbColorAlphaChange();
    void cbOpacityClick();
    // The icon pixel under view position (X, Y).
    QPoint editPixelAt(int X, int Y) const;

    // ---- Alpha adjustment tool (icon_editor_alpha.cpp) ----
    QGroupBox* gbAlpha;
    vcl::TImage* Shape5;   // background colour
    vcl::TImage* Shape6;   // shadow colour
    vcl::TImage* Image13;  // eyedropper of the background colour
    vcl::TImage* Image14;  // eyedropper of the shadow colour
    QComboBox* CBColor;    // target colours, drawn as swatches
    QSlider* TrackBar4;    // tolerance
    QLabel* Label14;       // "Alpha=5"
    QGroupBox* GroupBox5;  // "Alpha influence region"
    QToolButton* SBAlphaSet;    // "Erase"
    QToolButton* SBAlphaClear;  // "Blend"
    QToolButton* SBAlpha;       // hidden: neither "Erase" nor "Blend"
    QSlider* TBAlphaPenSize;
    QComboBox* CBAlphaShape;
    vcl::TBitBtn* BitBtn9;   // "OK"
    vcl::TBitBtn* BitBtn10;  // "Cancel"
    gs::TColor AlphaBackground = gs::clWhite;
    gs::TColor AlphaShadow = 0x888888;
    bool alphaToolOpen() const;
    void BitBtn8Click();   // open
    void BitBtn9Click();   // OK
    void BitBtn10Click();  // Cancel
    void CBColorChange();  // Apply
    void TrackBar4Change();
    void SBAlphaSetClick();
    void SBAlphaClearClick();
    void Image13MouseDown(vcl::TImage* sender);
    void Image13MouseMove(vcl::TImage* sender);
    void Image13MouseUp(vcl::TImage* sender);
    // The target list rebuilt from the background and shadow colours.
    void rebuildTargetList();

protected:
    void onShowForm() override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void pageShown(QWidget* page);
    void layoutFrame();
    void layoutTransPage();
    void layoutEditPage();
    void createFrame();
    void createSizePage();
    void createTransPage();
    void createDepthPage();
    void createEditPage();
    void createAlphaTool();
    void connectFrame();
    void connectSizePage();
    void connectTransPage();
    void connectDepthPage();
    void connectEditPage();
    void selectBackPattern(int swatch);
    void redrawCurrentPreview();
    void layoutSizePage();
    void DeleteStaleSnapshots();
    void drawShape2();
    void drawBrushSwatch();
    void presetDepth();
    QSize editClientSize() const;
    QSize pageMinimumSize(const QWidget* page) const;
    int statusHeight() const;

    // Pixel editing and transparency tools.
    struct Outline {
        bool shown = false;
        QPoint centre;  // view pixels
        int size = 0;
        int shape = gs::kShapeSquare;
    };
    gs::Bitmap renderEditPart(const QRect& r) const;
    void connectTools();
    void connectTransTools();
    void connectAlphaTool();
    void paintTransRegion(int X, int Y);
    void drawTransOutline(QPoint at);
    void feedMagnifier(const gs::Bitmap& picture, int X, int Y);
    // The region brush at each of `pixels`, then Apply once.
    void paintAlphaRegion(const std::vector<gs::PixelPoint>& pixels);
    void releaseAlphaTools();
    void drawAlphaSwatches();
    void setBrushColor(gs::TColor c);
    void redrawBrushSwatchAndChooseSolid();
    bool regionToolDown() const;
    bool transToolDown() const;
    bool editButtonHeld_ = false;  // a press on the edit view until its release
    bool editBusy_ = false;        // a move over the edit view is being handled
    QPoint strokeLast_;            // the icon pixel of the last press or held move: strokes join it
    bool fillRunning_ = false;
    bool pickingBrushColor_ = false;  // the screen eyedropper of the brush colour
    ScreenCursorHold eyedropperHold_; // the eyedropper cursor while a colour is picked
    bool transPainting_ = false;      // the button held on the result view
    bool transBusy_ = false;
    gs::FillScratch fillScratch_;
    Outline outline_;
    gs::TColor swatchColor_ = gs::clWhite;  // the swatch's own colour
    vcl::TImage* pickingAlpha_ = nullptr;   // the alpha tool's eyedropper in use
    bool shownOnce_ = false;
    bool sizeBoxSaid_ = false;     // the status bar tells of the size box
    QPoint dragStart_;             // size page: where the last press on the preview was
    QPoint transOutline_{-10, -10};  // transparency page: the last block outline
    // Bottom panels of the pages.
    QFrame* sizeBottom_ = nullptr;
    QFrame* transBottom_ = nullptr;
    QFrame* depthBottom_ = nullptr;
    QFrame* editBottom_ = nullptr;
    QLabel* labelColorBits_ = nullptr;
    QLabel* labelZoom_ = nullptr;
    QLabel* labelSimilarity_ = nullptr;
    QLabel* labelBlockSize_ = nullptr;
    QFrame* shape1Frame_ = nullptr;
    QFrame* shape44Frame_ = nullptr;

    // SourceVector drawn at one size, kept until the size changes.
    bool vectorSource(int W, int H, gs::Bitmap& color, gs::Bitmap& mask, gs::Bitmap& composite);
    void vectorPreviewLater();
    QTimer vectorTimer_;
    QSize vectorSize_;
    gs::Bitmap vectorDrawn_;
    bool vectorFailed_ = false;  // the SVG did not draw: the work bitmap serves from then on
};

// The wizard, while it lives.
extern TIconEditor* IconEditor;

namespace testing {
// Runs as each fill of the edit view starts; a test makes it throw to stand for a fill
// that fails (memory running out). An empty function removes it.
void setFillHook(std::function<void()> hook);
}  // namespace testing

}  // namespace editor
