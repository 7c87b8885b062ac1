/*
 * Shows each size's image at 1:1 over three grounds in a row of tiles, with a caption, three
 * buttons and an origin label above them. TSizeRow builds that line and a grid holding three
 * TSizeTile, passes one image to all three, and re-grids the tiles whenever fitTilesTo finds a
 * different count per line. Each tile keeps its image already laid over its ground in shown_, and
 * paints it at the screen's pixel ratio so one image pixel covers one device pixel. A local file
 * dropped on a row is handed to OnDropPicture.
 */
#include "gui/iconset/size_rows.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMimeData>
#include <QPainter>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "gui/editor/editor_artwork.h"

namespace iconset {

namespace {

// The width of the words beside the tiles.
constexpr int kOriginWidth = 220;

const QColor kLight(255, 255, 255);
const QColor kDark(40, 40, 40);
const QColor kCheckLight(255, 255, 255);
const QColor kCheckDark(204, 204, 204);

}  // namespace

// The ground is RGB32 with no alpha; a tile's image is later blended on top of it.
QImage groundImage(int side, Ground ground) {
    QImage img(side, side, QImage::Format_RGB32);
    switch (ground) {
    case Ground::Light: img.fill(kLight); break;
    case Ground::Dark: img.fill(kDark); break;
    case Ground::Checkered:
        // Squares small enough that a 16-pixel image shows several.
        img = editor::checkerboard(side, side < 32 ? 4 : 8, kCheckLight, kCheckDark, false);
        break;
    }
    return img;
}

// A tile starts with the bare ground, so before any image arrives it still paints its background.
TSizeTile::TSizeTile(QWidget* parent, int side, Ground ground) : QWidget(parent), side_(side), ground_(ground) {
    shown_ = groundImage(side_, ground_);
    fitSize();
}

void TSizeTile::setImage(const QImage& rgba) {
    // The ground is redrawn first, so the transparent pixels of a new image never show the
    // previous one. An image of another size is scaled into the side x side square.
    shown_ = groundImage(side_, ground_);
    if (!rgba.isNull()) {
        QPainter p(&shown_);
        p.drawImage(QRect(0, 0, side_, side_), rgba);
    }
    update();
}

// The tile holds the image pixel for pixel on the screen, with a one-pixel frame.
void TSizeTile::fitSize() {
    // For example, side 32 at ratio 1.5 gives ceil(21.33) = 22 logical pixels, plus 2 for the
    // frame. The guard keeps a ratio of 0 from dividing.
    const double ratio = devicePixelRatioF() > 0 ? devicePixelRatioF() : 1.0;
    const int logical = static_cast<int>(std::ceil(side_ / ratio));
    setFixedSize(logical + 2, logical + 2);
}

void TSizeTile::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    // Moving to another screen can change the pixel ratio, so the tile's logical size is worked
    // out again.
    if (e->type() == QEvent::ScreenChangeInternal) fitSize();
}

void TSizeTile::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(palette().color(QPalette::Mid));
    // The rect is shrunk by one pixel on the right and bottom so the frame's lower and right edges
    // stay inside the widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    QImage img = shown_;
    // With the ratio set, the painter draws side device pixels inside the one-pixel frame.
    img.setDevicePixelRatio(devicePixelRatioF());
    p.drawImage(QPointF(1, 1), img);
}

