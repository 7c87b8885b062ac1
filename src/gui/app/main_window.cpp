/*
 * Builds the main window, wires its controls to the command handlers in the other files, and keeps
 * the globals those handlers share: the window pointer and CurrentFile. The constructor makes the
 * controls first, then the menus and dialogs that attach to them, then the connections, and only
 * then takes the working folder and empties it. Showing the window queues a one-time load of the
 * command-line file. Drops of local files are also queued and go through the same Load Image path.
 * Closing empties the working folder again.
 */
#include "gui/app/main_window.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFrame>
#include <QMimeData>
#include <QUrl>

#include <algorithm>
#include <cstdio>

#include "gui/app/artwork.h"

namespace app {

// Set by the constructor. The destructor clears it only while it still points at that window, so a
// newer window's pointer is never wiped.
TGlyphsmith* Glyphsmith = nullptr;
// The path Load Image dispatches on. The capture, drop and command-line entries set it before
// calling suiButton1Click with Tag 1.
std::string CurrentFile;
int32_t DragStartX = -1;
int32_t DragStartY = -1;

namespace {

// Qt parents the panel to parent, which deletes it with itself. A lowered panel gets a one-pixel
// sunken frame, others no frame.
QFrame* makePanel(QWidget* parent, const QRect& bounds, bool lowered) {
    auto* panel = new QFrame(parent);
    panel->setGeometry(bounds);
    panel->setFrameStyle(lowered ? (QFrame::Panel | QFrame::Sunken) : QFrame::NoFrame);
    panel->setLineWidth(1);
    return panel;
}

// Vertical centring is always added to the horizontal alignment the caller gives.
QLabel* makeLabel(QWidget* parent, const QRect& bounds, const QString& text, Qt::Alignment align) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(bounds);
    label->setAlignment(align | Qt::AlignVCenter);
    return label;
}

}  // namespace

