#pragma once
// TColorBox: a drop-down list of colours with a swatch each: "Custom..." (which
// opens the colour dialog), the 16 standard colours, the 4 extended ones and the
// desktop's system colours. Black is selected at first.
#include <QComboBox>

#include <functional>

#include "core/gdi/colors.h"

namespace vcl {

class TColorBox : public QComboBox {
    Q_OBJECT
public:
    TColorBox(QWidget* parent, const QRect& bounds);

    gs::TColor Selected() const { return selected_; }
    // Selects the colour's entry, or makes it the custom colour when it has none.
    void setSelected(gs::TColor color);

    // Raised when the person picks a colour (not by setSelected).
    std::function<void()> OnChange;

private:
    void picked(int index);
    void setCustom(gs::TColor color);

    gs::TColor selected_ = gs::clBlack;
    int lastIndex_ = -1;
};

}  // namespace vcl
