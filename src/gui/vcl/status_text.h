#pragma once
// TStatusText: the text of a status bar. It shows its whole text, wrapped at words on
// as many lines as the bar has room for; a text longer than that is shortened with
// "…" and the whole text becomes the bar's hint, so nothing said is lost.
#include <QLabel>
#include <QString>

namespace vcl {

class TStatusText : public QLabel {
    Q_OBJECT
public:
    explicit TStatusText(QWidget* parent = nullptr);

    void setFullText(const QString& text);
    const QString& fullText() const { return full_; }
    // The height that shows `lines` lines of text in the bar's frame.
    int heightForLines(int lines) const;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void refit();
    bool fitsShown(const QString& text) const;

    QString full_;
};

}  // namespace vcl
