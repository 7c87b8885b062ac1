#pragma once
// TBitBtn: a push button with a picture (its glyph) above its caption, the glyph a
// margin below the top edge and the caption right under it.
#include <QImage>
#include <QPushButton>

class QMenu;

namespace vcl {

class TBitBtn : public QPushButton {
    Q_OBJECT
public:
    TBitBtn(QWidget* parent, const QString& caption, const QRect& bounds);

    void setGlyph(const QImage& glyph);
    const QImage& Glyph() const { return glyph_; }
    // Space above the glyph, and between glyph and caption.
    int Margin = 5;
    int Spacing = 0;

    int Tag = 0;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QImage glyph_;
};

}  // namespace vcl
