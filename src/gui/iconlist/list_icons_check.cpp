// "Check all as one icon file": the Check window on the file the list would save.
#include <QApplication>

#include <filesystem>

#include "core/iconfile/join.h"
#include "gui/check/check_window.h"
#include "gui/iconlist/list_icons.h"
#include "gui/vcl/message_box.h"

namespace iconlist {

void TListIcons::CheckAllExecute() {
    if (IconFiles.empty()) return;
    // The file "Save all in one" would write, made in memory; image k of it is the
    // entry the list shows at position k.
    const std::vector<std::filesystem::path> sources(IconFiles.begin(), IconFiles.end());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto joined = gs::joinIconFileBytes(sources);
    QApplication::restoreOverrideCursor();
    if (!joined) {
        vcl::ShowFailure(joined.failure());
        return;
    }
    std::vector<std::string> labels;
    labels.reserve(joined->sourceOf.size());
    for (const size_t source : joined->sourceOf) labels.push_back(source < InfoLines.size() ? InfoLines[source] : "");
    const std::string stem = SourceFile.empty() ? "icons" : std::filesystem::path(SourceFile).stem().string();
    const std::string subject = SourceFile.empty() ? "The list as one icon file"
                                                   : std::filesystem::path(SourceFile).filename().string() +
                                                         " as one icon file";
    QApplication::setOverrideCursor(Qt::WaitCursor);
    check::TCheckIcon window(this, subject, stem + "-fixed.ico", std::move(joined->bytes), std::move(labels));
    QApplication::restoreOverrideCursor();
    // The selected image's findings come first into view.
    for (size_t k = 0; k < joined->sourceOf.size(); ++k)
        if (static_cast<int>(joined->sourceOf[k]) == SelIndex) {
            window.showImage(k);
            break;
        }
    window.ShowModal();
}

}  // namespace iconlist