TSizeRow::TSizeRow(QWidget* parent, int size) : QFrame(parent), size_(size) {
    setObjectName(QStringLiteral("Size%1").arg(size));
    setFrameStyle(QFrame::StyledPanel | QFrame::Plain);
    setAcceptDrops(true);

    // A line of words and buttons on the left, where they stay in sight however wide
    // the tiles of the large sizes are; the tiles under it.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(6, 4, 6, 6);
    auto* line = new QHBoxLayout;
    Caption = new QLabel(QStringLiteral("%1 x %1").arg(size), this);
    QFont bold = Caption->font();
    bold.setBold(true);
    Caption->setFont(bold);
    // The width of the widest caption keeps the buttons of every row lined up.
    Caption->setMinimumWidth(Caption->fontMetrics().horizontalAdvance(QStringLiteral("256 x 256")) + 8);
    line->addWidget(Caption);
    ChoosePicture = new QPushButton(QStringLiteral("Picture..."), this);
    ChoosePicture->setToolTip(QStringLiteral("Make this size from a picture of its own (or drop one on the row)"));
    EditImage = new QPushButton(QStringLiteral("Edit..."), this);
    EditImage->setToolTip(QStringLiteral("Open this size in the editor wizard"));
    Restore = new QPushButton(QStringLiteral("Restore"), this);
    Restore->setToolTip(QStringLiteral("Make this size from the set's pictures again"));
    for (QPushButton* b : {ChoosePicture, EditImage, Restore}) {
        // None of the three becomes a default button that Enter would press.
        b->setAutoDefault(false);
        line->addWidget(b);
    }
    Origin = new QLabel(this);
    // This fixed width is the room that setOrigin elides its text to.
    Origin->setFixedWidth(kOriginWidth);
    line->addSpacing(6);
    line->addWidget(Origin);
    line->addStretch(1);
    column->addLayout(line);

    tiles_ = new QGridLayout;
    tiles_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    const Ground grounds[3] = {Ground::Light, Ground::Dark, Ground::Checkered};
    for (int i = 0; i < 3; ++i) Tiles[i] = new TSizeTile(this, size, grounds[i]);
    // tilesPerLine_ starts at 0, so this first call always places the tiles.
    placeTiles(3);
    column->addLayout(tiles_);
    // An empty origin hides the label and disables Restore.
    setOrigin({});
}

int TSizeRow::tilesPerLine() const { return tilesPerLine_; }

void TSizeRow::fitTilesTo(int width) {
    const QMargins m = layout()->contentsMargins();
    const int spacing = std::max(0, tiles_->horizontalSpacing());
    const int room = width - m.left() - m.right() - 2 * frameWidth();
    // n tiles need n-1 gaps, so one spacing is added to the room. For example, width 600, margins
    // 6+6 and frame 1 give room 586; with spacing 6 and 258-wide tiles, 592 / 264 = 2 per line.
    // The clamp keeps at least one.
    placeTiles(std::clamp((room + spacing) / (Tiles[0]->width() + spacing), 1, 3));
}

void TSizeRow::placeTiles(int perLine) {
    // Returning early avoids re-gridding on every resize when the count is unchanged.
    if (perLine == tilesPerLine_) return;
    tilesPerLine_ = perLine;
    for (TSizeTile* t : Tiles) tiles_->removeWidget(t);
    // With perLine 2, tiles 0 and 1 fill row 0 and tile 2 goes to row 1, column 0.
    for (int i = 0; i < 3; ++i) tiles_->addWidget(Tiles[i], i / perLine, i % perLine);
}

void TSizeRow::setImage(const QImage& rgba) {
    for (TSizeTile* t : Tiles) t->setImage(rgba);
}

void TSizeRow::setOrigin(const QString& what, const QString& name) {
    const QString whole = name.isEmpty() ? what : what + QLatin1Char(' ') + name;
    Origin->setText(Origin->fontMetrics().elidedText(whole, Qt::ElideMiddle, kOriginWidth - 4));
    Origin->setToolTip(whole);
    Origin->setVisible(!what.isEmpty());
    Restore->setEnabled(!what.isEmpty());
}

void TSizeRow::dragEnterEvent(QDragEnterEvent* e) {
    // Any URLs are accepted here; dropEvent decides whether one is a local file.
    if (e->mimeData()->hasUrls()) e->acceptProposedAction();
}

void TSizeRow::dropEvent(QDropEvent* e) {
    // Only the first local file is used. Later files and non-local URLs are ignored.
    for (const QUrl& url : e->mimeData()->urls()) {
        if (!url.isLocalFile()) continue;
        e->acceptProposedAction();
        if (OnDropPicture) OnDropPicture(url.toLocalFile().toStdString());
        return;
    }
}

}  // namespace iconset
