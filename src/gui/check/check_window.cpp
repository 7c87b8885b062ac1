// The Check window: its controls, the findings page and the fixed copy.
#include "gui/check/check_window.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>

#include "core/file_io.h"
#include "core/iconfile/icon_list_ops.h"
#include "gui/vcl/application.h"
#include "gui/vcl/image_convert.h"
#include "gui/vcl/message_box.h"
#include "words/finding_text.h"

namespace check {

namespace {

constexpr int kFindingPicture = 32;  // the side of an image's picture in the findings

// Picks the word by count: counted(1, "error", "errors") gives "1 error", counted(0, ...) gives "0
// errors".
std::string counted(size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

QString q(const std::string& text) { return QString::fromStdString(text); }

// A dangling symbolic link still counts as existing; an error reading the status leaves it
// unknown, which counts as absent.
bool fileExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

}  // namespace

TCheckIcon::TCheckIcon(QWidget* owner, std::string subject, std::string fixedName, std::vector<uint8_t> bytes,
                       std::vector<std::string> labels)
    : vcl::TForm(owner), subject_(std::move(subject)), bytes_(std::move(bytes)), labels_(std::move(labels)) {
    setObjectName(QStringLiteral("CheckIcon"));
    setWindowTitle(QStringLiteral("Check"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    CloseOnEscape = true;
    // The report must exist before the controls are made: the summary, the save dialog's filter
    // and the findings all read it through Set().
    report_ = gs::checkIconFileBytes(bytes_);
    createControls();
    SaveDialog1 = new vcl::TSaveDialog(this);
    SaveDialog1->Filter = Set().cursor ? "Cursor|*.cur" : "Icon|*.ico";
    SaveDialog1->DefaultExt = Set().cursor ? ".cur" : ".ico";
    SaveDialog1->FileName = fixedName;
    fillFindings();
    fillSizes();
    // As wide as the findings' columns and the table (as far as the screen allows),
    // high enough for several rows of large pictures.
    const QFontMetrics fm = fontMetrics();
    // Measured only after fillFindings and fillSizes, since the column widths come from their
    // contents.
    const int columns = std::max(FindingList->header()->length(), SizeTable->horizontalHeader()->length());
    // Room beside the columns: both layout margins, both list frames, a vertical scroll bar and a
    // little slack.
    const int side = 2 * layout()->contentsMargins().left() + 2 * FindingList->frameWidth() +
                     style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 8;
    // Without a screen, a 1280x1024 one is assumed.
    const QRect screenRoom = screen() ? screen()->availableGeometry() : QRect(0, 0, 1280, 1024);
    // Width lies between 720 and 90% of the screen; height is 34 lines but at least 560, capped at
    // 90% of the screen and never under 400. With 16-pixel lines on a 1080-high screen: max(544,
    // 560) = 560, which is under 972, so 560.
    resize(std::clamp(columns + side, 720, std::max(720, screenRoom.width() * 9 / 10)),
           std::min(std::max(34 * fm.lineSpacing(), 560), std::max(400, screenRoom.height() * 9 / 10)));
    centerOnScreen();
}

// A given label wins; past the labels comes the set's own description, and past the set's images
// just "#" and the position.
std::string TCheckIcon::imageLabel(size_t position) const {
    if (position < labels_.size()) {
        std::string label = labels_[position];
        // Leading spaces are dropped: "  3# 32x32" becomes "3# 32x32"; a label of spaces only
        // becomes empty.
        label.erase(0, label.find_first_not_of(' '));
        return label;
    }
    const auto& images = Set().images;
    if (position >= images.size()) return "#" + std::to_string(position);
    const gs::CheckedImage& image = images[position];
    return std::to_string(position) + "# " + std::to_string(image.width()) + "x" + std::to_string(image.height()) +
           "x" + std::to_string(image.bitCount()) + "bits";
}

void TCheckIcon::createControls() {
    auto* layout = new QVBoxLayout(this);
    Summary = new QLabel(this);
    Summary->setObjectName(QStringLiteral("Summary"));
    Summary->setWordWrap(true);
    const gs::CheckedSet& set = Set();
    // The counts come from the report, the image count from its first set.
    Summary->setText(q(subject_ + ": " + counted(set.images.size(), "image", "images") + "; " +
                       counted(report_.count(gs::Severity::Error), "error", "errors") + ", " +
                       counted(report_.count(gs::Severity::Warning), "warning", "warnings") + ", " +
                       counted(report_.count(gs::Severity::Note), "note", "notes") + "."));
    layout->addWidget(Summary);

    Pages = new QTabWidget(this);
    FindingList = new QTreeWidget;
    FindingList->setObjectName(QStringLiteral("FindingList"));
    FindingList->setHeaderLabels({QStringLiteral("Image"), QStringLiteral("Severity"), QStringLiteral("Code"),
                                  QStringLiteral("Finding")});
    FindingList->setRootIsDecorated(false);
    FindingList->setUniformRowHeights(true);
    // Decorations in the image column are drawn at the same side as the cached pictures.
    FindingList->setIconSize(QSize(kFindingPicture, kFindingPicture));
    FindingList->setWordWrap(false);
    FindingList->setTextElideMode(Qt::ElideRight);
    Pages->addTab(FindingList, QStringLiteral("Findings"));
    SizeTable = new QTableWidget;
    SizeTable->setObjectName(QStringLiteral("SizeTable"));
    SizeTable->setColumnCount(3);
    SizeTable->setHorizontalHeaderLabels({QStringLiteral("Size"), QStringLiteral("Windows shows"),
                                          QStringLiteral("Wine shows")});
    SizeTable->verticalHeader()->hide();
    SizeTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SizeTable->setSelectionMode(QAbstractItemView::NoSelection);
    SizeTable->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    Pages->addTab(SizeTable, QStringLiteral("Windows sizes"));
    layout->addWidget(Pages, 1);

    auto* fix = new QGroupBox(QStringLiteral("Fixed copy"), this);
    auto* fixRow = new QHBoxLayout(fix);
    Png256Box = new QCheckBox(QStringLiteral("Store 256-pixel bitmaps as PNG"), fix);
    auto* addLabel = new QLabel(QStringLiteral("Add missing sizes:"), fix);
    AddSizesBox = new QComboBox(fix);
    AddSizesBox->addItems({QStringLiteral("none"), QStringLiteral("Windows' minimum (16, 24, 32, 48, 256)"),
                           QStringLiteral("all 14 sizes Windows asks for")});
    AddSizesBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    addLabel->setBuddy(AddSizesBox);
    SaveButton = new QPushButton(QStringLiteral("Save Fixed Copy..."), fix);
    // Neither button becomes the default, so Enter in the window presses neither.
    SaveButton->setAutoDefault(false);
    fixRow->addWidget(Png256Box);
    fixRow->addSpacing(12);
    fixRow->addWidget(addLabel);
    fixRow->addWidget(AddSizesBox);
    fixRow->addStretch(1);
    fixRow->addWidget(SaveButton);
    layout->addWidget(fix);

    auto* bottom = new QHBoxLayout;
    StatusLine = new vcl::TStatusText(this);
    StatusLine->setObjectName(QStringLiteral("StatusLine"));
    StatusLine->setFrameStyle(QFrame::NoFrame);
    // The status line is fixed at one line of text so a long message does not resize the window.
    StatusLine->setFixedHeight(StatusLine->heightForLines(1));
    CloseButton = new QPushButton(QStringLiteral("Close"), this);
    CloseButton->setAutoDefault(false);
    bottom->addWidget(StatusLine, 1);
    bottom->addWidget(CloseButton);
    layout->addLayout(bottom);

    // The save runs through vcl::guarded; closing needs no guard.
    connect(SaveButton, &QPushButton::clicked, this, [this] { vcl::guarded([this] { SaveButtonClick(); }); });
    connect(CloseButton, &QPushButton::clicked, this, [this] { close(); });
}

// Pictures are cached by image and side, so an image named by several findings or size rows is
// drawn once at each side.
QPixmap TCheckIcon::picture(size_t position, int side) {
    const auto key = std::make_pair(position, side);
    if (const auto it = pictures_.find(key); it != pictures_.end()) return it->second;
    // Drawn on white; a drawing that comes out empty is cached as a null pixmap, which callers
    // leave out.
    const gs::Bitmap drawn = gs::drawnIconImage(bytes_, position, side, side, gs::clWhite);
    QPixmap pixmap = drawn.empty() ? QPixmap() : QPixmap::fromImage(vcl::toQImage(drawn));
    return pictures_.emplace(key, pixmap).first->second;
}

void TCheckIcon::fillFindings() {
    const gs::CheckedSet& set = Set();
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(set.findings.size()));
    for (const gs::Finding& f : set.findings) {
        auto* item = new QTreeWidgetItem;
        if (f.image) {
            item->setText(0, q(imageLabel(*f.image)));
            // The image's position is stored in the row so showImage can find it; rows about all
            // images carry none.
            item->setData(0, Qt::UserRole, static_cast<qulonglong>(*f.image));
            if (const QPixmap p = picture(*f.image, kFindingPicture); !p.isNull()) item->setIcon(0, QIcon(p));
        } else {
            item->setText(0, QStringLiteral("all images"));
        }
        item->setText(1, QString::fromLatin1(words::severityWord(f.severity)));
        item->setText(2, QString::fromLatin1(gs::checkCode(f.check)));
        const QString sentence = q(words::findingSentence(f));
        item->setText(3, sentence);
        item->setToolTip(3, sentence);
        items.push_back(item);
    }
    // All rows are added in one call rather than one by one.
    FindingList->addTopLevelItems(items);
    // An empty list gets one placeholder row, which carries no image and so is never matched by
    // showImage.
    if (items.isEmpty()) {
        auto* none = new QTreeWidgetItem;
        none->setText(3, QStringLiteral("Nothing found: every check passes."));
        FindingList->addTopLevelItem(none);
    }
    // Each column as wide as its texts; a long sentence scrolls sideways (and is its
    // cell's hint).
    for (int c = 0; c < 4; ++c) FindingList->resizeColumnToContents(c);
}

// Scans rows in list order and takes the first whose stored position matches; with no match
// nothing changes, not even the page.
void TCheckIcon::showImage(size_t position) {
    for (int i = 0; i < FindingList->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = FindingList->topLevelItem(i);
        const QVariant image = item->data(0, Qt::UserRole);
        if (image.isValid() && image.toULongLong() == position) {
            Pages->setCurrentWidget(FindingList);
            FindingList->setCurrentItem(item);
            FindingList->scrollToItem(item, QAbstractItemView::PositionAtTop);
            return;
        }
    }
}

gs::FixOptions TCheckIcon::fixOptions() const {
    gs::FixOptions options;
    options.png256 = Png256Box->isChecked();
    // Index 0, "none", leaves addSizes empty.
    if (AddSizesBox->currentIndex() == 1) options.addSizes.assign(std::begin(gs::kWindowsMinimumSizes), std::end(gs::kWindowsMinimumSizes));
    if (AddSizesBox->currentIndex() == 2) options.addSizes.assign(std::begin(gs::kWindowsAllSizes), std::end(gs::kWindowsAllSizes));
    return options;
}

void TCheckIcon::SaveButtonClick() {
    SaveDialog1->Title = "Save fixed copy as:";
    if (!SaveDialog1->Execute()) return;
    // The chosen name is given the set's extension, ".cur" for a cursor and ".ico" otherwise, so
    // the overwrite check looks at the file actually written.
    const std::string target = gs::changeFileExt(SaveDialog1->FileName, Set().cursor ? ".cur" : ".ico");
    // Asked only when the target exists; any answer but Yes ends the save with nothing written.
    if (fileExists(target) &&
        vcl::MessageBox(this, "File\n" + target + "\nhas been existed. \nDo you want to overwrite it?", "Save File",
                        vcl::MB_YESNO | vcl::MB_ICONQUESTION) != vcl::IDYES)
        return;
    // The whole copy is made in memory first and then written at once: a failure at
    // any step leaves the target as it was.
    const auto fixed = gs::fixIconFileBytes(bytes_, fixOptions());
    if (!fixed) {
        // The fix's failure keeps its own fault and format but is reported against the target
        // path.
        vcl::ShowFailure(fixed.failure().as(fixed.failure().fault, fixed.failure().format, target));
        return;
    }
    if (const auto written = gs::writeFileAtomic(target, fixed->bytes); !written) {
        // Any write failure is reported as CannotWrite on an icon file, whatever its cause.
        vcl::ShowFailure(written.failure().as(gs::Fault::CannotWrite, gs::Format::IconFile, target));
        return;
    }
    const std::string name = std::filesystem::path(target).filename().string();
    // changed() chooses the message; the count is how many findings the fix mended.
    StatusLine->setFullText(
        fixed->changed() ? q("Saved " + name + " with " + counted(fixed->mended.size(), "finding", "findings") + " mended.")
                         : q("Saved " + name + ": nothing to mend, the bytes are unchanged."));
}

}  // namespace check
