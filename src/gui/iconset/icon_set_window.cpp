/*
 * Builds the Icon Set window: a column of settings on the left (pictures, size set, depth, the PNG
 * threshold and the favicon HTML box), a scroll area of size rows on the right, and a status line
 * with the save, use and close buttons along the bottom. Pictures come in through the add button
 * or by dropping files. Each is read at once and kept in Pictures at the same index as its list
 * item. A change of pictures, sizes or depth calls remake. The .icns and favicon saves draw their
 * images anew on a background thread from copies of Pictures, Overrides and the options, then
 * report in the status line. UseIcon leaves the icon file's bytes in IconFile and closes with OK.
 */
#include "gui/iconset/icon_set_window.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMimeData>
#include <QScreen>
#include <QThread>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "core/file_io.h"
#include "core/iconfile/favicon.h"
#include "core/iconfile/icns.h"
#include "gui/iconset/size_rows.h"
#include "gui/vcl/fit_text.h"
#include "gui/vcl/message_box.h"
#include "words/failure_text.h"

namespace iconset {

namespace {

// The depths offered, in the order of the list.
constexpr int kDepths[] = {32, 24, 16, 8, 4, 1};

// The favicon set's file names, asked about before an existing one is replaced.
constexpr const char* kFaviconNames[] = {"favicon.ico",  "icon.svg",     "apple-touch-icon.png",
                                         "icon-192.png", "icon-512.png", "site.webmanifest"};

// A label in the parent's font, made bold, that heads a group of settings.
QLabel* heading(QWidget* parent, const QString& text) {
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

// The error_code form makes a path that cannot be checked count as absent instead of throwing.
bool existsAt(const std::filesystem::path& p) {
    std::error_code ec;
    return std::filesystem::exists(p, ec);
}

}  // namespace

TIconSetWindow::TIconSetWindow(QWidget* owner, std::string workFolder)
    : vcl::TForm(owner), WorkFolder(std::move(workFolder)) {
    setObjectName(QStringLiteral("IconSet"));
    setWindowTitle(QStringLiteral("Icon Set"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMaximizeButtonHint);
    // The 12-pixel font is set before the controls are made, so the controls take it on.
    QFont f = font();
    f.setPixelSize(12);
    setFont(f);
    CloseOnEscape = true;
    setAcceptDrops(true);
    // The controls must exist before the handlers connect to them, and before chosenSizes reads
    // SizeSet.
    createControls();
    connectHandlers();
    // The rows start from the size set the combo starts on. With no pictures yet, nothing is made.
    if (const auto sizes = chosenSizes()) rebuildRows(*sizes);
    updateButtons();
    say(QStringLiteral("Add a picture (an SVG is drawn anew at each size), or drop one on the window."));

    // As large as the screen allows, up to what shows the 256-pixel row whole.
    const QRect screen = this->screen() ? this->screen()->availableGeometry() : QRect(0, 0, 1024, 768);
    // For example, an available screen of 1366 x 728 gives 1200 x 668, and the 1024 x 768 used
    // without a screen gives 984 x 708.
    resize(std::min(1200, screen.width() - 40), std::min(760, screen.height() - 60));
    centerOnScreen();
}

// The thread's connections to this window are cut first, so no backgroundDone is queued for a
// window being destroyed. The wait lets the work end before its QThread is deleted.
TIconSetWindow::~TIconSetWindow() {
    if (running_) {
        running_->disconnect(this);
        running_->wait();
        delete running_;
    }
}

void TIconSetWindow::createControls() {
    auto* left = new QWidget(this);
    left->setObjectName(QStringLiteral("Settings"));
    auto* l = new QVBoxLayout(left);
    l->setContentsMargins(0, 0, 0, 0);

    l->addWidget(heading(left, QStringLiteral("Pictures")));
    PictureList = new QListWidget(left);
    PictureList->setObjectName(QStringLiteral("PictureList"));
    PictureList->setMinimumHeight(90);
    // Stretch factor 1 here and on HtmlLines makes the two share any spare height once the HTML
    // box is shown.
    l->addWidget(PictureList, 1);
    auto* pictureButtons = new QHBoxLayout;
    AddPicture = new QPushButton(QStringLiteral("Add Picture..."), left);
    RemovePicture = new QPushButton(QStringLiteral("Remove"), left);
    pictureButtons->addWidget(AddPicture);
    pictureButtons->addWidget(RemovePicture);
    l->addLayout(pictureButtons);
    auto* note = new QLabel(QStringLiteral("Each size is made from the smallest picture at least as large; "
                                           "an SVG serves every size."),
                            left);
    note->setWordWrap(true);
    l->addWidget(note);

    l->addSpacing(8);
    l->addWidget(heading(left, QStringLiteral("Sizes")));
    SizeSet = new QComboBox(left);
    SizeSet->addItems({QStringLiteral("Windows minimum (16, 24, 32, 48, 256)"),
                       QStringLiteral("Windows full (14 sizes, 16 to 256)"), QStringLiteral("Web (16, 32, 48)"),
                       QStringLiteral("Typed list")});
    l->addWidget(SizeSet);
    TypedSizes = new QLineEdit(left);
    TypedSizes->setPlaceholderText(QStringLiteral("16, 24, 32, 48, 256"));
    // Turned on only by SizeSetChange, when the typed list is chosen.
    TypedSizes->setEnabled(false);
    l->addWidget(TypedSizes);

    auto* form = new QHBoxLayout;
    auto* depthWords = new QLabel(QStringLiteral("Colour depth:"), left);
    Depth = new QComboBox(left);
    for (int d : kDepths) Depth->addItem(d == 1 ? QStringLiteral("1 bit") : QStringLiteral("%1 bits").arg(d));
    form->addWidget(depthWords);
    form->addWidget(Depth, 1);
    l->addLayout(form);
    auto* png = new QHBoxLayout;
    auto* pngWords = new QLabel(QStringLiteral("Stored as PNG from:"), left);
    PngFrom = new QSpinBox(left);
    // 0 shows as "none" through the special value text; 256 is the starting value.
    PngFrom->setRange(0, 256);
    PngFrom->setValue(256);
    PngFrom->setSpecialValueText(QStringLiteral("none"));
    PngFrom->setSuffix(QStringLiteral(" pixels"));
    PngFrom->setToolTip(QStringLiteral("32-bit images of this size and larger are stored as PNG data; "
                                       "0 (none) stores all as bitmaps"));
    png->addWidget(pngWords);
    png->addWidget(PngFrom, 1);
    l->addLayout(png);

    l->addSpacing(8);
    // The HTML heading and box stay hidden until a favicon save succeeds.
    HtmlCaption = heading(left, QStringLiteral("HTML lines to paste:"));
    HtmlLines = new QPlainTextEdit(left);
    HtmlLines->setReadOnly(true);
    HtmlLines->setLineWrapMode(QPlainTextEdit::WidgetWidth);  // copied, each line is whole
    HtmlLines->setMinimumHeight(110);
    l->addWidget(HtmlCaption);
    l->addWidget(HtmlLines, 1);
    HtmlCaption->hide();
    HtmlLines->hide();
    l->addStretch(0);
    // The column is at least 250 pixels wide, wider if the size set combo's text needs it.
    left->setFixedWidth(std::max(250, vcl::textWidth(SizeSet) + 40));

    Previews = new QScrollArea(this);
    Previews->setObjectName(QStringLiteral("Previews"));
    // The rows widget follows the viewport's width; fitRows then fits the tiles to it.
    Previews->setWidgetResizable(true);
    auto* rows = new QWidget(Previews);
    rows->setObjectName(QStringLiteral("Rows"));
    auto* rowLayout = new QVBoxLayout(rows);
    rowLayout->setContentsMargins(4, 4, 4, 4);
    // rebuildRows inserts each row before this stretch.
    rowLayout->addStretch(1);
    Previews->setWidget(rows);
    // The filter lets eventFilter refit the rows when the viewport is resized.
    Previews->viewport()->installEventFilter(this);

    Progress = new QProgressBar(this);
    // With a range of 0 to 0 the bar shows a busy pattern and no percentage.
    Progress->setRange(0, 0);  // moving, with no end known
    Progress->setTextVisible(false);
    Progress->setFixedWidth(90);
    Progress->hide();
    Status = new vcl::TStatusText(this);
    Status->setFixedHeight(Status->heightForLines(2));
    SaveIcns = new QPushButton(QStringLiteral("Save .icns..."), this);
    SaveFavicon = new QPushButton(QStringLiteral("Save Favicon Folder..."), this);
    UseIcon = new QPushButton(QStringLiteral("Make Current Icon"), this);
    // Enter presses Make Current Icon; the other buttons are not auto-default, so one that has
    // focus does not take Enter over.
    UseIcon->setDefault(true);
    CloseButton = new QPushButton(QStringLiteral("Close"), this);
    for (QPushButton* b : {AddPicture, RemovePicture, SaveIcns, SaveFavicon, CloseButton}) b->setAutoDefault(false);

    auto* top = new QHBoxLayout;
    top->addWidget(left);
    top->addWidget(Previews, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(Progress);
    bottom->addWidget(Status, 1);
    bottom->addWidget(SaveIcns);
    bottom->addWidget(SaveFavicon);
    bottom->addWidget(UseIcon);
    bottom->addWidget(CloseButton);
    auto* all = new QVBoxLayout(this);
    all->addLayout(top, 1);
    all->addLayout(bottom);

    OpenDialog1 = new vcl::TOpenPictureDialog(this);
    // Two filters, each a description followed by its patterns, all split by bars.
    OpenDialog1->Filter =
        "Pictures (*.svg;*.svgz;*.png;*.jpg;*.jpeg;*.bmp;*.gif;*.wmf)|"
        "*.svg;*.svgz;*.png;*.jpg;*.jpeg;*.bmp;*.gif;*.wmf|"
        "*.*|*.*";
    SaveDialog1 = new vcl::TSaveDialog(this);
    SaveDialog1->DefaultExt = ".icns";
    SaveDialog1->Filter = "macOS icon (*.icns)|*.icns";
    FolderDialog1 = new vcl::TFolderDialog(this);
    FolderDialog1->Title = "Favicon folder";
}

void TIconSetWindow::connectHandlers() {
    // Each handler is connected once, from the constructor.
    connect(AddPicture, &QPushButton::clicked, this, [this] { AddPictureClick(); });
    connect(RemovePicture, &QPushButton::clicked, this, [this] { RemovePictureClick(); });
    // Every change of selection turns Remove on or off to match.
    connect(PictureList, &QListWidget::currentRowChanged, this, [this] { updateButtons(); });
    // activated fires only for a choice made by the user, not when the index is set in code.
    connect(SizeSet, &QComboBox::activated, this, [this] { SizeSetChange(); });
    // editingFinished fires on Enter or when the field loses focus.
    connect(TypedSizes, &QLineEdit::editingFinished, this, [this] { SizeSetChange(); });
    // The PNG threshold calls no remake; it is read from options at save time.
    connect(Depth, &QComboBox::activated, this, [this] { remake(); });
    connect(SaveIcns, &QPushButton::clicked, this, [this] { SaveIcnsClick(); });
    connect(SaveFavicon, &QPushButton::clicked, this, [this] { SaveFaviconClick(); });
    connect(UseIcon, &QPushButton::clicked, this, [this] { UseIconClick(); });
    connect(CloseButton, &QPushButton::clicked, this, [this] { setModalResult(vcl::mrCancel); });
}

void TIconSetWindow::say(const QString& text) { Status->setFullText(text); }

// ---- Pictures ----

bool TIconSetWindow::addPicture(const std::string& path) {
    // When reading fails, a failure box is shown and nothing is added, so Pictures and the list
    // keep their matching indexes.
    auto picture = gs::readPicture(path);
    if (!picture) {
        vcl::ShowFailure(gs::Failure(picture.failure()).because(gs::Fault::CannotReadPicture, gs::Format::Unknown, path));
        return false;
    }
    const QString name = QFileInfo(QString::fromStdString(path)).fileName();
    QString facts = picture->isVector()
                        ? QStringLiteral("SVG, every size")
                        : QStringLiteral("%1 x %2").arg(picture->raster.width()).arg(picture->raster.height());
    auto* item = new QListWidgetItem(name + QStringLiteral("  (") + facts + QLatin1Char(')'), PictureList);
    item->setToolTip(QString::fromStdString(path));
    Pictures.push_back(std::move(*picture));
    // Selecting the new item turns Remove on through currentRowChanged.
    PictureList->setCurrentRow(PictureList->count() - 1);
    remake();
    return true;
}

void TIconSetWindow::removePicture(int index) {
    // currentRow is -1 when nothing is selected, which this check turns into doing nothing.
    if (index < 0 || index >= static_cast<int>(Pictures.size())) return;
    Pictures.erase(Pictures.begin() + index);
    // takeItem only takes the item out of the list; it is deleted here.
    delete PictureList->takeItem(index);
    remake();
}

void TIconSetWindow::AddPictureClick() {
    if (!OpenDialog1->Execute()) return;
    addPicture(OpenDialog1->FileName);
}

void TIconSetWindow::RemovePictureClick() { removePicture(PictureList->currentRow()); }

void TIconSetWindow::dragEnterEvent(QDragEnterEvent* e) {
    // Only drags that carry URLs are taken; dropEvent keeps the local files among them.
    if (e->mimeData()->hasUrls()) e->acceptProposedAction();
}

void TIconSetWindow::dropEvent(QDropEvent* e) {
    std::vector<std::string> paths;
    for (const QUrl& url : e->mimeData()->urls())
        if (url.isLocalFile()) paths.push_back(url.toLocalFile().toStdString());
    if (paths.empty()) return;
    e->acceptProposedAction();
    // Queued, so the drop has finished before each picture is read and any failure box opens.
    QMetaObject::invokeMethod(this, [this, paths] {
        for (const std::string& p : paths) addPicture(p);
    }, Qt::QueuedConnection);
}

// ---- Sizes and options ----

std::optional<std::vector<int>> TIconSetWindow::chosenSizes() const {
    // Returns no value when the typed list does not parse; SizeSetChange reports that, and options
    // uses an empty list.
    switch (SizeSet->currentIndex()) {
    case kWindowsMinimum: return gs::namedIconSizes("windows");
    case kWindowsFull: return gs::namedIconSizes("windows-all");
    case kWeb: return gs::namedIconSizes("web");
    default: return gs::parseIconSizes(TypedSizes->text().toStdString());
    }
}

gs::MakeIconOptions TIconSetWindow::options() const {
    gs::MakeIconOptions o;
    o.sizes = chosenSizes().value_or(std::vector<int>{});
    // Clamped, so an index of -1 (no item chosen) takes the first depth, 32.
    const int i = std::clamp(Depth->currentIndex(), 0, static_cast<int>(std::size(kDepths)) - 1);
    o.depth = kDepths[i];
    // 0, shown as "none", stores every image as a bitmap, as the tooltip says.
    o.pngFrom = PngFrom->value();
    return o;
}

void TIconSetWindow::SizeSetChange() {
    const bool typed = SizeSet->currentIndex() == kTypedList;
    TypedSizes->setEnabled(typed);
    // Only on switching to the typed list while it is empty: the field is filled from the current
    // rows, such as "16, 24, 32, 48, 256".
    if (typed && TypedSizes->text().isEmpty()) {
        // The list starts as the sizes shown, to be changed.
        QStringList shown;
        for (const TSizeRow* r : Rows) shown << QString::number(r->size());
        TypedSizes->setText(shown.join(QStringLiteral(", ")));
        TypedSizes->setFocus();
    }
    const auto sizes = chosenSizes();
    // A bad list leaves the rows and the images as they were.
    if (!sizes) {
        say(QStringLiteral("\"%1\" is no list of sizes: type whole numbers from 1 to 256 between commas.")
                .arg(TypedSizes->text()));
        return;
    }
    rebuildRows(*sizes);
    remake();
}

// ---- Results ----

gs::Result<std::vector<uint8_t>> TIconSetWindow::iconFileBytes() const {
    if (Images.empty()) return gs::Failure(gs::Fault::NoPicture);
    // A sorted copy, so that Images keeps the order that pairs it with madeSizes_. The stable sort
    // keeps images of the same size in their order.
    std::vector<gs::IconSetImage> largestFirst = Images;
    std::stable_sort(largestFirst.begin(), largestFirst.end(),
                     [](const gs::IconSetImage& a, const gs::IconSetImage& b) { return a.size > b.size; });
    return gs::iconSetFileBytes(largestFirst, options());
}

void TIconSetWindow::UseIconClick() {
    // Nothing is done while busy() holds.
    if (busy()) return;
    auto bytes = iconFileBytes();
    if (!bytes) {
        vcl::ShowFailure(bytes.failure());
        return;
    }
    // IconFile holds the bytes for whoever opened the window, once it closes with OK.
    IconFile = std::move(*bytes);
    setModalResult(vcl::mrOk);
}

void TIconSetWindow::SaveIcnsClick() {
    if (busy() || Images.empty()) return;
    if (!SaveDialog1->Execute()) return;
    // The extension is forced, so that for example "name.ico" is written as "name.icns".
    const std::filesystem::path target = std::filesystem::path(SaveDialog1->FileName).replace_extension(".icns");
    if (existsAt(target) &&
        vcl::MessageBox(this, "File\n" + target.string() + "\nhas existed. \nDo you want to overwrite it?",
                        "Overwrite", vcl::MB_YESNO | vcl::MB_ICONQUESTION) != vcl::IDYES)
        return;
    // Shared by the work and done lambdas; the thread writes the status, and done reads it after
    // finished.
    auto result = std::make_shared<gs::Status>();
    // The .icns images are drawn anew at the kIcnsSides sides from the pictures, not taken from
    // Images, which hold only the chosen sizes.
    const std::vector<int> sides(std::begin(gs::kIcnsSides), std::end(gs::kIcnsSides));
    runInBackground(
        QStringLiteral("Writing %1 ...").arg(QString::fromStdString(target.filename().string())),
        [result, target, sides, pictures = Pictures, overrides = Overrides, o = options()] {
            const auto drawn = gs::iconSetPictures(pictures, sides, o, overrides);
            if (!drawn) {
                *result = drawn.failure();
                return;
            }
            const auto bytes = gs::icnsFileOf(*drawn);
            *result = bytes ? gs::writeFileAtomic(target, *bytes) : gs::Status(bytes.failure());
        },
        [this, result, target] {
            if (!*result) {
                say(QString::fromStdString(words::sentence(result->failure())));
                vcl::ShowFailure(result->failure());
                return;
            }
            say(QStringLiteral("Written: %1 (ten images, 16 to 1024 pixels).").arg(QString::fromStdString(target.string())));
        });
}

void TIconSetWindow::SaveFaviconClick() {
    if (busy() || Images.empty()) return;
    if (!FolderDialog1->Execute()) return;
    const std::filesystem::path folder = FolderDialog1->FileName;
    // Any one of the favicon names already in the folder brings a single question for the whole
    // set.
    const bool hasSome = std::any_of(std::begin(kFaviconNames), std::end(kFaviconNames),
                                     [&](const char* n) { return existsAt(folder / n); });
    if (hasSome && vcl::MessageBox(this,
                                   "Folder\n" + folder.string() +
                                       "\nholds favicon files already. \nDo you want to overwrite them?",
                                   "Overwrite", vcl::MB_YESNO | vcl::MB_ICONQUESTION) != vcl::IDYES)
        return;
    // Shared by the work and done lambdas like the status in the .icns save, with the HTML added.
    struct Written {
        gs::Status status;
        std::string html;
    };
    auto result = std::make_shared<Written>();
    runInBackground(
        QStringLiteral("Writing the favicon files ..."),
        [result, folder, pictures = Pictures, overrides = Overrides, o = options()] {
            const auto files = gs::faviconFiles(pictures, o, overrides);
            if (!files) {
                result->status = files.failure();
                return;
            }
            result->status = gs::writeFaviconFiles(*files, folder);
            // The HTML is made from the same files; done shows it only when the write succeeded.
            result->html = gs::faviconHtml(*files);
        },
        [this, result, folder] {
            if (!result->status) {
                say(QString::fromStdString(words::sentence(result->status.failure())));
                vcl::ShowFailure(result->status.failure());
                return;
            }
            // Once shown, the HTML box stays visible and is refilled by each later favicon save.
            HtmlLines->setPlainText(QString::fromStdString(result->html));
            HtmlCaption->show();
            HtmlLines->show();
            say(QStringLiteral("Written into %1. Paste the HTML lines into the head of each page.")
                    .arg(QString::fromStdString(folder.string())));
        });
}

}  // namespace iconset
