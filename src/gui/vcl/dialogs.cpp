#include "gui/vcl/dialogs.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QWidget>

#include <filesystem>

#include "gui/vcl/answers.h"

namespace vcl {

QStringList qtNameFilters(const std::string& vclFilter) {
    const QStringList parts = QString::fromStdString(vclFilter).split(QLatin1Char('|'));
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& p : patterns) p = p.trimmed();
        out << parts[i] + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return out;
}

std::string withDefaultExt(const std::string& name, const std::string& defaultExt) {
    std::string ext = defaultExt;
    if (!ext.empty() && ext.front() == '.') ext.erase(0, 1);
    if (ext.empty() || name.empty()) return name;
    if (std::filesystem::path(name).has_extension()) return name;
    return name + "." + ext;
}

TOpenDialog::TOpenDialog(QWidget* owner) : QObject(owner), owner_(owner) {}

bool TOpenDialog::Execute() {
    const QStringList filters = qtNameFilters(Filter);
    if (testing::headless()) {
        const auto kind = isSave() ? testing::ShownKind::SaveDialog : testing::ShownKind::OpenDialog;
        testing::Shown s = testing::Shown::of(kind, Title);
        s.filter = Filter;
        s.filterIndex = FilterIndex;
        s.fileName = FileName;
        testing::record(s);
        const testing::FileAnswer a = testing::takeFileAnswer(std::string(isSave() ? "save" : "open") +
                                                              " dialog with filter \"" + Filter + "\"");
        if (!a.fileName) return false;
        FileName = isSave() ? withDefaultExt(*a.fileName, DefaultExt) : *a.fileName;
        if (a.filterIndex > 0) FilterIndex = a.filterIndex;
        return true;
    }

    QFileDialog dlg(owner_, QString::fromStdString(Title));
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setOption(QFileDialog::DontConfirmOverwrite);
    dlg.setAcceptMode(isSave() ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dlg.setFileMode(isSave() ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!filters.isEmpty()) {
        dlg.setNameFilters(filters);
        if (FilterIndex >= 1 && FilterIndex <= filters.size()) dlg.selectNameFilter(filters[FilterIndex - 1]);
    }
    if (!InitialDir.empty()) dlg.setDirectory(QString::fromStdString(InitialDir));
    if (!FileName.empty()) dlg.selectFile(QString::fromStdString(FileName));
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return false;

    const std::string chosen = dlg.selectedFiles().first().toStdString();
    FileName = isSave() ? withDefaultExt(chosen, DefaultExt) : chosen;
    const qsizetype index = filters.indexOf(dlg.selectedNameFilter());
    if (index >= 0) FilterIndex = static_cast<int>(index) + 1;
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
    const QColor c = QColorDialog::getColor(initial, owner_, QString::fromStdString(Title));
    if (!c.isValid()) return false;
    Color = gs::RGB(c.red(), c.green(), c.blue());
    return true;
}

}  // namespace vcl
