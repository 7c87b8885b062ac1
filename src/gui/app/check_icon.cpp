// Check Icon: the Check window on the current icon (the work icon file).
#include <filesystem>

#include "core/file_io.h"
#include "gui/app/main_window.h"
#include "gui/check/check_window.h"
#include "gui/vcl/message_box.h"

namespace app {

void TGlyphsmith::CheckIcon1Click() {
    const std::string workIcon = WorkFolder + "eitemp.ico";
    std::error_code ec;
    if (!std::filesystem::exists(workIcon, ec)) {
        // Nothing to check yet: said as Save Icon says it.
        vcl::ShowMessage("Please load or capture an image firstly.");
        return;
    }
    auto bytes = gs::readFileBytes(workIcon);
    if (!bytes) {
        vcl::ShowFailure(bytes.failure());
        return;
    }
    // The icon is named after the file it came from, where there is one.
    const std::filesystem::path from(CurrentFile);
    const std::string stem = CurrentFile.empty() ? "icon" : from.stem().string();
    const std::string subject = CurrentFile.empty() ? "The current icon" : "The current icon, from " + from.filename().string();
    check::TCheckIcon window(this, subject, stem + "-fixed.ico", std::move(*bytes));
    window.ShowModal();
}

}  // namespace app
