/*
 * Makes the files a website needs for its icon from the user's pictures. These are a favicon.ico
 * at fixed sizes and 32-bit depth, an icon.svg when some picture is vector, three PNGs at fixed
 * sides, and a web manifest that names two of those PNGs. faviconHtml gives the link tags that
 * refer to these names, and writeFaviconFiles puts every file into one folder. A failure while
 * making the icon, the SVG or the PNGs stops the whole set and is returned.
 */
#include "core/iconfile/favicon.h"

#include <algorithm>
#include <system_error>

#include "core/file_io.h"
#include "core/pictures/png_codec.h"
#include "core/pictures/svg.h"

namespace gs {

namespace {

// The icon's sizes, largest first: some browsers misread a favicon.ico whose
// images go from small to large.
constexpr int kFaviconIconSizes[] = {48, 32, 16};

struct PngFile {
    const char* name;
    int side;
};
constexpr PngFile kPngFiles[] = {{"apple-touch-icon.png", 180}, {"icon-192.png", 192}, {"icon-512.png", 512}};

// The manifest names only the 192 and 512 PNGs, so these names and sizes must stay in step with
// kPngFiles.
constexpr const char* kManifest = R"({
  "icons": [
    { "src": "icon-192.png", "type": "image/png", "sizes": "192x192" },
    { "src": "icon-512.png", "type": "image/png", "sizes": "512x512" }
  ]
}
)";

bool hasFile(const std::vector<FaviconFile>& files, const std::string& name) {
    return std::any_of(files.begin(), files.end(), [&](const FaviconFile& f) { return f.name == name; });
}

}  // namespace

Result<std::vector<FaviconFile>> faviconFiles(const std::vector<Picture>& pictures, const MakeIconOptions& options,
                                              const std::vector<SizeOverride>& overrides) {
    // The sizes, depth and pngFrom are overridden for the .ico alone. The PNGs made below use the
    // caller's options unchanged.
    MakeIconOptions icon = options;
    icon.sizes.assign(std::begin(kFaviconIconSizes), std::end(kFaviconIconSizes));
    icon.depth = 32;
    icon.pngFrom = 0;
    const auto images = makeIconSet(pictures, icon, overrides);
    if (!images) return images.failure();
    auto ico = iconSetFileBytes(*images, icon);
    if (!ico) return ico.failure();

    std::vector<FaviconFile> files;
    files.push_back({"favicon.ico", std::move(*ico)});
    // Only the first vector picture becomes icon.svg; any further ones are not used for it.
    const auto master = std::find_if(pictures.begin(), pictures.end(), [](const Picture& p) { return p.isVector(); });
    if (master != pictures.end()) {
        auto document = svgDocument(master->vector);
        if (!document) return Failure(Fault::NotAPicture, Format::Svg).because(Fault::CannotReadPicture, Format::Unknown, master->file);
        files.push_back({"icon.svg", std::move(*document)});
    }
    std::vector<int> sides;
    // The sides are listed in kPngFiles' order, so result i is written under the name of file i.
    for (const PngFile& f : kPngFiles) sides.push_back(f.side);
    const auto pngs = iconSetPictures(pictures, sides, options, overrides);
    if (!pngs) return pngs.failure();
    for (size_t i = 0; i < std::size(kPngFiles); ++i) files.push_back({kPngFiles[i].name, encodePng((*pngs)[i])});
    const std::string manifest = kManifest;
    files.push_back({"site.webmanifest", {manifest.begin(), manifest.end()}});
    return files;
}

std::string faviconHtml(const std::vector<FaviconFile>& files) {
    // The favicon.ico, apple-touch-icon and manifest links are always written. The SVG link is
    // added only when icon.svg was made.
    std::string html = "<link rel=\"icon\" href=\"/favicon.ico\" sizes=\"32x32\">\n";
    if (hasFile(files, "icon.svg")) html += "<link rel=\"icon\" href=\"/icon.svg\" type=\"image/svg+xml\">\n";
    html += "<link rel=\"apple-touch-icon\" href=\"/apple-touch-icon.png\">\n";
    html += "<link rel=\"manifest\" href=\"/site.webmanifest\">\n";
    return html;
}

Status writeFaviconFiles(const std::vector<FaviconFile>& files, const std::filesystem::path& folder) {
    std::error_code ec;
    // An error_code is used, so nothing throws, and a folder that already exists is not an error.
    std::filesystem::create_directories(folder, ec);
    if (ec) return Failure(Fault::CannotCreateIn, Format::Unknown, folder).withCause(Cause::System, ec.message());
    for (const FaviconFile& f : files)
        if (const Status written = writeFileAtomic(folder / f.name, f.bytes); !written) return written;
    return {};
}

}  // namespace gs
