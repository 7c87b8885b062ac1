#pragma once
// Whether the captions of a window fit their controls with the font each control
// uses: labels, buttons, check boxes, tool buttons, group titles and the items of
// drop-down lists. Each caption that does not fit is named with its control and what
// it needs against what it has.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTextDocument>
#include <QToolButton>
#include <QTreeView>
#include <QWidget>

#include <set>
#include <string>
#include <vector>

#include "gui/vcl/bit_button.h"
#include "gui/vcl/status_text.h"

namespace guitest {

// A control as a person could find it: its class, its name, its caption and the
// chain of captioned groups or named parents it sits in.
inline std::string controlName(const QWidget* w, const QString& caption) {
    std::string where;
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
        QString part = p->objectName();
        if (auto* g = qobject_cast<const QGroupBox*>(p); g && !g->title().isEmpty()) part = g->title();
        if (!part.isEmpty()) where = " in " + part.toStdString() + where;
        if (p->isWindow()) break;
    }
    std::string name = w->metaObject()->className();
    if (!w->objectName().isEmpty()) name += " " + w->objectName().toStdString();
    return name + " \"" + caption.toStdString() + "\"" + where;
}

inline std::string shortBy(const std::string& who, QSize need, QSize has) {
    return who + ": needs " + std::to_string(need.width()) + " x " + std::to_string(need.height()) + ", has " +
           std::to_string(has.width()) + " x " + std::to_string(has.height());
}

// A caption without its mnemonic marks ("&Open" shows as "Open").
inline QString shownCaption(QString text) {
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

// What one control's caption needs, and the text that names it; nothing for controls
// without a caption of their own or whose items are drawn as pictures.
inline void checkControl(QWidget* w, const std::set<const QWidget*>& drawnLists, std::vector<std::string>& out) {
    const QFontMetrics fm = w->fontMetrics();
    const auto fits = [&](const QString& caption, QSize need, QSize has) {
        if (need.width() > has.width() || need.height() > has.height())
            out.push_back(shortBy(controlName(w, caption), need, has));
    };
    if (auto* status = qobject_cast<vcl::TStatusText*>(w)) {
        // Shown whole, or shortened with the whole text as its hint.
        const QString shown = status->text();
        const int lines = status->contentsRect().height() / fm.lineSpacing();
        const QRect need = fm.boundingRect(QRect(0, 0, status->contentsRect().width() - 2 * status->indent(), 10000),
                                           Qt::TextWordWrap, shown);
        fits(shown, need.size(), QSize(status->contentsRect().width() - 2 * status->indent(), lines * fm.lineSpacing()));
        if (shown != status->fullText() && status->toolTip() != status->fullText())
            out.push_back(controlName(w, status->fullText()) + ": shortened without the whole text as its hint");
        return;
    }
    if (auto* label = qobject_cast<QLabel*>(w)) {
        if (label->text().isEmpty() || label->textFormat() == Qt::RichText) return;
        if (label->wordWrap()) {
            const int need = label->heightForWidth(label->width());
            fits(label->text(), QSize(label->width(), need), label->size());
            // One word longer than the line is cut, wrapped or not.
            for (const QString& word : label->text().split(QLatin1Char(' '), Qt::SkipEmptyParts))
                fits(label->text(), QSize(fm.horizontalAdvance(word), fm.height()), label->contentsRect().size());
        } else {
            fits(label->text(), label->sizeHint(), label->size());
        }
        return;
    }
    if (auto* bit = qobject_cast<vcl::TBitBtn*>(w)) {
        // The caption under the glyph, as the button paints it.
        if (bit->text().isEmpty()) return;
        const int glyph = bit->Glyph().isNull() ? 0 : bit->Glyph().height() + bit->Spacing;
        const int frame = bit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, bit);
        fits(bit->text(), QSize(fm.horizontalAdvance(bit->text()) + 2 * frame, bit->Margin + glyph + fm.height()),
             bit->size());
        return;
    }
    if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w) || qobject_cast<QToolButton*>(w)) {
        auto* b = static_cast<QAbstractButton*>(w);
        if (b->text().isEmpty()) return;
        fits(shownCaption(b->text()), b->sizeHint(), b->size());
        return;
    }
    if (auto* push = qobject_cast<QPushButton*>(w)) {
        if (push->text().isEmpty()) return;
        const QString caption = shownCaption(push->text());
        const int frame = push->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, push);
        const int margin = push->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, push);
        int iconWidth = 0;
        if (!push->icon().isNull()) iconWidth = push->iconSize().width() + 4;
        fits(caption, QSize(fm.horizontalAdvance(caption) + iconWidth + 2 * frame + margin, fm.height() + 2 * frame),
             push->size());
        return;
    }
    if (auto* group = qobject_cast<QGroupBox*>(w)) {
        if (group->title().isEmpty()) return;
        QStyleOptionGroupBox opt;
        opt.initFrom(group);
        opt.text = group->title();
        opt.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
        const QRect label = group->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, group);
        fits(group->title(), QSize(label.right() + 1, label.height()), group->size());
        return;
    }
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
        if (drawnLists.count(combo)) return;
        QStyleOptionComboBox opt;
        opt.initFrom(combo);
        opt.editable = combo->isEditable();
        const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, combo);
        // The text of the closed list, and each item as the open list shows it.
        for (int i = 0; i < combo->count(); ++i) {
            const QString item = combo->itemText(i);
            fits(item, QSize(fm.horizontalAdvance(item) + 2, fm.height()), field.size());
        }
        return;
    }
}

