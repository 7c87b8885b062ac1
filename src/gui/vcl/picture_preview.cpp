/*
 * Gives a quick preview of a picture file: previewPicture rejects files that are empty, not
 * regular or too large, then chooses a reader by suffix. Icon and cursor files go through the
 * program's own icon decoder; other files go through Qt's readers, which are checked against the
 * pixel bounds from their header. Every result is scaled down to the box at the end.
 * PicturePreview stacks a size label above a fixed, framed picture label, and showFile fills both
 * from previewPicture or clears both.
 */
#include "gui/vcl/picture_preview.h"

#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

#include <cstdint>
#include <optional>

#include "core/gdi/icon_image.h"
#include "core/iconfile/icon_decode.h"
#include "core/limits.h"
#include "core/iconfile/import_export.h"
#include "gui/vcl/image_convert.h"

namespace vcl {

namespace {

// A size that already fits is returned unchanged; a larger one is scaled down keeping its aspect
// ratio, but never below 1x1. For example, 400x100 in a 160x160 box gives 160x40, and 1000x1 gives
// 160x0, which becomes 160x1.
QSize fitted(QSize size, QSize box) {
    if (size.width() <= box.width() && size.height() <= box.height()) return size;
    return size.scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

// Icon and cursor files through the program's own reader, with their masks.
QImage iconPicture(const QString& path) {
    const std::optional<gs::IconHandle> icon = gs::loadIconFile(path.toStdString());
    if (!icon || !icon->valid()) return {};
    return toQImage(gs::iconToRgba(*icon, icon->bitCount), true);
}

// Other pictures through Qt's readers, sized from their header before anything is
// decoded. Only JPEG is decoded already scaled down; the others are decoded whole and
// so are bounded more tightly.
QImage otherPicture(const QString& path, QSize box, QSize& size) {
    QImageReader reader(path);
    size = reader.size();
    if (!size.isValid() || size.isEmpty()) return {};
    const uint64_t pixels = uint64_t(size.width()) * uint64_t(size.height());
    if (reader.format() == "jpeg") {
        // A JPEG is bounded by the core's picture limit rather than kPreviewMaxPixels, because
        // setScaledSize makes the reader decode it directly at the fitted size.
        if (pixels > gs::limits::kMaxPicturePixels) return {};
        reader.setScaledSize(fitted(size, box));
    } else if (pixels > uint64_t(kPreviewMaxPixels)) {
        return {};
    }
    return reader.read();
}

}  // namespace

QImage previewPicture(const QString& path, QSize box, QSize* fullSize) {
    const QFileInfo file(path);
    // Rejects the file before anything is read, using only its file-system size.
    if (!file.isFile() || file.size() <= 0 || file.size() > kPreviewMaxFileBytes) return {};
    const QString suffix = file.suffix().toLower();
    QImage image;
    QSize size;
    if (suffix == QLatin1String("ico") || suffix == QLatin1String("cur")) {
        image = iconPicture(path);
        // Icons are not sized from a header, so their full size is the size of the decoded image.
        size = image.size();
    } else {
        image = otherPicture(path, box, size);
    }
    if (image.isNull()) return {};
    // fullSize is written only on success; on failure the caller's value stays untouched.
    if (fullSize) *fullSize = size;
    const QSize target = fitted(image.size(), box);
    // Icon and non-JPEG pictures arrive at full size and are shrunk here; an image that already
    // matches the target is left alone.
    if (target != image.size()) image = image.scaled(target, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

PicturePreview::PicturePreview(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PicturePreview"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 0, 0, 0);
    SizeLabel = new QLabel(this);
    SizeLabel->setAlignment(Qt::AlignCenter);
    Picture = new QLabel(this);
    Picture->setAlignment(Qt::AlignCenter);
    // The four extra pixels around the largest preview leave room for the sunken frame.
    Picture->setFixedSize(kPreviewSide + 4, kPreviewSide + 4);
    Picture->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    layout->addWidget(SizeLabel);
    layout->addWidget(Picture);
    layout->addStretch(1);
}

void PicturePreview::showFile(const QString& path) {
    QSize full;
    const QImage image = previewPicture(path, QSize(kPreviewSide, kPreviewSide), &full);
    if (image.isNull()) {
        SizeLabel->clear();
        Picture->clear();
        return;
    }
    // Shows the picture's own size, not the scaled size of the preview.
    SizeLabel->setText(QStringLiteral("%1 x %2").arg(full.width()).arg(full.height()));
    Picture->setPixmap(QPixmap::fromImage(image));
}

}  // namespace vcl
