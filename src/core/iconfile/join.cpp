#include "core/iconfile/join.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <string>

#include "core/byte_reader.h"
#include "core/file_io.h"
#include "core/iconfile/split.h"

namespace gs {

namespace {

// Every image of an icon file held in memory, with its entry as stored.
void appendIconFileImages(std::span<const uint8_t> file, std::vector<JoinImage>& images) {
    const auto directory = readIconDirectory(file, ImageLimit::All);
    if (!directory) return;
    for (const IconDirEntry& entry : directory->entries)
        if (const auto data = entryImageBytes(file, entry)) images.push_back({entry, *data});
}

// Checks the limits, then writes; every failure leaves the target alone.
Result<size_t> writeJoined(const std::filesystem::path& target, std::span<const JoinImage> images) {
    if (auto fits = checkJoinLimits(images, target); !fits) return fits.failure();
    if (auto written = writeFileAtomic(target, buildJoinedIconFile(images)); !written)
        return written.failure().as(Fault::CannotWrite, Format::IconFile, target);
    return images.size();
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

Status checkJoinLimits(std::span<const JoinImage> images, const std::filesystem::path& target) {
    if (images.size() > kMaxIconFileImages)
        return Failure(Fault::TooManyImages, Format::IconFile, target).withCount(images.size(), kMaxIconFileImages);
    uint64_t total = kIconFileHeaderSize + kIconDirEntrySize * uint64_t{images.size()};
    for (const JoinImage& image : images) total += image.data.size();
    if (total > kMaxIconFileBytes)
        return Failure(Fault::TooManyBytes, Format::IconFile, target).withCount(total, kMaxIconFileBytes);
    return {};
}

std::vector<uint8_t> buildJoinedIconFile(std::span<const JoinImage> images, uint16_t type) {
    const size_t count = std::min(images.size(), kMaxIconFileImages);
    size_t total = kIconFileHeaderSize + kIconDirEntrySize * count;
    for (size_t i = 0; i < count; ++i) total += images[i].data.size();
    std::vector<uint8_t> out;
    out.reserve(total);
    appendHeader(out, {0, type, static_cast<uint16_t>(count)});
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

namespace {

// The images of the icon files `sources`, read whole into `files`, in list order; for
// each, the position of its source in `sourceOf` when asked.
Status readJoinImages(const std::vector<std::filesystem::path>& sources, std::vector<std::vector<uint8_t>>& files,
                      std::vector<JoinImage>& images, std::vector<size_t>* sourceOf) {
    files.reserve(sources.size());
    for (const auto& source : sources) {
        auto bytes = readFileBytes(source);
        if (!bytes) return bytes.failure().as(Fault::CannotOpen, Format::IconFile, source);
        files.push_back(std::move(*bytes));
    }
    for (size_t i = 0; i < files.size(); ++i) {
        appendIconFileImages(files[i], images);
        if (sourceOf) sourceOf->resize(images.size(), i);
    }
    if (images.empty()) {
        // Nothing to join: an icon file without images would only destroy the target.
        const std::filesystem::path only = sources.size() == 1 ? sources[0] : std::filesystem::path{};
        return Failure(Fault::NoIcon, Format::IconFile, only).withCount(sources.size());
    }
    return {};
}

}  // namespace

Result<JoinedIconFile> joinIconFileBytes(const std::vector<std::filesystem::path>& sources) {
    std::vector<std::vector<uint8_t>> files;
    std::vector<JoinImage> images;
    JoinedIconFile joined;
    if (auto read = readJoinImages(sources, files, images, &joined.sourceOf); !read) return read.failure();
    if (auto fits = checkJoinLimits(images); !fits) return fits.failure();
    joined.bytes = buildJoinedIconFile(images);
    return joined;
}

Result<size_t> joinIconFiles(const std::vector<std::filesystem::path>& sources, const std::filesystem::path& target) {
    std::vector<std::vector<uint8_t>> files;
    std::vector<JoinImage> images;
    if (auto read = readJoinImages(sources, files, images, nullptr); !read) return read.failure();
    return writeJoined(target, images);
}

Result<size_t> insertIconFile(const std::filesystem::path& iconFile, const std::filesystem::path& target,
                              const ConfirmLoss& confirm) {
    // Both files are taken apart the way the splitting does it; each image then
    // stands in the joined file as its single-image icon file has it. The target is
    // read whole: an insertion keeps every image it does not change.
    auto bytes = readFileBytes(target);
    if (!bytes) return bytes.failure().as(Fault::CannotOpen, Format::IconFile, target);
    if (!splitsAsIconFile(sourceKind(target, *bytes)))
        return Failure(Fault::NotIconFile, Format::IconFile, target);
    SplitSource existing{std::move(*bytes), {}, true};
    existing.images = iconFileImages(existing.bytes, ImageLimit::All);
    const auto inserted = readSplitSource(iconFile, ImageLimit::All);
    if (!inserted) return inserted.failure();
    std::vector<JoinImage> images;
    takeAsSingles(*inserted, images, nullptr);
    if (images.empty())
        return Failure(Fault::NoReadableIcon, Format::IconFile, iconFile).withOther(target);
    std::vector<size_t> dropped;
    takeAsSingles(existing, images, &dropped);
    if (auto fits = checkJoinLimits(images, target); !fits) return fits.failure();
    if (!dropped.empty()) {
        Failure loss(Fault::ImagesLeftOut, Format::IconFile, target);
        loss.positions = std::move(dropped);
        if (!confirm) return loss;
        if (!confirm(loss)) return Failure(Fault::Declined, Format::Unknown, target);
    }
    return writeJoined(target, images);
}

}  // namespace gs
