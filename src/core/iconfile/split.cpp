#include "core/iconfile/split.h"

#include <algorithm>
#include <cctype>

#include "core/byte_reader.h"
#include "core/error.h"
#include "core/file_io.h"
#include "core/iconfile/exe_icons.h"
#include "core/limits.h"
#include "core/messages.h"

namespace gs {

namespace {

std::string lowerExtension(const std::filesystem::path& path) {
    std::string ext = path.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext;
}

// Creates `path` (which must not exist yet) holding `bytes`. The file appears whole or
// not at all, even when the program is killed meanwhile. Throws gs::Error with the
// reason when the file cannot be created or written; nothing is left behind then.
void writeNewFile(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
    std::string reason;
    if (!createFileWhole(path, bytes, &reason)) throw Error("Cannot create file " + path.string() + ". " + reason);
}

}  // namespace

bool looksLikeIconFile(std::span<const uint8_t> file) {
    const auto header = parseHeader(file);
    if (!header || header->reserved != 0 || (header->type != 1 && header->type != 2) || header->count == 0)
        return false;
    return kIconFileHeaderSize + kIconDirEntrySize * uint64_t{header->count} <= file.size();
}

bool splitsAsIconFile(const std::filesystem::path& path, std::span<const uint8_t> file) {
    return lowerExtension(path) == ".ico" || looksLikeIconFile(file);
}

std::vector<SplitImage> iconFileImages(std::span<const uint8_t> file, ImageLimit limit) {
    std::vector<SplitImage> images;
    const auto header = parseHeader(file);
    if (!header) return images;
    const ByteReader r(file);
    const int count =
        limit == ImageLimit::Shown ? std::min<int>(header->count, limits::kMaxImagesPerFile) : header->count;
    for (int k = 0; k < count; ++k) {
        const auto entry = parseEntry(file, static_cast<size_t>(k));
        if (!entry) break;  // the directory is cut short by the end of the file
        const auto data = r.sub(entry->imageOffset, entry->bytesInRes);
        if (data) images.push_back({k, *data});
    }
    return images;
}

std::vector<SplitImage> exeImages(std::span<const uint8_t> file) {
    std::vector<SplitImage> images;
    const ExeIconTable table = buildExeIconTable(file);
    const ByteReader r(file);
    for (const ExeIconRow& row : table.rows) {
        if (row.unusable) continue;
        if (const auto data = r.sub(row.offset, row.size)) images.push_back({-1, *data});
    }
    return images;
}

std::optional<SplitSource> readSplitSource(const std::filesystem::path& path, ImageLimit limit) {
    std::string note;
    auto bytes = readFileBytes(path, &note);
    if (!bytes) {
        const std::string text =
            lowerExtension(path) == ".ico" ? "Can not open " + path.string() + "!" : "Can not open file " + path.string();
        showMessage(note.empty() ? text : text + "\n" + note);
        return std::nullopt;
    }
    SplitSource source;
    source.bytes = std::move(*bytes);
    source.iconFile = splitsAsIconFile(path, source.bytes);
    source.images = source.iconFile ? iconFileImages(source.bytes, limit) : exeImages(source.bytes);
    return source;
}

std::string infoLine(size_t index, const WrittenIconImage& facts) {
    std::string line(" ");
    line += std::to_string(index);
    line += "# ";
    line += std::to_string(facts.width);
    line += 'x';
    line += std::to_string(facts.height);
    line += 'x';
    line += std::to_string(facts.bitCount);
    line += "bits";
    return line;
}

std::filesystem::path nextIconImageName(const std::filesystem::path& workFolder, size_t k) {
    const std::string stem = "ic" + std::to_string(k) + "_";
    for (size_t n = 0;; ++n) {
        auto name = workFolder / (stem + std::to_string(n) + ".ico");
        std::error_code ec;
        // A dangling link still takes the name.
        if (!std::filesystem::exists(std::filesystem::symlink_status(name, ec))) return name;
    }
}

int SplitIconFile(const std::filesystem::path& path, const std::filesystem::path& workFolder, StringList& names,
                  StringList& infoLines, const SplitWritten& written) {
    const auto source = readSplitSource(path);
    if (!source) return lowerExtension(path) == ".ico" ? -1 : static_cast<int>(names.size());
    for (const SplitImage& image : source->images) {
        const size_t k = source->iconFile ? static_cast<size_t>(image.position) : names.size();
        const auto target = nextIconImageName(workFolder, k);
        WrittenIconImage facts;
        const auto fileBytes = singleImageIconFile(image.data, &facts);
        if (fileBytes.empty()) continue;  // an image too short to describe itself
        writeNewFile(target, fileBytes);
        names.push_back(target.string());
        if (written) written(names.back(), fileBytes);
        infoLines.push_back(infoLine(infoLines.size(), facts));
    }
    return static_cast<int>(names.size());
}

}  // namespace gs
