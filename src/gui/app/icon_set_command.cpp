// Icon Set: the window that makes one icon file of many sizes; its icon becomes the
// current icon. The work icon file is written first: when it cannot be, the error box
// says why and the current icon stays as it was.
#include <algorithm>
#include <filesystem>

#include "core/file_io.h"
#include "gui/app/main_window.h"
#include "gui/iconset/icon_set_window.h"
#include "gui/vcl/message_box.h"
#include "words/failure_text.h"

namespace app {

void TGlyphsmith::suiButton6Click() {
    iconset::TIconSetWindow set(this, WorkFolder);
    set.CurrentIconFormat = IconPixelFormat;
    // It starts with the picture the current icon was made from, while that is there.
    if (!LastPicture.empty() && std::filesystem::is_regular_file(LastPicture)) set.addPicture(LastPicture);
    if (set.ShowModal() != vcl::mrOk || set.Images.empty()) return;

    const std::string workIcon = WorkFolder + "eitemp.ico";
    if (const auto written = gs::writeFileAtomic(workIcon, set.IconFile); !written) {
        vcl::showException(words::sentence(written.failure()));
        return;
    }
    // The preview and the editor show the largest image, the one the file holds first.
    const auto largest = std::max_element(set.Images.begin(), set.Images.end(),
                                          [](const auto& a, const auto& b) { return a.size < b.size; });
    IconColor = largest->color;
    IconMask = largest->mask;
    IconPixelFormat = IconColor.pixelFormat();
    ShowPreview();
}

}  // namespace app