TGlyphsmith::TGlyphsmith(QWidget* owner) : vcl::TForm(owner) {
    Glyphsmith = this;
    setObjectName(QStringLiteral("Glyphsmith"));
    setWindowTitle(QStringLiteral("Glyphsmith"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    // The font is set before the size because infoLineHeight reads fontMetrics. With a line height
    // of 15 the client area is 521 x 384, and with 11 it is 521 x 382, since the minimum is 13.
    QFont f = font();
    f.setPixelSize(12);
    setFont(f);
    setClientSize(521, 369 + infoLineHeight(), true);
    // The order matters: createMenusAndDialogs attaches the popup to suiButton3 and Image2, and
    // connectHandlers uses every widget and action made before it.
    createControls();
    createMenusAndDialogs();
    connectHandlers();
    centerOnScreen();

    // The working folder: files left by an earlier run go; the folder itself is made
    // (or taken over) by the lease, which also keeps other instances out of it.
    workFolderLease_ = gs::WorkFolderLease::acquire();
    WorkFolder = workFolderLease_.path();
    // A work icon left by an earlier session must not count as the current icon. Check Icon tests
    // whether it exists, and Modify Icon reads its directory.
    ClearWorkFolder(WorkFolder);
    std::remove((WorkFolder + "eitemp.ico").c_str());

    setAcceptDrops(true);

    // An empty colour bitmap is what makes Modify Icon refuse with its message until a picture is
    // loaded.
    IconColor = gs::Bitmap();
    IconMask = gs::Bitmap();
    IconMask.setPixelFormat(gs::PixelFormat::pf8bit);
    IconPixelFormat = IconColor.pixelFormat();
}

// The info line under the preview: 13 pixels, or as tall as the window's font needs.
int TGlyphsmith::infoLineHeight() const { return std::max(13, fontMetrics().height()); }

TGlyphsmith::~TGlyphsmith() {
    if (Glyphsmith == this) Glyphsmith = nullptr;
}

void TGlyphsmith::createControls() {
    // Three columns fill the width: 90 for the left buttons, 341 for the preview (90 to 431) and
    // 90 for the right buttons, 521 in all.
    Panel3 = makePanel(this, QRect(0, 0, 90, 369), false);
    suiButton1 = new vcl::TBitBtn(Panel3, QStringLiteral("Load Image"), QRect(0, 2, 90, 87));
    suiButton4 = new vcl::TBitBtn(Panel3, QStringLiteral("Capture Icon"), QRect(0, 91, 90, 87));
    suiButton2 = new vcl::TBitBtn(Panel3, QStringLiteral("Modify Icon"), QRect(0, 181, 90, 87));
    suiButton3 = new vcl::TBitBtn(Panel3, QStringLiteral("Save Icon"), QRect(0, 269, 90, 84));

    Panel4 = makePanel(this, QRect(431, 0, 90, 369), false);
    suiButton5 = new vcl::TBitBtn(Panel4, QStringLiteral("Help"), QRect(1, 2, 90, 87));
    suiButton7 = new vcl::TBitBtn(Panel4, QStringLiteral("About"), QRect(1, 91, 90, 87));
    BitBtn1 = new vcl::TBitBtn(Panel4, QStringLiteral("Home Page"), QRect(1, 181, 90, 87));
    // A button of half the height, its caption in the middle, under Home Page.
    suiButton6 = new vcl::TBitBtn(Panel4, QStringLiteral("Icon Set"), QRect(1, 269, 90, 41));
    suiButton6->setObjectName(QStringLiteral("IconSetButton"));
    // Centres the caption in the short button. With a height of 41 and a font height of 15, (41 -
    // 15) / 2 - 1 = 12. The max keeps a tall font from giving a negative margin.
    suiButton6->Margin = std::max(0, (suiButton6->height() - suiButton6->fontMetrics().height()) / 2 - 1);

    // Icon Set has no glyph. Each of the seven glyphs is asked for exactly once, as buttonGlyph
    // hands over each ahead-drawn picture once.
    const std::pair<vcl::TBitBtn*, Glyph> glyphs[] = {
        {suiButton1, Glyph::OpenPicture}, {suiButton4, Glyph::Capture}, {suiButton2, Glyph::Modify},
        {suiButton3, Glyph::Save},        {suiButton5, Glyph::Help},    {suiButton7, Glyph::About},
        {BitBtn1, Glyph::Home},
    };
    for (const auto& [button, glyph] : glyphs) button->setGlyph(buttonGlyph(glyph));

    Panel2 = makePanel(this, QRect(90, 0, 341, 369), true);
    // Image1 holds the backdrop. Image2 covers it at the same place and is raised above it, so it
    // gets the mouse handlers and the popup menu.
    Image1 = new vcl::TImage(Panel2);
    Image1->setGeometry(1, 1, 339, 351);
    Image1->setBitmap(makeBackdrop());
    Image2 = new vcl::TImage(Panel2);
    Image2->setGeometry(1, 1, 339, 351);
    Image2->raise();

    const int info = infoLineHeight();
    // The info line spans the full width under the columns, its labels split 92, 339 and 90 to
    // line up with them.
    Panel1 = makePanel(this, QRect(0, 369, 521, info), false);
    Label2 = makeLabel(Panel1, QRect(0, 0, 92, info), QString(), Qt::AlignHCenter);
    Label2->setCursor(Qt::PointingHandCursor);
    Label1 = makeLabel(Panel1, QRect(92, 0, 339, info), QStringLiteral("Icon Info"), Qt::AlignHCenter);
    Label3 = makeLabel(Panel1, QRect(431, 0, 90, info), QString(), Qt::AlignRight);

    // Raised over the preview so that it shows on top when it is made visible.
    suiColorBox1 = new vcl::TColorBox(this, QRect(89, 248, 145, 22));
    suiColorBox1->hide();
    suiColorBox1->raise();
}

void TGlyphsmith::createMenusAndDialogs() {
    PopupMenu1 = new QMenu(this);
    SaveasICON1 = PopupMenu1->addAction(QStringLiteral("Save as ICON"));
    SaveasPNG1 = PopupMenu1->addAction(QStringLiteral("Save as PNG"));
    SaveasBMP1 = PopupMenu1->addAction(QStringLiteral("Save as BMP"));
    SetBMPbackgroundcolor1 = PopupMenu1->addAction(QStringLiteral("Set BMP background color"));
    PopupMenu1->addSeparator();
    CheckIcon1 = PopupMenu1->addAction(QStringLiteral("Check Icon"));
    // The same menu serves the Save Icon button and the preview.
    vcl::setPopupMenu(suiButton3, PopupMenu1);
    vcl::setPopupMenu(Image2, PopupMenu1);

    OpenPictureDialog1 = new vcl::TOpenPictureDialog(this);
    // Entries come in pairs separated by bars, a description and then its patterns. The first pair
    // lists every kind the Load Image dispatch handles.
    OpenPictureDialog1->Filter =
        "All (*.jpg;*.jpeg;*.bmp;*.png;*.ico;*.exe;*.ocx;*.scr;*.dll;*.wmf;*.gif;*.cur;*.svg)|"
        "*.png;*.jpg;*.jpeg;*.bmp;*.ico;*.wmf;*.exe;*.dll;*.ocx;*.scr;*.gif;*.cur;*.svg;*.svgz|"
        "JPEG Image File (*.jpg)|*.jpg|"
        "JPEG Image File (*.jpeg)|*.jpeg|"
        "Bitmaps (*.bmp)|*.bmp|"
        "Icons (*.ico)|*.ico|"
        "Exe File (*.exe, *.dll, *.scr, *.ocx)|*.exe;*.dll;*.ocx;*.scr|"
        "PNG (*.png)|*.png|"
        "GIF (*.gif)|*.gif|"
        "Cursor (*.cur)|*.cur|"
        "WMF (*.wmf)|*.wmf|"
        "SVG (*.svg, *.svgz)|*.svg;*.svgz|"
        "*.*|*.*";
    OpenPictureDialog1->FilterIndex = 1;

    SaveDialog1 = new vcl::TSaveDialog(this);
    SaveDialog1->DefaultExt = ".ico";
    SaveDialog1->Filter = "ICON|*.ico|BMP|*.bmp|PNG|*.png";
    SaveDialog1->FilterIndex = 1;
}

void TGlyphsmith::connectHandlers() {
    // this is the context object, so each connection ends when the window is destroyed.
    connect(suiButton1, &QPushButton::clicked, this, [this] { suiButton1Click(); });
    connect(suiButton4, &QPushButton::clicked, this, [this] { suiButton4Click(); });
    connect(suiButton2, &QPushButton::clicked, this, [this] { suiButton2Click(); });
    connect(suiButton3, &QPushButton::clicked, this, [this] { suiButton3Click(); });
    connect(suiButton5, &QPushButton::clicked, this, [this] { suiButton5Click(); });
    connect(suiButton7, &QPushButton::clicked, this, [this] { suiButton7Click(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(suiButton6, &QPushButton::clicked, this, [this] { suiButton6Click(); });
    connect(SaveasICON1, &QAction::triggered, this, [this] { SaveasICON1Click(); });
    connect(SaveasPNG1, &QAction::triggered, this, [this] { SaveasPNG1Click(); });
    connect(SaveasBMP1, &QAction::triggered, this, [this] { SaveasBMP1Click(); });
    connect(SetBMPbackgroundcolor1, &QAction::triggered, this, [this] { SetBMPbackgroundcolor1Click(); });
    connect(CheckIcon1, &QAction::triggered, this, [this] { CheckIcon1Click(); });
    suiColorBox1->OnChange = [this] { suiColorBox1Change(); };
    Image2->OnMouseDown = [this](vcl::TMouseButton b, vcl::TShiftState s, int x, int y) { Image2MouseDown(b, s, x, y); };
    Image2->OnMouseUp = [this](vcl::TMouseButton b, vcl::TShiftState s, int x, int y) { Image2MouseUp(b, s, x, y); };
    Label2->installEventFilter(this);
}

// The first showing loads the command-line file once the window is on the screen, so a
// window that the load opens (the editor wizard) appears over it rather than before it.
void TGlyphsmith::onShowForm() {
    QMetaObject::invokeMethod(this, [this] { FormShow(); }, Qt::QueuedConnection);
}
void TGlyphsmith::onCloseForm() { FormClose(); }

void TGlyphsmith::FormShow() {
    // A later showing returns here, for example after Capture Icon hides the window and shows it
    // again. Without the flag the command-line file would load once more.
    if (shownOnce_) return;
    shownOnce_ = true;
    loadCommandLineFile();
}

void TGlyphsmith::FormClose() {
    // The same cleanup as at start, so no work file outlives the session.
    std::remove((WorkFolder + "eitemp.ico").c_str());
    ClearWorkFolder(WorkFolder);
}

void TGlyphsmith::dragEnterEvent(QDragEnterEvent* e) {
    // Any URL drag is accepted here. Remote URLs are only filtered out on the drop.
    if (e->mimeData()->hasUrls()) e->acceptProposedAction();
}

void TGlyphsmith::dropEvent(QDropEvent* e) {
    QStringList paths;
    for (const QUrl& url : e->mimeData()->urls())
        if (url.isLocalFile()) paths << url.toLocalFile();
    // A drop with no local file is left unaccepted.
    if (paths.isEmpty()) return;
    e->acceptProposedAction();
    // As the drop message arrives after the drag has ended, the load runs once the
    // drop itself is finished.
    QMetaObject::invokeMethod(this, [this, paths] { WMDropFiles(paths); }, Qt::QueuedConnection);
}

}  // namespace app
