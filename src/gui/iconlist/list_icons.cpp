// The icon list window: its controls, actions, close and destruction.
#include "gui/iconlist/list_icons.h"

#include <QAbstractEventDispatcher>
#include <QFrame>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <filesystem>

#include "gui/vcl/application.h"
#include "gui/vcl/keys.h"
#include "gui/vcl/message_box.h"
#include "gui/vcl/picture_view.h"
#include "gui/vcl/screen_cursor.h"

namespace iconlist {

int32_t ColCount = 2;
gs::TRect SelFrame = gs::kNoSelectionFrame;
int32_t AddBatch = 0;

namespace {

constexpr int kPanelHeight = 100;
constexpr int kButtonWidth = 80, kButtonHeight = 30, kGap = 8;
constexpr int kStackGap = 2;  // between buttons stacked in the 100-pixel panel
constexpr int kProgressHeight = 10;

QPushButton* actionButton(QWidget* parent, const QString& caption, const QRect& bounds, QAction* action) {
    auto* b = new QPushButton(caption, parent);
    b->setGeometry(bounds);
    b->setAutoDefault(false);
    b->setEnabled(action->isEnabled());
    QObject::connect(b, &QPushButton::clicked, action, &QAction::trigger);
    QObject::connect(action, &QAction::changed, b, [b, action] { b->setEnabled(action->isEnabled()); });
    return b;
}

vcl::TBitBtn* dialogButton(QWidget* parent, const QString& caption) {
    auto* b = new vcl::TBitBtn(parent, caption, QRect(0, 0, kButtonWidth, kButtonHeight));
    b->setAutoDefault(false);
    b->Margin = (kButtonHeight - b->fontMetrics().height()) / 2;
    return b;
}

// Never used by the program itself, which always passes its working folder; keeps the
// split files out of the current folder all the same.
std::string orTemporaryFolder(std::string workFolder) {
    return workFolder.empty() ? (std::filesystem::temp_directory_path() / "").string() : workFolder;
}

}  // namespace

TListIcons::TListIcons(QWidget* owner, std::string workFolder) : vcl::TForm(owner) {
    setObjectName(QStringLiteral("ListIcons"));
    setWindowTitle(QStringLiteral("Extract Icons"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    WorkFolder = orTemporaryFolder(std::move(workFolder));
    createActions();
    createControls();
    // Narrower, "Fresh", "OK" and "Cancel" (stacked when the panel is narrow) would
    // slide over the "Resort Icons" group. The view is then narrow enough for two columns.
    setMinimumSize(GroupBox1->width() + kButtonWidth + 2 * kGap, 260);
    setClientSize(599, 440, false);
    centerOnScreen();
    FormCreate();
}

TListIcons::~TListIcons() {
    FormDestroy();
    vcl::setScreenCursor(vcl::TCursor::crDefault);
}

void TListIcons::createActions() {
    const auto action = [this](const char* caption, void (TListIcons::*handler)()) {
        auto* a = new QAction(QString::fromLatin1(caption), this);
        connect(a, &QAction::triggered, this, [this, handler] { vcl::guarded([&] { (this->*handler)(); }); });
        return a;
    };
    MoveToFirst = action("First", &TListIcons::MoveToFirstExecute);
    MoveToPrevious = action("Prev", &TListIcons::MoveToPreviousExecute);
    MoveToNext = action("Next", &TListIcons::MoveToNextExecute);
    MoveToLast = action("Last", &TListIcons::MoveToLastExecute);
    AddIcon = action("AddIcon", &TListIcons::AddIconExecute);
    DeleteSelectedIcon = action("DeleteSelectedIcon", &TListIcons::DeleteSelectedIconExecute);
    SaveSelectedIcon = action("SaveSelectedIcon", &TListIcons::SaveSelectedIconExecute);
    SaveAll = action("SaveAll", &TListIcons::SaveAllExecute);
    SaveIcons = action("SaveIcons", &TListIcons::SaveIconsExecute);

    // The action list brings the enabling up to date whenever the program is idle.
    if (auto* dispatcher = QAbstractEventDispatcher::instance())
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] { ActionList1Update(); });
}

void TListIcons::createControls() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setWidgetResizable(false);
    // A picture narrower or lower than the view stands in its middle.
    ScrollBox1->setAlignment(Qt::AlignCenter);
    Image1 = new TThumbnailView();
    Image1->resize(0, 0);
    Image1->OnPaint = [this](QPainter& p, const QRect& area) { paintPicture(p, area); };
    ScrollBox1->setWidget(Image1);
    thumbnailTimer_ = new QTimer(this);
    thumbnailTimer_->setInterval(0);
    connect(thumbnailTimer_, &QTimer::timeout, this, [this] { vcl::guarded([this] { makeThumbnails(kIdleBudgetMs); }); });
    layout->addWidget(ScrollBox1, 1);

