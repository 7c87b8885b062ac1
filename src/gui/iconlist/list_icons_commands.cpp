// The commands of the icon list: move, add, delete and save icons, and the insertion
// of an icon into an existing icon file that Save Icon uses.
#include <filesystem>
#include <fstream>

#include "core/file_io.h"
#include "core/iconfile/join.h"
#include "core/iconfile/split.h"
#include "core/limits.h"
#include "gui/iconlist/list_icons.h"
#include "gui/vcl/message_box.h"
#include "words/failure_text.h"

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

// The image count an existing icon file declares in its header; 0 when there is none.
size_t declaredImageCount(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    uint8_t header[gs::kIconFileHeaderSize] = {};
    if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return 0;
    const auto parsed = gs::parseHeader(header);
    return parsed ? parsed->count : 0;
}

// A list never shows more than limits::kMaxImagesPerFile images of a file. Saving
// `kept` images over a file that holds more asks first, and says how many would be lost.
enum class Answer { NotAsked, Yes, No };
Answer confirmLoss(QWidget* owner, const std::string& target, size_t kept) {
    const size_t held = declaredImageCount(target);
    if (held <= static_cast<size_t>(gs::limits::kMaxImagesPerFile) || kept >= held) return Answer::NotAsked;
    const bool yes = vcl::MessageBox(owner,
                                     "File\n" + target + "\nholds " + std::to_string(held) +
                                         " images, more than a list can show. Saving over it leaves " +
                                         std::to_string(kept) + " and loses " + std::to_string(held - kept) +
                                         " images.\nDo you want to save it?",
                                     "Save File", vcl::MB_YESNO | vcl::MB_ICONQUESTION) == vcl::IDYES;
    return yes ? Answer::Yes : Answer::No;
}

// How many images the source at `path` holds as the windows take them, without their
// limit; `taken` when it cannot be told.
size_t imagesHeld(const std::string& path, size_t taken) {
    // A source that changed since it was split has nothing more to tell.
    const auto source = gs::SplitFile::open(path, gs::ImageLimit::All);
    return source ? std::max(taken, gs::imagesWithoutLimit(**source)) : taken;
}

}  // namespace

// ---- filling ----

gs::Result<int> TListIcons::FillFrom(const std::string& path) {
    IconFiles.clear();
    InfoLines.clear();
    sourceImages_ = leftOut_ = 0;
    SourceFile = path;
    auto result = gs::SplitIconFile(path, WorkFolder, IconFiles, InfoLines, thumbnailSource());
    noteSource(path, IconFiles.size());  // the entries made before a failure stay
    return result;
}

void TListIcons::noteSource(const std::string& path, size_t taken) {
    // A source that gave nothing was read no further than its headers, or not at all
    // (and has said so): asking again would tell the user twice.
    if (taken == 0) return;
    const size_t held = imagesHeld(path, taken);
    sourceImages_ += held;
    leftOut_ += held - taken;
}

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
    const auto split = gs::SplitIconFile(OpenDialog1->FileName, WorkFolder, files, lines);
    if (!split) {
        // A split that fails part way adds nothing: the files it made go again.
        std::error_code ec;
        for (const std::string& file : files) std::filesystem::remove(file, ec);
        files.clear();
        lines.clear();
    }
    noteSource(OpenDialog1->FileName, files.size());
    const int p = SelIndex < 0 ? 0 : std::min<int>(SelIndex, static_cast<int>(IconFiles.size()));
    const char letter = gs::listNextBatchLetter(AddBatch, files.size());
    gs::listInsertBatch(IconFiles, InfoLines, p, files, lines, letter);
    SelIndex += static_cast<int32_t>(files.size());
    refresh();
    Modified = true;
    if (!split) ShowSplitFailure(split.failure());
}

void TListIcons::ShowSplitFailure(const gs::Failure& failure) {
    if (failure.fault == gs::Fault::CannotCreate || failure.cause == gs::Cause::ShrankWhileRead) {
        vcl::showException(words::sentence(failure));
    } else {
        vcl::ShowFailure(failure);
    }
}

// ---- saving ----

