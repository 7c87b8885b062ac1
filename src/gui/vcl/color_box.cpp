/*
 * Fills a combo box with the custom entry at index 0, then the named colours, then the application
 * palette's system colours as they are at construction. Each item's data is its colour as an int.
 * selected_ and lastIndex_ record the current choice. picked handles the person's choices: the
 * custom entry opens the colour dialog, and cancelling that dialog returns to the previous entry.
 * setSelected matches only the fixed entries and otherwise falls back to setCustom.
 */
#include "gui/vcl/color_box.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>
#include <QPixmap>

#include "gui/vcl/dialogs.h"

namespace vcl {

namespace {

// The custom entry is always first; setCustom rewrites its data and swatch with each custom
// colour.
constexpr int kCustomIndex = 0;

QColor toQColor(gs::TColor c) { return QColor(gs::GetRValue(c), gs::GetGValue(c), gs::GetBValue(c)); }
gs::TColor fromQColor(const QColor& c) { return gs::RGB(c.red(), c.green(), c.blue()); }

// A one-pixel black outline drawn by drawRect(0, 0, 15, 11) covers exactly the edge of the 16x12
// pixmap.
QIcon swatch(gs::TColor c) {
    QPixmap pm(16, 12);
    pm.fill(toQColor(c));
    QPainter p(&pm);
    p.setPen(Qt::black);
    p.drawRect(0, 0, 15, 11);
    return QIcon(pm);
}

}  // namespace

TColorBox::TColorBox(QWidget* parent, const QRect& bounds) : QComboBox(parent) {
    setGeometry(bounds);
    addItem(swatch(gs::clBlack), tr("Custom..."), QVariant(static_cast<int>(gs::clBlack)));
    const std::pair<const char*, gs::TColor> named[] = {
        {"Black", gs::clBlack},   {"Maroon", gs::clMaroon},  {"Green", gs::clGreen},
        {"Olive", gs::clOlive},   {"Navy", gs::clNavy},      {"Purple", gs::clPurple},
        {"Teal", gs::clTeal},     {"Gray", gs::clGray},      {"Silver", gs::clSilver},
        {"Red", gs::clRed},       {"Lime", gs::clLime},      {"Yellow", gs::clYellow},
        {"Blue", gs::clBlue},     {"Fuchsia", gs::clFuchsia}, {"Aqua", gs::clAqua},
        {"White", gs::clWhite},   {"Money Green", gs::clMoneyGreen}, {"Sky Blue", gs::clSkyBlue},
        {"Cream", gs::clCream},   {"Medium Gray", gs::clMedGray},
    };
    for (const auto& [name, color] : named) addItem(swatch(color), tr(name), QVariant(static_cast<int>(color)));
    const QPalette pal = QApplication::palette();
    const std::pair<const char*, QPalette::ColorRole> system[] = {
        {"Button Face", QPalette::Button},        {"Button Text", QPalette::ButtonText},
        {"Button Highlight", QPalette::Light},    {"Button Shadow", QPalette::Dark},
        {"Window", QPalette::Base},               {"Window Text", QPalette::Text},
        {"Highlight", QPalette::Highlight},       {"Highlight Text", QPalette::HighlightedText},
        {"Info Background", QPalette::ToolTipBase}, {"Info Text", QPalette::ToolTipText},
    };
    for (const auto& [name, role] : system) {
        const gs::TColor c = fromQColor(pal.color(role));
        addItem(swatch(c), tr(name), QVariant(static_cast<int>(c)));
    }
    // Index 1 holds Black because index 0 is the custom entry.
    setCurrentIndex(1);  // Black
    lastIndex_ = 1;
    connect(this, qOverload<int>(&QComboBox::activated), this, &TColorBox::picked);
}

void TColorBox::setSelected(gs::TColor color) {
    // The search starts at 1, so the custom entry is never matched. A system colour equal to a
    // named colour resolves to the named entry, because named entries come first.
    for (int i = 1; i < count(); ++i) {
        if (itemData(i).toInt() == color) {
            setCurrentIndex(i);
            lastIndex_ = i;
            selected_ = color;
            return;
        }
    }
    setCustom(color);
}

void TColorBox::setCustom(gs::TColor color) {
    setItemData(kCustomIndex, QVariant(static_cast<int>(color)));
    setItemIcon(kCustomIndex, swatch(color));
    setCurrentIndex(kCustomIndex);
    lastIndex_ = kCustomIndex;
    selected_ = color;
}

void TColorBox::picked(int index) {
    if (index == kCustomIndex) {
        TColorDialog dlg(this);
        dlg.Color = selected_;
        if (!dlg.Execute()) {
            // activated has already moved the current index to the custom entry, so cancelling
            // must restore the previous entry.
            setCurrentIndex(lastIndex_);
            return;
        }
        setCustom(dlg.Color);
    } else {
        lastIndex_ = index;
        selected_ = itemData(index).toInt();
    }
    // Qt emits activated even when the person picks the entry already shown, so OnChange also runs
    // then.
    if (OnChange) OnChange();
}

}  // namespace vcl