    Panel1 = new QFrame(this);
    Panel1->setFixedHeight(kPanelHeight);
    Panel1->installEventFilter(this);
    layout->addWidget(Panel1);

    GroupBox1 = new QGroupBox(QStringLiteral("Resort Icons"), Panel1);
    GroupBox1->setGeometry(0, 0, 296, kPanelHeight);
    const int w = 66, h = 28;
    firstButton = actionButton(GroupBox1, QStringLiteral("First"), QRect(8, 22, w, h), MoveToFirst);
    prevButton = actionButton(GroupBox1, QStringLiteral("Prev"), QRect(78, 22, w, h), MoveToPrevious);
    nextButton = actionButton(GroupBox1, QStringLiteral("Next"), QRect(148, 22, w, h), MoveToNext);
    lastButton = actionButton(GroupBox1, QStringLiteral("Last"), QRect(218, 22, w, h), MoveToLast);
    addButton = actionButton(GroupBox1, QStringLiteral("Add Icon"), QRect(8, 56, 136, h), AddIcon);
    saveAllButton = actionButton(GroupBox1, QStringLiteral("Save all in one"), QRect(148, 56, 136, h), SaveAll);
    // Under the buttons, high enough to be read at a glance; full once every thumbnail is made.
    ProgressBar1 = new QProgressBar(GroupBox1);
    ProgressBar1->setGeometry(8, 87, 276, kProgressHeight);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setRange(0, 1);
    ProgressBar1->setValue(0);