bool TListIcons::copyIconFile(const std::string& from, const std::string& to) {
    const auto copied = gs::copyFileAtomic(from, to);
    if (copied) return true;
    // The failed copy leaves the target as it was; say which file was the trouble, and
    // why: the system's reason for the target, what was found for the source.
    const gs::Failure& f = copied.failure();
    const std::string reason = f.fault != gs::Fault::CannotRead ? words::reason(f)
                               : f.cause == gs::Cause::TooLarge ? words::tooLargeInputNote()
                                                                : std::string();
    vcl::ShowMessage("Can not open " + (fileExists(from) ? to : from) + "!" + (reason.empty() ? "" : "\n" + reason));
    return false;
}

void TListIcons::SaveSelectedIconExecute() {
    if (SelIndex < 0 || SelIndex >= static_cast<int>(IconFiles.size())) return;
    SaveDialog1->Title = "Save selected icon as:";
    if (!SaveDialog1->Execute()) return;
    Modified = false;
    const std::string target = gs::changeFileExt(SaveDialog1->FileName, ".ico");
    if (fileExists(target) && !confirmOverwrite(this, target)) return;
    if (confirmLoss(this, target, 1) == Answer::No) return;
    copyIconFile(IconFiles[static_cast<size_t>(SelIndex)], target);
}

void TListIcons::SaveAllExecute() { saveAllTo(true); }

bool TListIcons::confirmLack(bool lossAsked) {
    // The list took only the first images of a file: the new file is not that file
    // whole, and a person is told so before it is written (unless the question about
    // the target already said it).
    const size_t count = IconFiles.size();
    if (leftOut_ == 0 || lossAsked || sourceImages_ <= count) return true;
    return vcl::MessageBox(this,
                           "The list takes at most " + std::to_string(gs::limits::kMaxImagesPerFile) +
                               " images of a file, so the new file will lack " +
                               std::to_string(sourceImages_ - count) + " of the " + std::to_string(sourceImages_) +
                               " images of its source.\nDo you want to save it?",
                           "Save File", vcl::MB_YESNO | vcl::MB_ICONQUESTION) == vcl::IDYES;
}

bool TListIcons::saveAllTo(bool askOverwrite) {
    SaveDialog1->Title = "Input file name";
    if (SaveDialog1->Tag != 1 && !SaveDialog1->Execute()) return false;
    Modified = false;
    const std::string target = gs::changeFileExt(SaveDialog1->FileName, ".ico");
    if (askOverwrite && fileExists(target) && !confirmOverwrite(this, target)) return false;
    const Answer loss = confirmLoss(this, target, IconFiles.size());
    if (loss == Answer::No || !confirmLack(loss == Answer::Yes)) return false;
    // The joined file is written beside the target and renamed over it when complete,
    // so a listed file that cannot be read, or a full disk, leaves the target as it was;
    // the message then gives the system's reason.
    const std::vector<std::filesystem::path> sources(IconFiles.begin(), IconFiles.end());
    const auto joined = gs::joinIconFiles(sources, target);
    if (!joined) vcl::ShowFailure(joined.failure());
    return joined.ok();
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

bool TListIcons::InsertIntoIconFile(QWidget* owner, const std::string& iconFile, const std::string& target) {
    // The core's insertion, as the command line runs it: the target is read whole (also
    // beyond the images a list shows) and replaced only by a complete file. Images of the
    // target that cannot be read would be left out: the user is asked first.
    const gs::ConfirmLoss confirm = [owner](const gs::Failure& loss) {
        return vcl::MessageBox(owner,
                               words::imagesLeftOutStatement(loss) +
                                   "\nDo you want to insert the current icon all the same?",
                               "Insert or overwrite", vcl::MB_YESNO | vcl::MB_ICONQUESTION) == vcl::IDYES;
    };
    if (const auto written = gs::insertIconFile(iconFile, target, confirm); !written) {
        vcl::ShowFailure(written.failure());  // nothing when the person chose not to go on
        return false;
    }
    // As an Add Icon of the current icon would, the insertion counts as one batch.
    gs::listNextBatchLetter(AddBatch, 1);
    return true;
}

}  // namespace iconlist
