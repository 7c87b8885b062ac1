// The editor wizard's frame: creation, the page flow's common part (titles and status
// texts), the background pattern chooser, the keyboard cursor, the brush shapes, the
// resize timer and the removal of stale snapshots.
#include "gui/editor/icon_editor.h"

#include <QKeyEvent>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStyle>
#include <QShortcut>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/editor/mask.h"
#include "core/editor/size_controls.h"
#include "core/gdi/icon_image.h"
#include "gui/editor/editor_artwork.h"
#include "gui/vcl/screen.h"

namespace editor {

TIconEditor* IconEditor = nullptr;

namespace {

constexpr int kClientWidth = 541;
constexpr int kClientHeight = 528;
// The status bar holds two lines of its font, so the tools' hints show whole.
constexpr int kStatusLines = 2;
constexpr int kSnapshotNumbers = 1024;
// The window may be made much smaller than it starts; the pages then scroll.
constexpr int kMinClientWidth = 200;
constexpr int kMinClientHeight = 120;
// The pixel editing page's edit view scrolls on its own, so that page only needs room
// for its bottom panel and a strip of the view.
constexpr int kEditPageMinHeight = 132 + 60;

struct PageTexts {
    const char* title;
    const char* status;
};

}  // namespace

// ---- Shared drawing ----

void TileWithPattern(gs::Bitmap& view, const gs::Bitmap& pattern) {
    if (pattern.empty()) return;
    gs::Canvas canvas(view);
    for (int y = 0; y < view.height(); y += pattern.height())
        for (int x = 0; x < view.width(); x += pattern.width()) canvas.Draw(x, y, pattern);
}

void DrawIconImage(gs::Bitmap& view, int x, int y, const gs::Bitmap& color, const gs::Bitmap& mask, int cx, int cy) {
    if (color.empty() || mask.empty()) return;
    gs::Bitmap mask8 = mask;
    gs::makeMask8(mask8);
    if (auto icon = gs::createIconIndirect(color, mask8)) gs::drawIconEx(view, x, y, *icon, cx, cy);
}

// ---- The window ----

TIconEditor::TIconEditor(QWidget* owner) : vcl::TForm(owner) {
    IconEditor = this;
    setObjectName(QStringLiteral("IconEditor"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMaximizeButtonHint);
    QFont f = font();
    f.setPixelSize(12);
    setFont(f);
    CloseOnEscape = true;  // as the title bar's close button: Cancel, the icon unchanged

    // Cursors 1 and 2 are made once and kept by the application.
    (void)eyedropperCursor();
    (void)paintBucketCursor();

    Undo = gs::SnapshotStack{};
    DirectEdit = false;
    Zoom = 4.0;
    WorkMask = gs::newMask(0, 0);
    AlphaSavedMask = gs::newMask(0, 0);
    AlphaRegion = gs::newMask(0, 0);
    TransRegion = gs::newMask(0, 0);
    AlphaSavedColor.setPixelFormat(gs::PixelFormat::pf32bit);
    BackPattern = swatchPicture(kInitialSwatch);

    createFrame();
    createSizePage();
    createTransPage();
    createDepthPage();
    createEditPage();
    createAlphaTool();
    connectFrame();
    connectSizePage();
    connectTransPage();
    connectDepthPage();
    connectEditPage();

    setMinimumSize(kMinClientWidth, kMinClientHeight);
    setClientSize(kClientWidth, kClientHeight, false);
    layoutFrame();
    centerOnScreen();
    pageShown(TabSheet1);
}

TIconEditor::~TIconEditor() {
    if (IconEditor == this) IconEditor = nullptr;
}

void TIconEditor::createFrame() {
    PageScroll = new QScrollArea(this);
    PageScroll->setObjectName(QStringLiteral("PageScroll"));
    PageScroll->setFrameShape(QFrame::NoFrame);
    PageScroll->setWidgetResizable(false);
    PageControl1 = new QStackedWidget(this);
    TabSheet1 = new QWidget(PageControl1);
    TabSheet2 = new QWidget(PageControl1);
    TabSheet3 = new QWidget(PageControl1);
    TabSheet4 = new QWidget(PageControl1);
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    TabSheet3->setObjectName(QStringLiteral("TabSheet3"));
    TabSheet4->setObjectName(QStringLiteral("TabSheet4"));
    // The tabs are hidden: pages change only through the buttons.
    for (QWidget* page : {TabSheet1, TabSheet2, TabSheet3, TabSheet4}) PageControl1->addWidget(page);
    PageScroll->setWidget(PageControl1);
    EditReturnPage = TabSheet1;

    StatusBar1 = new vcl::TStatusText(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));

    LabelBackground = new QLabel(QStringLiteral("Background"), this);
    LabelBackground->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (int i = 0; i < kSwatchCount; ++i) {
        bgSwatch[i] = new vcl::TImage(this);
        bgSwatch[i]->setBitmap(swatchPicture(i));
        bgSwatch[i]->setStretch(true);  // 79 x 79 and 32 x 32 shown shrunk to 16 x 16
        bgSwatch[i]->Tag = i;
        bgSwatch[i]->setCursor(Qt::PointingHandCursor);
        bgSwatch[i]->setToolTip(QStringLiteral("Background"));
    }

    // The keyboard cursor's focus holder lies outside the client area.
    IVfocus = new QLineEdit(QStringLiteral("IV"), this);
    IVfocus->setObjectName(QStringLiteral("IVfocus"));
    IVfocus->setGeometry(-200, -200, 40, 20);
    IVfocus->setReadOnly(true);
    IVfocus->installEventFilter(this);

    ColorDialog1 = new vcl::TColorDialog(this);

    MyUndo = new QAction(QStringLiteral("Undo"), this);
    MyUndo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    MyUndo->setToolTip(QStringLiteral("Ctrl + Z  Undo"));
    MyUndo->setEnabled(false);
    MyRedo = new QAction(QStringLiteral("Redo"), this);
    MyRedo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Y));
    MyRedo->setToolTip(QStringLiteral("Ctrl + Y  Redo"));
    MyRedo->setEnabled(false);
    addAction(MyUndo);
    addAction(MyRedo);

    ResizeTimer = new vcl::TTimer(this, 700, false);

    // Alt+F4 closes the window (Cancel) also where no window manager does it and a
    // list that keeps its F4 has the focus.
    auto* closeKey = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_F4), this);
    connect(closeKey, &QShortcut::activated, this, [this] { close(); });
}

