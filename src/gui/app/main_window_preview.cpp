// The main window's preview: the current icon over the backdrop with its info line,
// the backdrop gradient gesture, and the facts of the work icon file.
#include <cstdlib>
#include <optional>
#include <utility>

#include "core/gdi/canvas.h"
#include "core/gdi/icon_image.h"
#include "core/iconfile/icon_format.h"
#include "gui/vcl/message_box.h"
#include "gui/app/main_window.h"
#include "gui/vcl/screen.h"

namespace app {

namespace {
// The system's standard icon size, shown when there is no icon yet.
constexpr int kSystemIconSize = 32;
}  // namespace

void TGlyphsmith::ClearWorkFolder(const std::string& folder) { gs::ClearWorkFolder(folder); }

void TGlyphsmith::ShowPreview() {
    const std::optional<gs::IconHandle> icon = gs::createIconIndirect(IconColor, IconMask);

    gs::Canvas& canvas = Image2->Canvas();
    canvas.Brush.Style = gs::BrushStyle::bsClear;
    canvas.Draw(0, 0, std::as_const(*Image1).Bitmap());
    canvas.Rectangle(0, 0, Image2->width(), Image2->height());

    int width = kSystemIconSize, height = kSystemIconSize;
    if (icon) {
        width = IconColor.width();
        height = IconColor.height();
        gs::drawIconEx(canvas.bitmap(), (Image2->width() - icon->width) / 2, (Image2->height() - icon->height) / 2,
                       *icon);
    }
    Label1->setText(QStringLiteral("%1 X %2 X %3 bits").arg(width).arg(height).arg(gs::bitCountOf(IconPixelFormat)));
}

void TGlyphsmith::ReadIconImageInfo(const std::string& path, int32_t& width, int32_t& height, int32_t& bitCount,
                                    gs::PixelFormat& pixelFormat, int32_t& dataSize, int32_t& dataOffset) {
    // Read-only access: a read-only icon file has facts too.
    const auto read = gs::readLastIconImageInfo(std::filesystem::path(path));
    if (!read) vcl::ShowFailure(read.failure());
    if (!read || !*read) return;
    const gs::IconImageInfo* info = &**read;
    width = info->width;
    height = info->height;
    bitCount = info->bitCount;
    pixelFormat = info->pixelFormat;
    dataSize = info->size;
    dataOffset = info->offset;
}

void TGlyphsmith::Image2MouseDown(vcl::TMouseButton, vcl::TShiftState, int X, int Y) {
    Image1->Tag = 1;
    DragStartX = X;
    DragStartY = Y;
}

void TGlyphsmith::Image2MouseUp(vcl::TMouseButton, vcl::TShiftState, int X, int) {
    if (Image1->Tag == 1 && std::abs(X - DragStartX) > 100) {
        // From the colour under the press to the screen colour under the release,
        // top to bottom in bands of 10 pixels.
        gs::Canvas& canvas = Image1->Canvas();
        const gs::TColor start = canvas.pixel(DragStartX, DragStartY);
        const gs::TColor end = vcl::screenPixel(vcl::cursorPos());
        const int bands = canvas.bitmap().height() / 10;
        if (bands > 0) {
            const int stepR = (gs::GetRValue(end) - gs::GetRValue(start)) / bands;
            const int stepG = (gs::GetGValue(end) - gs::GetGValue(start)) / bands;
            const int stepB = (gs::GetBValue(end) - gs::GetBValue(start)) / bands;
            int r = gs::GetRValue(start), g = gs::GetGValue(start), b = gs::GetBValue(start);
            canvas.Brush.Style = gs::BrushStyle::bsSolid;
            for (int i = 0; i < bands; ++i) {
                canvas.Brush.Color = gs::RGB(r, g, b);  // each channel taken as its low 8 bits
                canvas.FillRect({-10, 10 * i, canvas.bitmap().width() + 10, 10 * (i + 1)});
                r += stepR;
                g += stepG;
                b += stepB;
            }
        }
        Image1->Repaint();
        ShowPreview();
    }
    Image1->Tag = 0;
}

}  // namespace app
