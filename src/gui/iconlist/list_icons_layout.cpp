// The icon list's thumbnails, selection, keyboard and drag reordering.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>

#include <algorithm>
#include <unordered_set>

#include "gui/iconlist/list_icons.h"
#include "gui/vcl/image_convert.h"
#include "gui/vcl/keys.h"
#include "gui/vcl/screen_cursor.h"
#include "words/finding_text.h"

namespace iconlist {

namespace {

constexpr int kCell = gs::kListCellSize;

void letMessagesRun() { QCoreApplication::processEvents(); }

}  // namespace

QFont captionFont(const QFont& base, const QString& text) {
    // 11 pixels, smaller for a caption that would be cut at the cell's widest
    // ("A 999# 256x256x32bits"), down to what is still read with ease.
    constexpr int kSize = 11, kSmallest = 8;
    QFont f = base;
    f.setPixelSize(kSize);
    while (f.pixelSize() > kSmallest && QFontMetrics(f).horizontalAdvance(text) > gs::kListCaptionMax)
        f.setPixelSize(f.pixelSize() - 1);
    return f;
}

namespace {

// The caption as the canvas writes it: black text on the brush (white), clipped to its
// box, which is as wide as the text (at most 126 pixels) and as high as the font.
gs::Bitmap captionPicture(const QString& text, const QFont& font) {
    const QFontMetrics metrics(font);
    const gs::TRect box = gs::listCaptionBox(0, 0, metrics.horizontalAdvance(text), metrics.height());
    if (box.width() <= 0 || box.height() <= 0) return {};
    QImage image(box.width(), box.height(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(QRect(0, 0, box.width(), box.height()), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    p.end();
    return vcl::fromQImage(image, gs::PixelFormat::pf24bit);
}

QRect toQRect(const gs::TRect& r) { return QRect(r.Left, r.Top, r.width(), r.height()); }

}  // namespace

gs::SplitWritten TListIcons::thumbnailSource() {
    return [this](const std::string& path, std::span<const uint8_t> bytes) { thumbnails_.offer(path, bytes); };
}

void TListIcons::BitBtn6Click() {
    thumbnailTimer_->stop();
    const int count = static_cast<int>(std::min(IconFiles.size(), InfoLines.size()));
    // Thumbnails stay while their files stay listed.
    thumbnails_.keepOnly(IconFiles);
    const std::unordered_set<std::string> lines(InfoLines.begin(), InfoLines.end());
    std::erase_if(captions_, [&lines](const auto& c) { return !lines.count(c.first); });

    ScrollBox1->horizontalScrollBar()->setValue(0);
    ScrollBox1->verticalScrollBar()->setValue(0);
    SelFrame = gs::kNoSelectionFrame;

    // The client width is the scroll box's inside less the scroll bars this picture
    // makes it show; the 24 pixels the picture leaves keep one bar from bringing the other.
    const QSize inside = ScrollBox1->maximumViewportSize();
    const int bar = ScrollBox1->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, ScrollBox1);
    const gs::ListLayout layout = gs::listLayout(inside.width(), inside.height(), bar, count);
    ColCount = layout.colCount;
    Image1->resize(layout.width, layout.height);

    ProgressBar1->setRange(0, std::max(1, count));
    built_ = 0;
    if (isVisible()) {
        // What the view shows first is made now; the rest while the program is idle.
        for (const int p : gs::listPositionsIn({0, 0, layout.clientWidth, layout.clientHeight}, ColCount, count)) {
            thumbnails_.get(IconFiles[static_cast<size_t>(p)]);
            captionOf(InfoLines[static_cast<size_t>(p)]);
        }
        makeThumbnails(0);
    }
    showProgress();
    Image1->update();
}

void TListIcons::makeThumbnails(int budgetMs) {
    const int count = static_cast<int>(std::min(IconFiles.size(), InfoLines.size()));
    QElapsedTimer clock;
    clock.start();
    for (; built_ < count; ++built_) {
        const auto i = static_cast<size_t>(built_);
        if (!thumbnails_.has(IconFiles[i])) {
            if (clock.elapsed() >= budgetMs) break;
            thumbnails_.get(IconFiles[i]);
        }
        captionOf(InfoLines[i]);
    }
    showProgress();
    if (built_ < count && isVisible()) {
        thumbnailTimer_->start();
    } else {
        thumbnailTimer_->stop();
    }
}

void TListIcons::showProgress() {
    // The thumbnails made so far; an empty list has nothing to wait for.
    ProgressBar1->setValue(IconFiles.empty() ? ProgressBar1->maximum() : built_);
}

const gs::Bitmap& TListIcons::captionOf(const std::string& line) {
    if (const auto it = captions_.find(line); it != captions_.end()) return it->second;
    const QString text = QString::fromStdString(line);
    return captions_.emplace(line, captionPicture(text, captionFont(font(), text))).first->second;
}

gs::Bitmap TListIcons::drawArea(const gs::TRect& area) {
    const int count = static_cast<int>(std::min(IconFiles.size(), InfoLines.size()));
    gs::Bitmap picture;
    gs::drawListArea(
        picture, area, ColCount, count,
        [this](int i) {
            const auto k = static_cast<size_t>(i);
            const std::string& line = InfoLines[k];
            const std::string& file = IconFiles[k];
            return gs::ListCellPicture{gs::listFrameColor(line), &thumbnails_.get(file), &captionOf(line),
                                       gs::listFindingMark(thumbnails_.findings(file))};
        },
        SelFrame);
    return picture;
}

const std::vector<gs::Finding>& TListIcons::findingsOf(int position) {
    static const std::vector<gs::Finding> none;
    if (position < 0 || position >= static_cast<int>(IconFiles.size())) return none;
    return thumbnails_.findings(IconFiles[static_cast<size_t>(position)]);
}

void TListIcons::paintPicture(QPainter& p, const QRect& area) {
    const gs::Bitmap picture = drawArea({area.left(), area.top(), area.right() + 1, area.bottom() + 1});
    p.drawImage(area.topLeft(), vcl::toQImage(picture));
}

void TListIcons::repaintFrame(const gs::TRect& frame) {
    if (frame == gs::kNoSelectionFrame) return;
    // The pen is 3 pixels wide, centred on the outline.
    Image1->update(toQRect(frame).adjusted(-2, -2, 2, 2));
}

void TListIcons::Image1MouseDown(vcl::TMouseButton, vcl::TShiftState, int X, int Y) {
    const int count = static_cast<int>(IconFiles.size());
    const int k = gs::listCellIndexAt(X, Y, ColCount);
    SelIndex = gs::listSelectAt(k, count);
    if (k >= 0 && k < count) vcl::setScreenCursor(vcl::TCursor::crDrag);
    if (count == 0) FindingLine->setFullText({});  // the last image went, and its findings with it
    if (count == 0 || SelIndex >= static_cast<int>(InfoLines.size())) return;

    // A list that left images of its files out says how many they hold.
    StatusBar1->showMessage(QString::fromStdString(gs::listStatusText(
        SelIndex, count, InfoLines[static_cast<size_t>(SelIndex)], leftOut_ > 0 ? sourceImages_ : 0)));

    FindingLine->setFullText(QString::fromStdString(words::findingsLine(findingsOf(SelIndex))));

    // The frame is drawn inverted over the thumbnails; moving it repaints both places.
    repaintFrame(SelFrame);
    const gs::CellOrigin cell = gs::listCellOrigin(SelIndex, ColCount);
    SelFrame = gs::listSelectionFrame(cell.x, cell.y);
    repaintFrame(SelFrame);

    Edit1->setFocus();  // a hidden window takes no focus; that is no fault
    letMessagesRun();
}

void TListIcons::Edit1KeyDown(uint16_t& Key, vcl::TShiftState Shift) {
    if (Key == vcl::VK_F5) BitBtn6Click();
    if (Key == vcl::VK_DELETE) DeleteSelectedIconExecute();  // as "Delete selected icon"
    const int count = static_cast<int>(IconFiles.size());
    SelIndex = gs::listSelectAfterKey(SelIndex, Key, count);
    const gs::CellOrigin cell = gs::listCellOrigin(SelIndex, ColCount);
    Image1MouseDown(vcl::TMouseButton::mbLeft, Shift, cell.x, cell.y);
    ScrollBox1->verticalScrollBar()->setValue(cell.row * kCell);
    ScrollBox1->horizontalScrollBar()->setValue(cell.column * kCell);
    vcl::setScreenCursor(vcl::TCursor::crDefault);
}

void TListIcons::Image1MouseUp(vcl::TMouseButton, vcl::TShiftState, int X, int Y) {
    if (vcl::screenCursor() != vcl::TCursor::crDrag) return;
    const int count = static_cast<int>(IconFiles.size());
    int target = gs::listCellIndexAt(X, Y, ColCount);
    if (target < 0 || target >= count) target = count - 1;
    if (SelIndex >= 0 && target != SelIndex && gs::listMoveEntry(IconFiles, InfoLines, SelIndex, target)) {
        SelIndex = target;
        refresh();
        Modified = true;
    }
    vcl::setScreenCursor(vcl::TCursor::crDefault);
}

void TListIcons::Image1DblClick() {
    if (SelIndex >= 0) setModalResult(vcl::mrOk);
}

}  // namespace iconlist