// The cells of a list or table in sight: each column (of a table) or the view (of a
// list) as wide as the text, icon and margins of each cell shown.
inline void checkItemView(QAbstractItemView* view, std::vector<std::string>& out) {
    if (!view->model()) return;
    if (auto* tree = qobject_cast<QTreeView*>(view)) {
        for (int c = 0; c < tree->header()->count(); ++c) {
            if (tree->header()->isSectionHidden(c)) continue;
            const int has = tree->header()->sectionSize(c);
            for (QModelIndex i = tree->indexAt(QPoint(1, 1)); i.isValid(); i = tree->indexBelow(i)) {
                const QModelIndex cell = i.siblingAtColumn(c);
                const int need = tree->sizeHintForIndex(cell).width();
                if (need > has)
                    out.push_back(shortBy(controlName(view, cell.data().toString()) + " column " + std::to_string(c),
                                          QSize(need, 0), QSize(has, 0)));
            }
        }
        return;
    }
    if (auto* list = qobject_cast<QListView*>(view); list && list->viewMode() == QListView::ListMode && !list->isWrapping()) {
        const int has = list->viewport()->width();
        for (int r = 0; r < list->model()->rowCount(list->rootIndex()); ++r) {
            const QModelIndex cell = list->model()->index(r, list->modelColumn(), list->rootIndex());
            if (list->isRowHidden(r)) continue;
            const int need = list->sizeHintForIndex(cell).width();
            if (need > has) out.push_back(shortBy(controlName(view, cell.data().toString()), QSize(need, 0), QSize(has, 0)));
        }
    }
}

// Captioned controls side by side must not cover each other.
inline bool captioned(const QWidget* w) {
    if (auto* l = qobject_cast<const QLabel*>(w)) return !l->text().isEmpty();
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) return !b->text().isEmpty();
    return qobject_cast<const QComboBox*>(w) != nullptr;
}
inline QString captionOf(const QWidget* w) {
    if (auto* l = qobject_cast<const QLabel*>(w)) return l->text();
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) return b->text();
    if (auto* c = qobject_cast<const QComboBox*>(w)) return c->currentText();
    return {};
}

// Every caption of `window` shown now that does not fit, and captioned controls that
// overlap. Lists in `drawnLists` draw their items as pictures and are left out.
inline std::vector<std::string> captionsCutOff(QWidget* window, const std::set<const QWidget*>& drawnLists = {}) {
    std::vector<std::string> out;
    std::vector<QWidget*> shown;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window) || w->window() != window) continue;
        shown.push_back(w);
        checkControl(w, drawnLists, out);
        if (auto* view = qobject_cast<QAbstractItemView*>(w)) checkItemView(view, out);
    }
    for (size_t i = 0; i < shown.size(); ++i)
        for (size_t j = i + 1; j < shown.size(); ++j) {
            QWidget *a = shown[i], *b = shown[j];
            if (a->parentWidget() != b->parentWidget() || !captioned(a) || !captioned(b)) continue;
            if (a->geometry().intersects(b->geometry()))
                out.push_back(controlName(a, captionOf(a)) + " overlaps " + controlName(b, captionOf(b)));
        }
    return out;
}

}  // namespace guitest