    BitBtn6 = dialogButton(Panel1, QStringLiteral("Fresh"));
    BitBtn7 = dialogButton(Panel1, QStringLiteral("OK"));
    BitBtn3 = dialogButton(Panel1, QStringLiteral("Cancel"));
    connect(BitBtn6, &QPushButton::clicked, this, [this] { vcl::guarded([this] { BitBtn6Click(); }); });
    connect(BitBtn7, &QPushButton::clicked, this, [this] { setModalResult(vcl::mrOk); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { setModalResult(vcl::mrCancel); });

    FindingLine = new vcl::TStatusText(this);
    FindingLine->setObjectName(QStringLiteral("FindingLine"));
    FindingLine->setFrameStyle(QFrame::NoFrame);
    FindingLine->setFixedHeight(FindingLine->heightForLines(1));
    layout->addWidget(FindingLine);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setSizeGripEnabled(true);
    layout->addWidget(StatusBar1);

    // The edit box lies outside the window: it only holds the keyboard focus.
    Edit1 = new QLineEdit(this);
    Edit1->setGeometry(-200, 0, 100, 21);
    Edit1->installEventFilter(this);

    PopupMenu1 = new QMenu(this);
    const auto item = [this](const char* caption, QAction* action) {
        QAction* shown = PopupMenu1->addAction(QString::fromLatin1(caption));
        connect(shown, &QAction::triggered, action, &QAction::trigger);
        return shown;
    };
    item("Save selected icon", SaveSelectedIcon);
    item("Save all as one icon file", SaveAll);
    item("Save all icons", SaveIcons);
    PopupMenu1->addSeparator();
    // The menu names the key that does the same (Edit1KeyDown); in the open menu it
    // chooses the item.
    QAction* deleteItem = item("Delete selected icon", DeleteSelectedIcon);
    deleteItem->setShortcut(QKeySequence(QKeySequence::Delete));
    deleteItem->setShortcutContext(Qt::WidgetShortcut);
    deleteItem->setShortcutVisibleInContextMenu(true);
    item("Add icon", AddIcon);
    PopupMenu1->addSeparator();
    connect(PopupMenu1->addAction(QStringLiteral("Check all as one icon file")), &QAction::triggered, this,
            [this] { vcl::guarded([this] { CheckAllExecute(); }); });
    // The press that opened the menu must not leave the drag cursor over the menu.
    connect(PopupMenu1, &QMenu::aboutToShow, this, [] { vcl::setScreenCursor(vcl::TCursor::crDefault); });
    vcl::setPopupMenu(Image1, PopupMenu1);

    Image1->OnMouseDown = [this](vcl::TMouseButton b, vcl::TShiftState s, int x, int y) {
        vcl::guarded([&] { Image1MouseDown(b, s, x, y); });
    };
    Image1->OnMouseUp = [this](vcl::TMouseButton b, vcl::TShiftState s, int x, int y) {
        vcl::guarded([&] { Image1MouseUp(b, s, x, y); });
    };
    Image1->OnDblClick = [this] { Image1DblClick(); };

    OpenDialog1 = new vcl::TOpenDialog(this);
    OpenDialog1->Filter = "Icon|*.ico;*.exe;*.dll;*.ocx;*.scr|*.*|*.*";
    SaveDialog1 = new vcl::TSaveDialog(this);
    SaveDialog1->Filter = "Icon|*.ico";

    ResizeTimer = new vcl::TTimer(this, 700, false);
    ResizeTimer->OnTimer = [this] { vcl::guarded([this] { ResizeTimerTimer(); }); };
}

bool TListIcons::eventFilter(QObject* watched, QEvent* e) {
    if (watched == Edit1 && e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        uint16_t code = vcl::virtualKeyOf(*key);
        const vcl::TShiftState shift = vcl::shiftStateOf(key->modifiers());
        vcl::guarded([&] { Edit1KeyDown(code, shift); });
        return false;  // the key goes on to the edit box
    }
    if (watched == Panel1 && e->type() == QEvent::Resize) {
        // "Fresh", "OK" and "Cancel" keep their distance to the right and bottom edges,
        // side by side, or one above the other where the panel is too narrow for that.
        const int right = Panel1->width() - kGap - kButtonWidth;
        const bool stacked = right - 2 * (kButtonWidth + kGap) < GroupBox1->geometry().right() + kGap;
        const int stackTop = (Panel1->height() - 3 * kButtonHeight - 2 * kStackGap) / 2;
        int left = right;
        int top = stacked ? stackTop + 2 * (kButtonHeight + kStackGap) : Panel1->height() - kButtonHeight - kGap;
        for (vcl::TBitBtn* b : {BitBtn3, BitBtn7, BitBtn6}) {
            b->move(left, top);
            if (stacked) {
                top -= kButtonHeight + kStackGap;
            } else {
                left -= kButtonWidth + kGap;
            }
        }
    }
    return vcl::TForm::eventFilter(watched, e);
}

void TListIcons::resizeEvent(QResizeEvent* e) {
    vcl::TForm::resizeEvent(e);
    FormResize();
}

void TListIcons::onShowForm() {
    // The window's first sizing asked for a relayout after the resize timer; on display
    // the first screen is wanted at once. Posted, so that the window is there first.
    if (!isVisible()) return;
    ResizeTimer->setEnabled(false);
    QTimer::singleShot(0, this, [this] { vcl::guarded([this] { refresh(); }); });
}

void TListIcons::onCloseForm() {
    vcl::guarded([this] { FormClose(); });
}

// ---- handlers ----

void TListIcons::FormCreate() { Modified = false; }

void TListIcons::FormClose() {
    if (!Modified) return;
    Modified = false;
    if (vcl::MessageBox(this, "Icons have been modified, Do you want to save them?", "Save File",
                        vcl::MB_YESNO | vcl::MB_ICONQUESTION) == vcl::IDYES)
        SaveAllExecute();
}

void TListIcons::FormDestroy() {
    for (const std::string& file : IconFiles) {
        std::error_code ec;
        if (!std::filesystem::is_directory(std::filesystem::symlink_status(file, ec)))
            std::filesystem::remove(file, ec);  // a file that cannot be deleted is skipped
    }
}

void TListIcons::FormResize() { ResizeTimer->setEnabled(true); }

void TListIcons::ResizeTimerTimer() {
    ResizeTimer->setEnabled(false);
    refresh();
}

void TListIcons::ActionList1Update() {
    const int count = static_cast<int>(IconFiles.size());
    const bool back = count >= 2 && SelIndex >= 1;
    const bool forward = count >= 2 && SelIndex < count - 1;
    MoveToFirst->setEnabled(back);
    MoveToPrevious->setEnabled(back);
    MoveToLast->setEnabled(forward);
    MoveToNext->setEnabled(forward);
}

void TListIcons::refresh() {
    uint16_t key = vcl::VK_F5;
    Edit1KeyDown(key, 0);
}

}  // namespace iconlist
