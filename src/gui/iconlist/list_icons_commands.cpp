// The commands of the icon list: move, add, delete and save icons, and the insertion
// of an icon into an existing icon file that Save Icon uses.
#include <filesystem>

#include "core/error.h"
#include "core/file_io.h"
#include "core/iconfile/join.h"
#include "core/iconfile/split.h"
#include "gui/iconlist/list_icons.h"
#include "gui/vcl/message_box.h"

namespace iconlist {

namespace {

bool fileExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

bool confirmOverwrite(QWidget* owner, const std::string& target) {
    return vcl::MessageBox(owner, "File\n" + target + "\nhas been existed. \nDo you want to overwrite it?",
                           "Save File", vcl::MB_YESNO | vcl::MB_ICONQUESTION) == vcl::IDYES;
}

}  // namespace

// ---- moves ----

void TListIcons::moveSelected(gs::ListMove move) {
    const auto target = gs::listMoveTarget(move, SelIndex, static_cast<int>(IconFiles.size()));
    if (!target || !gs::listMoveEntry(IconFiles, InfoLines, SelIndex, *target)) return;
    SelIndex = *target;
    refresh();
    Modified = true;
}

void TListIcons::MoveToFirstExecute() { moveSelected(gs::ListMove::First); }
void TListIcons::MoveToPreviousExecute() { moveSelected(gs::ListMove::Previous); }
void TListIcons::MoveToNextExecute() { moveSelected(gs::ListMove::Next); }
void TListIcons::MoveToLastExecute() { moveSelected(gs::ListMove::Last); }

// ---- delete and add ----

void TListIcons::DeleteSelectedIconExecute() {
    if (SelIndex < 0 || SelIndex >= static_cast<int>(IconFiles.size())) return;
    const auto at = static_cast<std::ptrdiff_t>(SelIndex);
    std::error_code ec;
    std::filesystem::remove(IconFiles[static_cast<size_t>(SelIndex)], ec);  // a failure is ignored
    IconFiles.erase(IconFiles.begin() + at);
    if (at < static_cast<std::ptrdiff_t>(InfoLines.size())) InfoLines.erase(InfoLines.begin() + at);
    SelIndex = gs::listSelectAfterDelete(SelIndex, static_cast<int>(IconFiles.size()));
    refresh();
    Modified = true;
}

void TListIcons::AddIconExecute() {
    if (OpenDialog1->Tag != 1 && !OpenDialog1->Execute()) return;
    gs::StringList files, lines;
    std::string failure;
    try {
        gs::SplitIconFile(OpenDialog1->FileName, WorkFolder, files, lines);
    } catch (const gs::Error& e) {
        failure = e.what();  // the images split so far are still taken into the list
    }
    const int p = SelIndex < 0 ? 0 : std::min<int>(SelIndex, static_cast<int>(IconFiles.size()));
    const char letter = gs::listNextBatchLetter(AddBatch, files.size());
    gs::listInsertBatch(IconFiles, InfoLines, p, files, lines, letter);
    SelIndex += static_cast<int32_t>(files.size());
    refresh();
    Modified = true;
    if (!failure.empty()) vcl::showException(failure);
}

// ---- saving ----

bool TListIcons::copyIconFile(const std::string& from, const std::string& to) {
    if (gs::copyFileAtomic(from, to)) return true;
    // The failed copy leaves the target as it was; say which file was the trouble.
    vcl::ShowMessage("Can not open " + (fileExists(from) ? to : from) + "!");
    return false;
}

void TListIcons::SaveSelectedIconExecute() {
    if (SelIndex < 0 || SelIndex >= static_cast<int>(IconFiles.size())) return;
    SaveDialog1->Title = "Save selected icon as:";
    if (!SaveDialog1->Execute()) return;
    Modified = false;
    const std::string target = gs::changeFileExt(SaveDialog1->FileName, ".ico");
    if (fileExists(target) && !confirmOverwrite(this, target)) return;
    copyIconFile(IconFiles[static_cast<size_t>(SelIndex)], target);
}

void TListIcons::SaveAllExecute() { saveAllTo(true); }

bool TListIcons::saveAllTo(bool askOverwrite) {
    SaveDialog1->Title = "Input file name";
    if (SaveDialog1->Tag != 1 && !SaveDialog1->Execute()) return false;
    Modified = false;
    const std::string target = gs::changeFileExt(SaveDialog1->FileName, ".ico");
    if (askOverwrite && fileExists(target) && !confirmOverwrite(this, target)) return false;
    // The joined file is written beside the target and renamed over it when complete,
    // so a listed file that cannot be read, or a full disk, leaves the target as it was.
    const std::vector<std::filesystem::path> sources(IconFiles.begin(), IconFiles.end());
    return gs::joinIconFiles(sources, target);
}

void TListIcons::SaveIconsExecute() {
    SaveDialog1->Title = "Input a basic name:";
    if (!SaveDialog1->Execute()) return;
    Modified = false;
    const std::string base = gs::changeFileExt(SaveDialog1->FileName, "");
    int n = 0;
    for (const std::string& file : IconFiles) {
        while (fileExists(gs::listNumberedName(base, n))) ++n;
        if (!copyIconFile(file, gs::listNumberedName(base, n))) return;
    }
    if (IconFiles.size() >= 2)
        vcl::ShowMessage("Icon has been saved as:\n" + base + "_0.ico\n" + base + "_1.ico\n...\n...\nand so on.");
}

// ---- the insertion of Save Icon ----

bool TListIcons::InsertIntoIconFile(QWidget* owner, const std::string& workFolder, const std::string& iconFile,
                                    const std::string& target) {
    TListIcons list(owner);  // never shown; freeing it deletes the split files
    list.WorkFolder = workFolder;
    list.IconFiles.clear();
    list.InfoLines.clear();
    // A target that cannot be read is left alone (its message has been shown): it
    // would otherwise be replaced by the current icon alone.
    if (gs::SplitIconFile(target, workFolder, list.IconFiles, list.InfoLines) < 0) return false;
    list.OpenDialog1->FileName = iconFile;
    list.OpenDialog1->Tag = 1;
    list.AddIconExecute();
    list.SaveDialog1->FileName = target;
    list.SaveDialog1->Tag = 1;
    // The target is not deleted first: the joined file replaces it only when complete.
    return list.saveAllTo(false);
}

}  // namespace iconlist
