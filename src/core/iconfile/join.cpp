#include "core/iconfile/join.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <string>

#include "core/byte_reader.h"
#include "core/file_io.h"
#include "core/iconfile/split.h"
#include "core/messages.h"

namespace gs {

namespace {

constexpr size_t kMaxJoinedImages = std::numeric_limits<uint16_t>::max();

void cannotOpen(const std::filesystem::path& path) { showMessage("Can not open " + path.string() + "!"); }

// Every image of an icon file held in memory, with its entry as stored.
void appendIconFileImages(std::span<const uint8_t> file, std::vector<JoinImage>& images) {
    const auto header = parseHeader(file);
    if (!header) return;
    const ByteReader r(file);
    for (size_t i = 0; i < header->count; ++i) {
        const auto entry = parseEntry(file, i);
        if (!entry) break;  // the directory is cut short by the end of the file
        if (const auto data = r.sub(entry->imageOffset, entry->bytesInRes)) images.push_back({*entry, *data});
    }
}

bool writeTarget(const std::filesystem::path& target, std::span<const uint8_t> bytes) {
    if (writeFileAtomic(target, bytes)) return true;
    cannotOpen(target);
    return false;
}

}  // namespace

std::vector<uint8_t> buildJoinedIconFile(std::span<const JoinImage> images) {
    const size_t count = std::min(images.size(), kMaxJoinedImages);
    size_t total = kIconFileHeaderSize + kIconDirEntrySize * count;
    for (size_t i = 0; i < count; ++i) total += images[i].data.size();
    std::vector<uint8_t> out;
    out.reserve(total);
    appendHeader(out, {0, 1, static_cast<uint16_t>(count)});
    uint64_t offset = kIconFileHeaderSize + kIconDirEntrySize * count;
    for (size_t i = 0; i < count; ++i) {
        IconDirEntry entry = images[i].entry;
        entry.bytesInRes = static_cast<uint32_t>(images[i].data.size());
        entry.imageOffset = static_cast<uint32_t>(offset);
        appendEntry(out, entry);
        offset += images[i].data.size();
    }
    for (size_t i = 0; i < count; ++i) out.insert(out.end(), images[i].data.begin(), images[i].data.end());
    return out;
}

bool joinIconFiles(const std::vector<std::filesystem::path>& sources, const std::filesystem::path& target,
                   size_t* imageCount) {
    std::vector<std::vector<uint8_t>> files;
    files.reserve(sources.size());
    for (const auto& source : sources) {
        auto bytes = readFileBytes(source);
        if (!bytes) {
            cannotOpen(source);
            return false;
        }
        files.push_back(std::move(*bytes));
    }
    std::vector<JoinImage> images;
    for (const auto& file : files) appendIconFileImages(file, images);
    if (!writeTarget(target, buildJoinedIconFile(images))) return false;
    if (imageCount) *imageCount = std::min(images.size(), kMaxJoinedImages);
    return true;
}

bool insertIconFile(const std::filesystem::path& iconFile, const std::filesystem::path& target) {
    // Both files are taken apart the way the splitting does it; each image then
    // stands in the joined file as its single-image icon file has it.
    const auto existing = readSplitSource(target);
    if (!existing) return false;
    const auto inserted = readSplitSource(iconFile);
    if (!inserted) return false;
    std::vector<std::vector<uint8_t>> singles;
    for (const auto* source : {&*inserted, &*existing})
        for (const SplitImage& image : source->images) {
            auto bytes = singleImageIconFile(image.data);
            if (!bytes.empty()) singles.push_back(std::move(bytes));
        }
    std::vector<JoinImage> images;
    for (const auto& single : singles) appendIconFileImages(single, images);
    return writeTarget(target, buildJoinedIconFile(images));
}

}  // namespace gs
