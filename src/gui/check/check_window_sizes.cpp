// The Check window's "Windows sizes" page: for each size Windows asks for, the image
// it shows under its own rule and under Wine's, drawn at that size.
#include <QHeaderView>

#include "gui/check/check_window.h"

namespace check {

namespace {

constexpr int kCellRoom = 6;  // around a picture in its cell

}  // namespace

void TCheckIcon::fillSizes() {
    const gs::CheckedSet& set = Set();
    SizeTable->setRowCount(static_cast<int>(set.picks.size()));
    for (int row = 0; row < static_cast<int>(set.picks.size()); ++row) {
        const gs::PickRow& pick = set.picks[static_cast<size_t>(row)];
        const QString size = pick.scale == 0 ? QString::number(pick.size)
                                             : QStringLiteral("%1 at %2 % (%3)").arg(pick.base).arg(pick.scale).arg(pick.size);
        auto* sizeItem = new QTableWidgetItem(size);
        sizeItem->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        SizeTable->setItem(row, 0, sizeItem);
        const auto chosen = [&](int column, std::optional<size_t> image, bool upscaled) {
            auto* item = new QTableWidgetItem;
            if (!image) {
                item->setText(QStringLiteral("none"));
            } else {
                item->setText(QString::fromStdString(imageLabel(*image)) +
                              (upscaled ? QStringLiteral(", scaled up") : QString()));
                item->setData(Qt::UserRole, static_cast<qulonglong>(*image));
                // The image at the size asked for: a smaller one scaled up shows as coarse.
                if (const QPixmap p = picture(*image, pick.size); !p.isNull()) item->setData(Qt::DecorationRole, p);
            }
            SizeTable->setItem(row, column, item);
        };
        chosen(1, pick.windows, pick.windowsUpscaled);
        chosen(2, pick.wine, pick.wineUpscaled);
        SizeTable->setRowHeight(row, std::max(pick.size, SizeTable->fontMetrics().lineSpacing()) + kCellRoom);
    }
    SizeTable->resizeColumnsToContents();
    SizeTable->horizontalHeader()->setStretchLastSection(true);
}

}  // namespace check
