#pragma once
// The picture preview beside an open dialog for pictures: the picture under the
// cursor, scaled down to fit, with its size above it.
//
// A preview must never make browsing slow, so it reads only what a glance needs: files
// up to a bounded size, pictures up to a bounded number of pixels (a JPEG, decoded
// already scaled down, may be bigger), and icon and cursor files through the program's
// own reader.
#include <QImage>
#include <QSize>
#include <QString>
#include <QWidget>

class QLabel;

namespace vcl {

// The box the preview picture fits in.
inline constexpr int kPreviewSide = 160;
// Files larger than this, and pictures of more pixels than this that are decoded
// whole, get no preview.
inline constexpr qint64 kPreviewMaxFileBytes = qint64{32} << 20;
inline constexpr qint64 kPreviewMaxPixels = qint64{8} << 20;

// The picture of the file at `path` scaled down (never up) to fit `box`, keeping its
// aspect ratio; `fullSize` (when given) receives the picture's own size. A null
// image for what is not a picture, is damaged or is over the bounds above.
QImage previewPicture(const QString& path, QSize box = QSize(kPreviewSide, kPreviewSide), QSize* fullSize = nullptr);

class PicturePreview : public QWidget {
    Q_OBJECT
public:
    explicit PicturePreview(QWidget* parent = nullptr);
    // Shows the file at `path`; anything that is not a picture empties the preview.
    void showFile(const QString& path);

    QLabel* SizeLabel;  // "width x height", empty without a picture
    QLabel* Picture;
};

}  // namespace vcl
