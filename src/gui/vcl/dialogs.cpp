/*
 * Connects the form library's dialog properties to QFileDialog and QColorDialog. Execute either
 * answers from the headless test queue or builds a Qt dialog, lets the virtual prepare set it up,
 * runs it modally and writes the chosen name and filter back into the properties. qtNameFilters
 * converts the filter string into Qt's form, and filterIndexOf maps the dialog's choice back to an
 * index. fitFileDialog then resizes the parts of the non-native dialog, which it finds by their
 * object names.
 */
#include "gui/vcl/dialogs.h"

#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHeaderView>
#include <QListView>
#include <QSplitter>
#include <QStyleOptionComboBox>
#include <QTreeView>
#include <QWidget>

#include <algorithm>
#include <filesystem>

#include "gui/vcl/answers.h"
#include "gui/vcl/picture_preview.h"

namespace vcl {

QStringList qtNameFilters(const std::string& vclFilter) {
    const QStringList parts = QString::fromStdString(vclFilter).split(QLatin1Char('|'));
    QStringList out;
    // Reads pairs; a trailing description without patterns is dropped. For example,
    // "Icons|*.ico|All|*.*" gives "Icons (*.ico)" and "All (*.*)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        // "*.bmp; *.dib" splits into "*.bmp" and " *.dib", which are trimmed and joined with a
        // space.
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& p : patterns) p = p.trimmed();
        out << parts[i] + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return out;
}

int filterIndexOf(const std::string& vclFilter, const QString& selected) {
    const QStringList parts = QString::fromStdString(vclFilter).split(QLatin1Char('|'));
    const QStringList whole = qtNameFilters(vclFilter);
    const QString wanted = selected.simplified();
    for (qsizetype i = 0; i < whole.size(); ++i)
        if (whole[i].simplified() == wanted || parts[2 * i].simplified() == wanted) return static_cast<int>(i) + 1;
    return 0;
}

std::string withDefaultExt(const std::string& name, const std::string& defaultExt) {
    std::string ext = defaultExt;
    // Stripping a leading dot makes "ico" and ".ico" give the same result.
    if (!ext.empty() && ext.front() == '.') ext.erase(0, 1);
    if (ext.empty() || name.empty()) return name;
    // "icon" becomes "icon.ico", while "icon.ico" is kept as it is. "my.font" already counts as
    // having an extension, so nothing is added.
    if (std::filesystem::path(name).has_extension()) return name;
    return name + "." + ext;
}

TOpenDialog::TOpenDialog(QWidget* owner) : QObject(owner), owner_(owner) {}

// Sizes the dialog's parts to their texts with its font: the size, type and date
// columns to what they show as the folder's entries arrive (the names take the rest),
// the places beside them to their names, and the dialog wide enough for its longest
// filter.
void fitFileDialog(QFileDialog& dlg) {
    // Each adjustment runs only when the named child widget is found; otherwise that step is
    // skipped.
    if (auto* tree = dlg.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* header = tree->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int c = 1; c < header->count(); ++c) header->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    }
    auto* places = dlg.findChild<QListView*>(QStringLiteral("sidebar"));
    auto* splitter = dlg.findChild<QSplitter*>(QStringLiteral("splitter"));
    if (places && splitter && places->model() && splitter->count() == 2) {
        int need = 0;
        for (int r = 0; r < places->model()->rowCount(); ++r)
            need = std::max(need, places->sizeHintForIndex(places->model()->index(r, 0)).width());
        // Adds the frame on both sides plus 4 pixels of slack to the widest place name.
        need += 2 * places->frameWidth() + 4;
        places->setMinimumWidth(need);
        const QList<int> sizes = splitter->sizes();
        // The second pane keeps at least 1 pixel, so the splitter never collapses it.
        splitter->setSizes({need, std::max(sizes.value(1), 1)});
    }
    // Wider by what the longest filter lacks; and room for the names, sizes, types
    // and dates of the files.
    const QFontMetrics fm = dlg.fontMetrics();
    // Activating the layout first means dlg.width() and the combo's field are measured at their
    // laid-out sizes.
    if (QLayout* layout = dlg.layout()) layout->activate();
    int width = std::max(dlg.width(), 86 * fm.averageCharWidth());
    if (auto* types = dlg.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))) {
        int text = 0;
        for (int i = 0; i < types->count(); ++i) text = std::max(text, fm.horizontalAdvance(types->itemText(i)));
        QStyleOptionComboBox opt;
        opt.initFrom(types);
        const QRect field = types->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, types);
        // Widens the dialog by however much the longest filter text (plus 4) exceeds the combo's
        // edit field. For example, a field of 200 and text of 260 add 64.
        width = std::max(width, dlg.width() + text + 4 - field.width());
    }
    dlg.resize(width, std::max(dlg.height(), 28 * fm.lineSpacing()));
}