void TIconEditor::connectFrame() {
    connect(PageControl1, &QStackedWidget::currentChanged, this,
            [this](int index) { pageShown(PageControl1->widget(index)); });
    for (int i = 0; i < kSwatchCount; ++i) bgSwatch[i]->OnClick = [this, i] { selectBackPattern(i); };
    ResizeTimer->OnTimer = [this] { ResizeTimerTimer(); };
}

void TIconEditor::layoutFrame() {
    const int w = width(), h = height();
    const int statusHeight = this->statusHeight();
    PageScroll->setGeometry(0, 0, w, h - statusHeight);
    // The pages keep the room they need; where the window gives less, they scroll.
    const QSize need = pageMinimumSize(ActivePage());
    const int bar = PageScroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, PageScroll);
    QSize room(w, h - statusHeight);
    bool across = room.width() < need.width(), down = room.height() < need.height();
    if (across) room.rheight() -= bar;
    if (down) room.rwidth() -= bar;
    if (!across && room.width() < need.width()) room.rheight() -= bar;
    if (!down && room.height() < need.height()) room.rwidth() -= bar;
    PageControl1->resize(std::max(room.width(), need.width()), std::max(room.height(), need.height()));
    const int chooserLeft = w - 6 * 19 - 4;
    const int labelWidth = LabelBackground->fontMetrics().horizontalAdvance(LabelBackground->text()) + 8;
    const int top = h - statusHeight;
    StatusBar1->setGeometry(0, top, chooserLeft - labelWidth - 6, statusHeight);
    LabelBackground->setGeometry(chooserLeft - labelWidth - 4, top, labelWidth, statusHeight);
    for (int i = 0; i < kSwatchCount; ++i)
        bgSwatch[i]->setGeometry(chooserLeft + 19 * i, top + (statusHeight - 16) / 2, 16, 16);
    const QSize page = PageControl1->size();
    for (QWidget* p : {TabSheet1, TabSheet2, TabSheet3, TabSheet4}) p->resize(page);
    layoutSizePage();
    layoutTransPage();
    layoutDepthPage();
    layoutEditPage();
}

QSize TIconEditor::pageMinimumSize(const QWidget* page) const {
    const int pageHeight = kClientHeight - statusHeight();
    return {kClientWidth, page == TabSheet4 ? kEditPageMinHeight : pageHeight};
}

QWidget* TIconEditor::ActivePage() const { return PageControl1->currentWidget(); }

void TIconEditor::setActivePage(QWidget* page) {
    if (!page) return;
    if (PageControl1->currentWidget() == page)
        pageShown(page);
    else
        PageControl1->setCurrentWidget(page);  // currentChanged runs pageShown
}

