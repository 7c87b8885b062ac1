#pragma once
// The Icon Set window's preview: one row for each size of the set, the image shown at
// 1:1 (one icon pixel on one pixel of the screen, whatever the scale of the windows)
// over a light, a dark and a checkered ground, with where the image comes from and
// the buttons that replace it by hand.
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include <functional>
#include <string>

class QGridLayout;

namespace iconset {

enum class Ground { Light, Dark, Checkered };

// One image over one ground.
class TSizeTile : public QWidget {
    Q_OBJECT
public:
    TSizeTile(QWidget* parent, int side, Ground ground);

    // `rgba`: the image with straight alpha (Format_ARGB32), or a null image for none yet.
    void setImage(const QImage& rgba);
    const QImage& shown() const { return shown_; }  // the image over its ground, side x side
    int side() const { return side_; }
    Ground ground() const { return ground_; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void fitSize();

    int side_;
    Ground ground_;
    QImage shown_;
};

// The ground colours; the checkered ground alternates the two in squares.
QImage groundImage(int side, Ground ground);

class TSizeRow : public QFrame {
    Q_OBJECT
public:
    TSizeRow(QWidget* parent, int size);

    int size() const { return size_; }
    void setImage(const QImage& rgba);
    // Where the image comes from when not from the set's pictures: what replaced it
    // ("By hand:") and the name of its picture, shortened to the room the row has
    // (whole in its hint). Empty: from the set's pictures.
    void setOrigin(const QString& what, const QString& name = {});
    // The three tiles side by side when a row `width` wide holds them, else as many on
    // a line as it holds and the rest below: a large size never needs sideways scrolling.
    void fitTilesTo(int width);
    int tilesPerLine() const;

    QLabel* Caption;       // "16 x 16"
    QLabel* Origin;        // "By hand: pen.png"
    TSizeTile* Tiles[3];   // light, dark, checkered
    QPushButton* ChoosePicture;  // "Picture..."
    QPushButton* EditImage;      // "Edit..."
    QPushButton* Restore;        // "Restore"

    // A picture file dropped on the row.
    std::function<void(const std::string&)> OnDropPicture;

protected:
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    void placeTiles(int perLine);

    int size_;
    QGridLayout* tiles_;
    int tilesPerLine_ = 0;
};

}  // namespace iconset