void TOpenDialog::prepare(QFileDialog& dlg) const {
    dlg.setWindowTitle(QString::fromStdString(Title));
    // Without the native dialog, the named child widgets exist for fitFileDialog, and the picture
    // preview has a grid to join.
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setOption(QFileDialog::DontConfirmOverwrite);
    // Qt shows a filter as "Description (patterns)"; the descriptions here name their
    // patterns already, so only the description is shown.
    dlg.setOption(QFileDialog::HideNameFilterDetails);
    dlg.setAcceptMode(isSave() ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Opening requires an existing file; saving accepts any name.
    dlg.setFileMode(isSave() ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    const QStringList filters = qtNameFilters(Filter);
    if (!filters.isEmpty()) {
        dlg.setNameFilters(filters);
        // An out-of-range FilterIndex leaves Qt's own first filter selected.
        if (FilterIndex >= 1 && FilterIndex <= filters.size()) dlg.selectNameFilter(filters[FilterIndex - 1]);
    }
    if (!InitialDir.empty()) dlg.setDirectory(QString::fromStdString(InitialDir));
    if (!FileName.empty()) dlg.selectFile(QString::fromStdString(FileName));
    fitFileDialog(dlg);
}

void TOpenPictureDialog::prepare(QFileDialog& dlg) const {
    TOpenDialog::prepare(dlg);
    // The preview is parented to the dialog, so it is freed along with it.
    auto* preview = new PicturePreview(&dlg);
    // The dialog's own grid: the preview takes a column of its own on the right.
    if (auto* grid = qobject_cast<QGridLayout*>(dlg.layout()))
        grid->addWidget(preview, 0, grid->columnCount(), grid->rowCount(), 1);
    QObject::connect(&dlg, &QFileDialog::currentChanged, preview, &PicturePreview::showFile);
    fitFileDialog(dlg);  // again, with the preview beside the list
}

void TFolderDialog::prepare(QFileDialog& dlg) const {
    TOpenDialog::prepare(dlg);
    // Runs after the base prepare, so directory mode replaces the file mode set there.
    dlg.setFileMode(QFileDialog::Directory);
    dlg.setOption(QFileDialog::ShowDirsOnly);
}

bool TOpenDialog::Execute() {
    if (testing::headless()) {
        const auto kind = isSave() ? testing::ShownKind::SaveDialog : testing::ShownKind::OpenDialog;
        testing::Shown s = testing::Shown::of(kind, Title);
        s.filter = Filter;
        s.filterIndex = FilterIndex;
        s.fileName = FileName;
        testing::record(s);
        const testing::FileAnswer a = testing::takeFileAnswer(std::string(isSave() ? "save" : "open") +
                                                              " dialog with filter \"" + Filter + "\"");
        // A queued answer without a name acts as a cancel and leaves the properties unchanged.
        if (!a.fileName) return false;
        // Headless save answers get the default extension too, just as real ones do.
        FileName = isSave() ? withDefaultExt(*a.fileName, DefaultExt) : *a.fileName;
        if (a.filterIndex > 0) FilterIndex = a.filterIndex;
        return true;
    }

    QFileDialog dlg(owner_);
    prepare(dlg);
    // On cancel or an empty selection, FileName and FilterIndex keep their values.
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return false;

    const std::string chosen = dlg.selectedFiles().first().toStdString();
    FileName = isSave() ? withDefaultExt(chosen, DefaultExt) : chosen;
    // When the selected filter matches no entry, the result is 0 and FilterIndex is left as it
    // was.
    if (const int index = filterIndexOf(Filter, dlg.selectedNameFilter())) FilterIndex = index;
    return true;
}

TColorDialog::TColorDialog(QWidget* owner) : QObject(owner), owner_(owner) {}

bool TColorDialog::Execute() {
    if (testing::headless()) {
        testing::record(testing::Shown::of(testing::ShownKind::ColorDialog, Title));
        const auto a = testing::takeColorAnswer("colour dialog");
        if (!a) return false;
        Color = *a;
        return true;
    }
    const QColor initial(gs::GetRValue(Color), gs::GetGValue(Color), gs::GetBValue(Color));
    // getColor returns an invalid colour when cancelled, so Color stays unchanged.
    const QColor c = QColorDialog::getColor(initial, owner_, QString::fromStdString(Title));
    if (!c.isValid()) return false;
    Color = gs::RGB(c.red(), c.green(), c.blue());
    return true;
}

}  // namespace vcl