// What a page does when it becomes visible: its title and status text, and its layout.
void TIconEditor::pageShown(QWidget* page) {
    PageTexts t{"Adjust Icon Size", "Adjust Icon Size"};
    if (page == TabSheet2) t = {"Select Transparent Color", "Select transparent color."};
    if (page == TabSheet3) t = {"Set Icon Color Bits", "Set icon color bits."};
    if (page == TabSheet4) t = {"Edit Icon", "Edit icon."};
    setWindowTitle(QString::fromLatin1(t.title));
    setStatusText(QString::fromLatin1(t.status));
    layoutFrame();  // the pages need different room
    if (page == TabSheet4) enterEditPage();
}

int TIconEditor::statusHeight() const { return StatusBar1->heightForLines(kStatusLines); }

void TIconEditor::setStatusText(const QString& text) { StatusBar1->setFullText(text); }
QString TIconEditor::StatusText() const { return StatusBar1->fullText(); }

QCursor TIconEditor::editorCursor(int which) { return which == 2 ? paintBucketCursor() : eyedropperCursor(); }

void TIconEditor::onShowForm() {
    if (shownOnce_) return;
    shownOnce_ = true;
    DeleteStaleSnapshots();
    layoutFrame();
}

void TIconEditor::resizeEvent(QResizeEvent* e) {
    vcl::TForm::resizeEvent(e);
    layoutFrame();
    if (ActivePage() == TabSheet4) ResizeTimer->setEnabled(true);  // a running timer is not restarted
}

void TIconEditor::ResizeTimerTimer() {
    ResizeTimer->setEnabled(false);
    ComboBox3Change();
}

// ---- Background pattern chooser ----

void TIconEditor::selectBackPattern(int swatch) {
    if (swatch < 0 || swatch >= kSwatchCount) return;
    const gs::Bitmap& picture = bgSwatch[swatch]->Bitmap();
    BackPattern = picture;
    BackPattern.setSize(picture.width(), picture.width());  // a square of the picture's width
    redrawCurrentPreview();
}

void TIconEditor::redrawCurrentPreview() {
    QWidget* page = ActivePage();
    if (page == TabSheet4) {
        RedrawEditView(Zoom);
        TransImage->setBitmap(BackPattern);
    } else if (page == TabSheet3) {
        ComboBox2Change();
    } else if (page == TabSheet2) {
        ApplyTransparency();
    }
}

// ---- Keyboard cursor ----

bool TIconEditor::eventFilter(QObject* watched, QEvent* e) {
    if (watched == IVfocus && e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        QPoint step;
        switch (key->key()) {
            case Qt::Key_Left: step = {-1, 0}; break;
            case Qt::Key_Right: step = {1, 0}; break;
            case Qt::Key_Up: step = {0, -1}; break;
            case Qt::Key_Down: step = {0, 1}; break;
            case Qt::Key_Space:
            case Qt::Key_Return:
            case Qt::Key_Enter:
                vcl::clickLeft();
                return true;
            default: return false;
        }
        vcl::setCursorPos(vcl::cursorPos() + step);
        return true;
    }
    if (watched == Label2 && e->type() == QEvent::MouseButtonPress) Shape2MouseDown();
    if (watched == Label9 && e->type() == QEvent::MouseButtonPress) Label9Click();
    if (ComboBox1 && (watched == ComboBox1 || watched == ComboBox1->lineEdit()) && e->type() == QEvent::KeyPress) {
        // The size box drops a typed character above code 60; editing keys and
        // shortcuts (no text, or control characters) pass. Typing reaches the list,
        // which holds the focus for its text field and hands the keys on.
        const QString typed = static_cast<QKeyEvent*>(e)->text();
        if (typed.size() == 1 && typed[0].unicode() >= 32 && !gs::sizeKeyAccepted(typed[0].unicode())) {
            sizeKeyRefused(typed[0]);
            return true;
        }
    }
    return vcl::TForm::eventFilter(watched, e);
}

// ---- Stale snapshots ----

// Snapshot files left by an earlier use of the wizard under the same prefix would let
// Redo bring back a picture from that earlier use.
void TIconEditor::DeleteStaleSnapshots() {
    if (SourcePath.empty()) return;
    std::error_code ec;
    for (int k = 0; k < kSnapshotNumbers; ++k)
        for (const char* part : {"_tempxor_", "_tempand_"})
            std::filesystem::remove(std::filesystem::path(SourcePath + part + std::to_string(k)), ec);
}

}  // namespace editor
