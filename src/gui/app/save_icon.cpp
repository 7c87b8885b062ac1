// Save Icon, its pop-up menu and the background colour of bitmap exports.
//
// The current icon, as the work icon file holds it, is written to a file the user
// names: an icon file (a copy, or inserted in front of an existing icon file's
// images), a PNG file with alpha, or a bitmap drawn over the background colour.
// Every file is replaced atomically, so a failed save leaves the old file whole, and
// a failure is told with its reason.
#include <exception>
#include <filesystem>
#include <optional>
#include <string>

#include "core/file_io.h"
#include "core/gdi/bitmap_file.h"
#include "core/gdi/icon_image.h"
#include "core/iconfile/icon_decode.h"
#include "core/iconfile/import_export.h"
#include "core/pictures/png_picture.h"
#include "gui/app/main_window.h"
#include "gui/iconlist/list_icons.h"
#include "gui/vcl/message_box.h"
#include "words/failure_text.h"

namespace app {

namespace {

// The chosen name with its extension replaced by `ext` (added when it has none).
std::string withExtension(const std::string& name, const char* ext) {
    return std::filesystem::path(name).replace_extension(ext).string();
}

bool exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

// "Overwrite": true when the file does not exist or the user answers Yes.
bool mayOverwrite(QWidget* owner, const std::string& target) {
    if (!exists(target)) return true;
    return vcl::MessageBox(owner, "File\n" + target + "\nhas existed. \nDo you want to overwrite it?", "Overwrite",
                           vcl::MB_YESNO | vcl::MB_ICONQUESTION) == vcl::IDYES;
}

}  // namespace

void TGlyphsmith::suiButton3Click() {
    const std::string workIcon = WorkFolder + "eitemp.ico";
    if (!exists(workIcon)) {
        // Nothing to save yet: said as Modify Icon says it.
        vcl::ShowMessage("Please load or capture an image firstly.");
        return;
    }
    const std::optional<gs::IconHandle> exportIcon = gs::loadIconFile(workIcon);
    int32_t width = 0, height = 0, bitCount = 0, dataSize = 0, dataOffset = 0;
    gs::PixelFormat format = gs::PixelFormat::pfDevice;
    ReadIconImageInfo(workIcon, width, height, bitCount, format, dataSize, dataOffset);
    // A work icon of several images (an icon set) exports the image it loads, its first
    // and largest, with that image's own facts rather than those of its last image.
    if (exportIcon && (exportIcon->width != width || exportIcon->height != height)) {
        width = exportIcon->width;
        height = exportIcon->height;
        bitCount = exportIcon->bitCount;
    }
    if (!SaveDialog1->Execute()) return;

    const std::string chosen = SaveDialog1->FileName;
    // Every failure is told in the error box; the target is then left as it was.
    const auto tell = [](const gs::Status& done) {
        if (!done) vcl::showException(words::sentence(done.failure()));
    };
    const gs::Failure noIcon(gs::Fault::CannotOpen, gs::Format::Executable, workIcon);  // "Can not open file ..."
    switch (SaveDialog1->FilterIndex) {
    case 1: {
        const std::string target = withExtension(chosen, ".ico");
        int answer = vcl::IDNO;
        if (exists(target))
            answer = vcl::MessageBox(this,
                                     "Icon file\n" + target +
                                         "\nhas existed. \nDo you want to insert the current icon or "
                                         "overwrite?\n\n'Yes' to insert and 'No' to overwrite.",
                                     "Insert or overwrite", vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION);
        if (answer == vcl::IDYES) {
            // The insertion tells its own failures.
            iconlist::TListIcons::InsertIntoIconFile(this, workIcon, target);
        } else if (answer == vcl::IDNO) {
            if (const auto copied = gs::copyFileAtomic(workIcon, target); !copied)
                vcl::showException("Can not save " + target + ": " + words::sentence(copied.failure()));
        }
        break;
    }
    case 2: {
        const std::string target = withExtension(chosen, ".bmp");
        if (!mayOverwrite(this, target)) break;
        if (!exportIcon) {
            tell(noIcon);
            break;
        }
        const auto picture = gs::iconOverBackground(*exportIcon, width, height, suiColorBox1->Selected());
        tell(picture ? gs::saveBitmapFile(*picture, target) : gs::Status(picture.failure()));
        break;
    }
    case 3: {
        const std::string target = withExtension(chosen, ".png");
        if (!mayOverwrite(this, target)) break;
        tell(exportIcon ? gs::IconToPng(*exportIcon, bitCount, target) : gs::Status(noIcon));
        break;
    }
    default:
        break;
    }
}

void TGlyphsmith::SaveasICON1Click() {
    SaveDialog1->FilterIndex = 1;
    suiButton3Click();
}

void TGlyphsmith::SaveasPNG1Click() {
    SaveDialog1->FilterIndex = 3;
    suiButton3Click();
}

void TGlyphsmith::SaveasBMP1Click() {
    SaveDialog1->FilterIndex = 2;
    suiButton3Click();
}

void TGlyphsmith::SetBMPbackgroundcolor1Click() { suiColorBox1->show(); }

void TGlyphsmith::suiColorBox1Change() { suiColorBox1->hide(); }

}  // namespace app
