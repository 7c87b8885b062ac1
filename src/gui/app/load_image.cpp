// Load Image and Modify Icon, and the entries that load a named file.
//
// Load Image dispatches on the kind of picture CurrentFile holds, else on its extension: pictures become the work
// bitmap file and go through the editor wizard; icon sources are split and one image
// taken. Every road ends with the current icon, the work icon file and the preview.
#include <QApplication>

#include <algorithm>
#include <cctype>
#include <exception>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>

#include "core/file_io.h"
#include "core/gdi/bitmap_file.h"
#include "core/gdi/icon_image.h"
#include "core/iconfile/icon_decode.h"
#include "core/iconfile/icon_format.h"
#include "core/iconfile/import_export.h"
#include "core/iconfile/split.h"
#include "core/iconfile/work_icon.h"
#include "core/pictures/jpeg.h"
#include "core/pictures/picture_file.h"
#include "core/pictures/png_picture.h"
#include "core/pictures/svg.h"
#include "core/pictures/wmf.h"
#include "gui/app/main_window.h"
#include "gui/editor/icon_editor.h"
#include "gui/gifpicker/gif_loader.h"
#include "gui/iconlist/list_icons.h"
#include "gui/vcl/message_box.h"
#include "gui/vcl/screen_cursor.h"
#include "words/failure_text.h"

