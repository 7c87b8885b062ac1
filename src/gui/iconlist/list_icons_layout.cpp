// The icon list's thumbnails, selection, keyboard and drag reordering.
#include <QCoreApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QScrollBar>

#include "core/gdi/icon_image.h"
#include "core/limits.h"
#include "gui/iconlist/list_icons.h"
#include "gui/vcl/image_convert.h"
#include "gui/vcl/keys.h"
#include "gui/vcl/screen_cursor.h"

namespace iconlist {

namespace {

constexpr int kCell = gs::kListCellSize;

void letMessagesRun() { QCoreApplication::processEvents(); }

QFont captionFont(const QFont& base) {
    QFont f = base;
    f.setPixelSize(11);
    return f;
}

// The caption as the canvas writes it: black text on the brush (white), clipped to its box.
gs::Bitmap captionPicture(const QString& text, const QFont& font, int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(QRect(0, 0, width, height), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    p.end();
    return vcl::fromQImage(image, gs::PixelFormat::pf24bit);
}

// Grows the picture to `height` rows; the new rows are white.
void growPicture(gs::Canvas& canvas, int height) {
    gs::Bitmap& bmp = canvas.bitmap();
    const int old = bmp.height();
    bmp.setSize(bmp.width(), height);
    canvas.Brush.Color = gs::clWhite;
    canvas.Brush.Style = gs::BrushStyle::bsSolid;
    canvas.FillRect({0, old, bmp.width(), height});
}

// Runs once at a time: a relayout asked for while one runs (from the messages it lets
// run) is done again when that one ends.
class BusyGuard {
public:
    explicit BusyGuard(bool& flag) : flag_(flag) { flag_ = true; }
    ~BusyGuard() { flag_ = false; }
    BusyGuard(const BusyGuard&) = delete;
    BusyGuard& operator=(const BusyGuard&) = delete;

private:
    bool& flag_;
};

}  // namespace

void TListIcons::BitBtn6Click() {
    if (relayoutBusy_) {
        relayoutAgain_ = true;
        return;
    }
    BusyGuard busy(relayoutBusy_);
    do {
        relayoutAgain_ = false;
        ScrollBox1->horizontalScrollBar()->setValue(0);
        ScrollBox1->verticalScrollBar()->setValue(0);
        SelFrame = gs::kNoSelectionFrame;

        // The client area measured without scroll bars: the picture leaves 24 pixels
        // for them, so showing one never makes the other necessary.
        const QRect client = ScrollBox1->contentsRect();
        ColCount = gs::listColumnCount(client.width());
        const int width = gs::listPictureWidth(client.width(), ColCount);
        const int height = std::max(0, client.height() - gs::kListMargin);
        gs::Bitmap& picture = Image1->Bitmap();
        picture = gs::Bitmap(width, height, gs::PixelFormat::pf24bit);
        picture.fill(gs::clWhite);
        Image1->resize(width, height);

        ProgressBar1->setMinimum(0);
        ProgressBar1->setMaximum(std::max<int>(1, static_cast<int>(IconFiles.size())));
        gs::Canvas& canvas = Image1->Canvas();
        for (int i = 0; i < static_cast<int>(std::min(IconFiles.size(), InfoLines.size())); ++i) {
            drawCell(canvas, i);
            ProgressBar1->setValue(i);
            letMessagesRun();
        }
        Image1->Repaint();
    } while (relayoutAgain_);
}

void TListIcons::drawCell(gs::Canvas& canvas, int i) {
    const auto icon = gs::loadIconFile(IconFiles[static_cast<size_t>(i)]);
    if (!icon) return;  // the cell stays white
    const gs::CellOrigin cell = gs::listCellOrigin(i, ColCount);
    if (cell.y + kCell > gs::limits::kMaxPictureSide) return;  // beyond the tallest picture we make
    if (Image1->height() < cell.y + kCell) {
        growPicture(canvas, cell.y + kCell);
        Image1->resize(Image1->width(), cell.y + kCell);
    }

    const std::string& line = InfoLines[static_cast<size_t>(i)];
    canvas.Pen = gs::Pen{};
    canvas.Pen.Color = gs::listFrameColor(line);
    canvas.Brush = gs::Brush{};
    canvas.Rectangle(cell.x, cell.y, cell.x + kCell - 1, cell.y + kCell - 1);

    const QString text = QString::fromStdString(line);
    const QFont font = captionFont(this->font());
    const QFontMetrics metrics(font);
    const gs::TRect box = gs::listCaptionBox(cell.x, cell.y, metrics.horizontalAdvance(text), metrics.height());

    const gs::TRect thumb = gs::listThumbnailRect(cell.x, cell.y, icon->width, icon->height);
    gs::drawIconEx(canvas.bitmap(), thumb.Left, thumb.Top, *icon, thumb.width(), thumb.height());

    if (box.width() > 0 && box.height() > 0) canvas.Draw(box.Left, box.Top, captionPicture(text, font, box.width(), box.height()));
}

void TListIcons::Image1MouseDown(vcl::TMouseButton, vcl::TShiftState, int X, int Y) {
    const int count = static_cast<int>(IconFiles.size());
    const int k = gs::listCellIndexAt(X, Y, ColCount);
    SelIndex = gs::listSelectAt(k, count);
    if (k >= 0 && k < count) vcl::setScreenCursor(vcl::TCursor::crDrag);
    if (count == 0 || SelIndex >= static_cast<int>(InfoLines.size())) return;

    StatusBar1->showMessage(
        QString::fromStdString(gs::listStatusText(SelIndex, count, InfoLines[static_cast<size_t>(SelIndex)])));

    // The frame is drawn inverting, so drawing the old one again erases it.
    if (Image1->hasPicture()) {
        gs::Canvas& canvas = Image1->Canvas();
        canvas.Pen.Mode = gs::PenMode::pmNot;
        canvas.Pen.Width = 3;
        canvas.Brush.Style = gs::BrushStyle::bsClear;
        if (SelFrame.Left < SelFrame.Right)
            canvas.Rectangle(SelFrame.Left, SelFrame.Top, SelFrame.Right, SelFrame.Bottom);
        const gs::CellOrigin cell = gs::listCellOrigin(SelIndex, ColCount);
        SelFrame = gs::listSelectionFrame(cell.x, cell.y);
        canvas.Rectangle(SelFrame.Left, SelFrame.Top, SelFrame.Right, SelFrame.Bottom);
        canvas.Brush.Style = gs::BrushStyle::bsSolid;
        canvas.Pen.Mode = gs::PenMode::pmCopy;
        canvas.Pen.Width = 1;
    }

    Edit1->setFocus();  // a hidden window takes no focus; that is no fault
    letMessagesRun();
}

void TListIcons::Edit1KeyDown(uint16_t& Key, vcl::TShiftState Shift) {
    if (Key == vcl::VK_F5) BitBtn6Click();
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
