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

constexpr size_t kMaxNamedPositions = 10;  // the positions a loss statement lists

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

// Checks the limits, then writes; every failure is told and leaves the target alone.
bool writeJoined(const std::filesystem::path& target, std::span<const JoinImage> images, size_t* imageCount) {
    if (const auto problem = joinLimitProblem(images)) {
        tellUser("Can not write " + target.string() + ": " + *problem);
        return false;
    }
    std::string reason;
    if (!writeFileAtomic(target, buildJoinedIconFile(images), nullptr, &reason)) {
        tellUser("Can not open " + target.string() + "!\n" + reason);
        return false;
    }
    if (imageCount) *imageCount = images.size();
    return true;
}

// "2, 5 and 9", or the first few and how many more.
std::string positionList(const std::vector<size_t>& positions) {
    std::string text;
    const size_t named = std::min(positions.size(), kMaxNamedPositions);
    for (size_t i = 0; i < named; ++i) {
        if (i > 0) text += i + 1 == positions.size() ? " and " : ", ";
        text += std::to_string(positions[i]);
    }
    if (positions.size() > named) text += " and " + std::to_string(positions.size() - named) + " more";
    return text;
}

// The images of a split source as entries of single-image icon files over their data
// in the source; the positions of the images that cannot be taken go to `dropped`.
void takeAsSingles(const SplitSource& source, std::vector<JoinImage>& images, std::vector<size_t>* dropped) {
    size_t expected = 0;  // the next directory position
    for (const SplitImage& image : source.images) {
        const auto single = singleImageIconFile(image.data);
        const auto entry = parseEntry(single, 0);
        const size_t position = image.position < 0 ? expected : static_cast<size_t>(image.position);
        if (dropped)
            for (size_t p = expected; p < position; ++p) dropped->push_back(p);  // data not inside the file
        expected = position + 1;
        if (entry) {
            images.push_back({*entry, image.data});
        } else if (dropped) {
            dropped->push_back(position);
        }
    }
    if (!dropped || !source.iconFile) return;
    const auto header = parseHeader(source.bytes);
    for (size_t p = expected; header && p < header->count; ++p) dropped->push_back(p);
}

}  // namespace

std::optional<std::string> joinLimitProblem(std::span<const JoinImage> images) {
    if (images.size() > kMaxIconFileImages)
        return "an icon file holds at most " + std::to_string(kMaxIconFileImages) + " images, and these are " +
               std::to_string(images.size()) + ".";
    uint64_t total = kIconFileHeaderSize + kIconDirEntrySize * uint64_t{images.size()};
    for (const JoinImage& image : images) total += image.data.size();
    if (total > kMaxIconFileBytes)
        return "an icon file holds at most 4 GiB (" + std::to_string(kMaxIconFileBytes) +
               " bytes), and these images need " + std::to_string(total) + " bytes.";
    return std::nullopt;
}

std::vector<uint8_t> buildJoinedIconFile(std::span<const JoinImage> images) {
    const size_t count = std::min(images.size(), kMaxIconFileImages);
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
        std::string note;
        auto bytes = readFileBytes(source, &note);
        if (!bytes) {
            tellUser("Can not open " + source.string() + "!" + (note.empty() ? "" : "\n" + note));
            return false;
        }
        files.push_back(std::move(*bytes));
    }
    std::vector<JoinImage> images;
    for (const auto& file : files) appendIconFileImages(file, images);
    if (images.empty()) {
        // Nothing to join: an icon file without images would only destroy the target.
        tellUser(sources.size() == 1 ? "No icon exists in this file!" : "No icon exists in these files!");
        return false;
    }
    return writeJoined(target, images, imageCount);
}

bool insertIconFile(const std::filesystem::path& iconFile, const std::filesystem::path& target,
                    const ConfirmLoss& confirm, size_t* imageCount) {
    // Both files are taken apart the way the splitting does it; each image then
    // stands in the joined file as its single-image icon file has it. The target is
    // read whole: an insertion keeps every image it does not change.
    std::string note;
    auto bytes = readFileBytes(target, &note);
    if (!bytes) {
        tellUser("Can not open " + target.string() + "!" + (note.empty() ? "" : "\n" + note));
        return false;
    }
    if (!splitsAsIconFile(sourceKind(target, *bytes))) {
        tellUser(target.string() + " is not an icon file; it is left as it was.");
        return false;
    }
    SplitSource existing{std::move(*bytes), {}, true};
    existing.images = iconFileImages(existing.bytes, ImageLimit::All);
    const auto inserted = readSplitSource(iconFile, ImageLimit::All);
    if (!inserted) return false;
    std::vector<JoinImage> images;
    takeAsSingles(*inserted, images, nullptr);
    if (images.empty()) {
        tellUser("No icon can be read from " + iconFile.string() + "; " + target.string() +
                 " is left as it was.");
        return false;
    }
    std::vector<size_t> dropped;
    takeAsSingles(existing, images, &dropped);
    if (const auto problem = joinLimitProblem(images)) {
        tellUser("Can not write " + target.string() + ": " + *problem);
        return false;
    }
    if (!dropped.empty()) {
        const std::string statement =
            "Icon file\n" + target.string() + "\nholds " + std::to_string(dropped.size()) +
            (dropped.size() == 1 ? " image" : " images") + " that cannot be read (" + positionList(dropped) +
            ", counted from 0); inserting the icon would leave " + (dropped.size() == 1 ? "it" : "them") + " out.";
        if (!confirm) {
            tellUser(statement + " Nothing was written.");
            return false;
        }
        if (!confirm(statement)) return false;
    }
    return writeJoined(target, images, imageCount);
}

}  // namespace gs