namespace app {

namespace {

bool sameText(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

bool extIsOneOf(const std::string& ext, std::initializer_list<const char*> exts) {
    return std::any_of(exts.begin(), exts.end(), [&](const char* e) { return sameText(ext, e); });
}

// Opens the editor wizard on what the caller set up, and on OK makes its result the
// work icon file and then the current icon. The file comes first: when it cannot be
// written the error box says why, and the current icon, the preview and the file all
// stay as they were. True when the result was taken.
bool runWizard(TGlyphsmith& w, editor::TIconEditor& wizard) {
    wizard.InitImagesClick();
    if (wizard.ShowModal() != vcl::mrOk) return false;
    const std::string workIcon = w.WorkFolder + "eitemp.ico";
    if (const auto written = gs::WriteWorkIcon(wizard.WorkColor, wizard.WorkMask, workIcon); !written) {
        vcl::showException(words::sentence(written.failure()));
        return false;
    }
    w.IconColor = wizard.WorkColor;
    w.IconMask = wizard.WorkMask;
    w.IconPixelFormat = w.IconColor.pixelFormat();
    return true;
}

// Makes one icon image file of the splitting the work icon file. An image that does
// not decode is refused with a message, and a copy that fails is told with its
// reason; the work icon file then stays as it was. True when the image was taken.
bool takeIconImage(const std::string& imageFile, const std::string& workIcon) {
    const std::optional<gs::IconHandle> icon = gs::loadIconFile(imageFile);
    if (!icon || !icon->valid()) {
        vcl::ShowMessage("This icon image is damaged and can not be used.");
        return false;
    }
    if (const auto copied = gs::copyFileAtomic(imageFile, workIcon); !copied) {
        vcl::showException(words::sentence(copied.failure()));
        return false;
    }
    return true;
}

// Step a's reader. Drawing a metafile may take a second or two, with the hourglass
// shown meanwhile.
gs::Status drawMetafile(const std::filesystem::path& metafile, const std::filesystem::path& bitmap) {
    const vcl::BusyCursor busy;
    return gs::MetafileToBitmap(metafile, bitmap);
}

gs::Status drawSvg(const std::filesystem::path& svg, const std::filesystem::path& bitmap) {
    const vcl::BusyCursor busy;
    return gs::SvgToBitmap(svg, bitmap);
}

}  // namespace

void TGlyphsmith::suiButton1Click() {
    if (suiButton1->Tag == 1) {
        suiButton1->Tag = 0;
    } else {
        CurrentFile.clear();
        if (OpenPictureDialog1->Execute()) CurrentFile = OpenPictureDialog1->FileName;
    }
    if (CurrentFile.empty()) return;
    const std::string chosen = CurrentFile;

    std::string Ext = std::filesystem::path(CurrentFile).extension().string();
    // A picture is taken for what its content is, whatever its name says.
    if (const auto kind = gs::pictureKindOfFile(CurrentFile); kind && *kind != gs::PictureKind::Unknown)
        Ext = gs::pictureKindExtension(*kind);
    const std::string workBitmap = WorkFolder + "eitemp.bmp";
    const std::string workIcon = WorkFolder + "eitemp.ico";

    // Steps a to c: a picture reader writes the work bitmap file. A picture that
    // cannot be read, or a machine that cannot draw it, is told with the reason.
    using Reader = gs::Status (*)(const std::filesystem::path&, const std::filesystem::path&);
    Reader reader = nullptr;
    if (sameText(Ext, ".wmf")) reader = &drawMetafile;
    else if (sameText(Ext, ".svg")) reader = &drawSvg;
    else if (extIsOneOf(Ext, {".jpg", ".jpeg"})) reader = &gs::JpegToBitmap;
    else if (sameText(Ext, ".png")) reader = &gs::PngToBitmap;
    // An SVG is kept as its vector too: the wizard draws it anew at the size chosen.
    std::optional<gs::Picture> vector;
    if (reader) {
        if (const auto read = reader(CurrentFile, workBitmap); read) {
            if (reader == &drawSvg)
                if (auto picture = gs::readPicture(CurrentFile); picture && picture->isVector())
                    vector = std::move(*picture);
            CurrentFile = workBitmap;
            Ext = ".bmp";
        } else {
            vcl::showException(words::sentence(read.failure()));
        }
    }
    // Step d: the frame of a GIF picture chosen in the frame picker. A file that is
    // not a readable GIF ends the step silently.
    bool ownPicture = reader != nullptr || sameText(Ext, ".bmp");
    if (sameText(Ext, ".gif") && gifpicker::takeGifFrame(this, CurrentFile, workBitmap)) {
        CurrentFile = workBitmap;
        Ext = ".bmp";
    }
    // The capture window hands over its picture in the working folder, which the next
    // load replaces.
    ownPicture = ownPicture && std::filesystem::path(chosen).parent_path() != std::filesystem::path(WorkFolder).parent_path();

    // Step e: the work bitmap, prepared, through the editor wizard.
    if (sameText(Ext, ".bmp")) {
        const auto picture = gs::loadBitmapFile(CurrentFile);
        if (!picture) {
            vcl::showException(words::sentence(picture.failure()));
            return;
        }
        if (const auto saved = gs::saveBitmapFile(gs::prepareWorkBitmap(*picture), workBitmap); !saved) {
            vcl::showException(words::sentence(saved.failure()));
            return;
        }
        CurrentFile = workBitmap;
        editor::TIconEditor wizard(this);
        wizard.CurrentIconFormat = IconPixelFormat;
        wizard.SourcePath = workBitmap;
        wizard.SourceVector = std::move(vector);
        wizard.setActivePage(wizard.TabSheet1);
        if (!runWizard(*this, wizard)) Ext = "no_file";
        else LastPicture = ownPicture ? chosen : std::string();
    }

    // Step f: a cursor file is split from a copy of its own in the working folder, so
    // the work icon file changes only when one of its images is taken.
    std::string cursorCopy;
    if (sameText(Ext, ".cur")) {
        if (gs::copyFileAtomic(CurrentFile, WorkFolder + "eitemp.cur")) {
            cursorCopy = WorkFolder + "eitemp.cur";
            CurrentFile = cursorCopy;
        }
    }

    // Step g: the icon images of an icon source, one of them taken.
    if (extIsOneOf(Ext, {".cur", ".exe", ".ico", ".dll", ".scr", ".ocx", ".icon"})) {
        iconlist::TListIcons list(this, WorkFolder);
        const auto split = list.FillFrom(CurrentFile);
        if (!split) iconlist::TListIcons::ShowSplitFailure(split.failure());
        const size_t n = list.IconFiles.size();
        std::optional<size_t> taken;
        if (n >= 2) {
            if (list.ShowModal() == vcl::mrOk && list.SelIndex >= 0 &&
                static_cast<size_t>(list.SelIndex) < list.IconFiles.size())
                taken = static_cast<size_t>(list.SelIndex);
        } else if (n == 1) {
            taken = 0;
        } else {
            vcl::ShowMessage("No icon exists in this file!");
        }
        // Only an image taken here becomes the current icon: the work icon file may
        // be older than the current icon, or from an earlier session.
        Ext = taken && takeIconImage(list.IconFiles[*taken], workIcon) ? ".ico" : "";
    }
    if (!cursorCopy.empty()) {
        std::error_code ec;
        std::filesystem::remove(cursorCopy, ec);
        CurrentFile = workIcon;
    }

    // Step h: the work icon file becomes the current icon. A monochrome image comes
    // with its colour from the XOR half of its mask and its mask from the AND half.
    if (sameText(Ext, ".ico")) {
        if (const std::optional<gs::IconHandle> icon = gs::loadIconFile(workIcon); icon && icon->valid()) {
            gs::Bitmap color, mask;
            gs::getIconInfo(*icon, color, mask);
            int32_t width = 0, height = 0, bitCount = 0, dataSize = 0, dataOffset = 0;
            gs::PixelFormat format = gs::PixelFormat::pfDevice;
            ReadIconImageInfo(workIcon, width, height, bitCount, format, dataSize, dataOffset);
            // The depth the file states is shown; the colour keeps 32 bits when the image
            // decodes to them (a PNG image with alpha, whatever its own bit depth).
            const gs::PixelFormat p = gs::pixelFormatOfBitCount(bitCount);
            const bool keep32 = p == gs::PixelFormat::pf32bit || icon->bitCount == 32;
            color.setPixelFormat(keep32 ? gs::PixelFormat::pf32bit : gs::PixelFormat::pf24bit);
            IconColor = std::move(color);
            IconMask = std::move(mask);
            IconPixelFormat = p;
            LastPicture.clear();
        }
    }

    // Step i.
    if (Ext != "no_file") ShowPreview();
}

void TGlyphsmith::suiButton2Click() {
    if (IconColor.empty()) {
        vcl::ShowMessage("Please load or capture an image firstly.");
        return;
    }
    // The work icon holds several sizes when Icon Set made it; the wizard edits the
    // largest, and its icon replaces them all, so a person is asked first.
    const auto bytes = gs::readFileBytes(WorkFolder + "eitemp.ico");
    const auto dir = bytes ? gs::readIconDirectory(*bytes, gs::ImageLimit::All) : std::nullopt;
    if (dir && dir->entries.size() > 1 &&
        vcl::MessageBox(this,
                        "The current icon holds " + std::to_string(dir->entries.size()) + " sizes. Modify Icon edits its " +
                            std::to_string(IconColor.width()) + " x " + std::to_string(IconColor.height()) +
                            " image, and the icon it makes holds that size only.\nDo you want to go on?",
                        "Modify Icon", vcl::MB_YESNO | vcl::MB_ICONQUESTION) != vcl::IDYES)
        return;
    {
        editor::TIconEditor wizard(this);
        wizard.CurrentIconFormat = IconPixelFormat;
        wizard.ModifyImage(IconColor, IconMask, WorkFolder + "icxor.bmp");
        runWizard(*this, wizard);
    }
    std::error_code ec;
    std::filesystem::remove(WorkFolder + "icxor.bmp", ec);
    ShowPreview();
}

void TGlyphsmith::loadCommandLineFile() {
    if (CommandLineFile.empty()) return;
    CurrentFile = CommandLineFile;
    suiButton1->Tag = 1;
    suiButton1Click();
}

void TGlyphsmith::WMDropFiles(const QStringList& paths) {
    if (paths.isEmpty()) return;
    activateWindow();
    raise();
    CurrentFile = paths.first().toStdString();
    suiButton1->Tag = 1;
    suiButton1Click();
}

}  // namespace app
