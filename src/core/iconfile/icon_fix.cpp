/*
 * Mends an icon or cursor file by rebuilding it from its images. The inspector's findings for the
 * file's first set decide which images are dropped, which get pixel or format repairs, and whether
 * missing sizes are made. Each image is a Work that borrows the input bytes until a repair writes
 * to it. Entries are then rebuilt from each image's own header, readable images are sorted among
 * their slots, and the file is joined again. A second inspection of the result decides which
 * findings count as mended; with none, the input bytes are returned unchanged.
 */
#include "core/iconfile/icon_fix.h"

#include <algorithm>
#include <set>

#include "core/file_io.h"
#include "core/iconfile/icon_check_rules.h"
#include "core/iconfile/icon_decode.h"
#include "core/iconfile/icon_pixels.h"
#include "core/iconfile/join.h"
#include "core/iconfile/make_icon.h"
#include "core/pictures/png_codec.h"

namespace gs {

namespace {

// One image of the file being mended: its entry and data, the data copied only when a
// fix changes it.
struct Work {
    IconDirEntry entry;
    // Borrowed from the input bytes, and empty for images made by missingSizes.
    std::span<const uint8_t> original;
    std::vector<uint8_t> changed;
    bool isChanged = false;
    std::span<const uint8_t> data() const { return isChanged ? std::span<const uint8_t>(changed) : original; }
    // Copies the original only on the first write, so repairs applied in turn build on one
    // another.
    std::span<uint8_t> writable() {
        if (!isChanged) {
            changed.assign(original.begin(), original.end());
            isChanged = true;
        }
        return changed;
    }
    void replace(std::vector<uint8_t> bytes) {
        changed = std::move(bytes);
        isChanged = true;
    }
};

// Findings hold the directory index of their image, so position must be the entry's index in the
// input directory, not its place among the kept Works.
bool has(const std::vector<Finding>& findings, Check check, size_t position) {
    return std::any_of(findings.begin(), findings.end(),
                       [&](const Finding& f) { return f.check == check && f.image == position; });
}

// Whether the fix, with these options, mends a finding.
bool mends(const Finding& f, const FixOptions& options) {
    if (f.mend == Mend::Always) return true;
    if (f.mend != Mend::Asked) return false;
    // Any other asked finding is mended only when sizes to add were given. For example, with
    // png256 false and addSizes {16}, a Bitmap256 finding is not mended but the other asked ones
    // are.
    if (f.check == Check::Bitmap256) return options.png256;
    return !options.addSizes.empty();
}

// The picture of a decoded image with its transparency in alpha, as make takes it.
Bitmap pictureOf(const IconHandle& icon) {
    Bitmap picture = icon.color;
    for (int y = 0; y < picture.height(); ++y) {
        uint8_t* row = picture.scanLine(y);
        for (int x = 0; x < picture.width(); ++x) {
            const size_t i = static_cast<size_t>(y) * static_cast<size_t>(icon.width) + static_cast<size_t>(x);
            const bool masked = i < icon.mask.size() && icon.mask[i];
            // Images with real alpha keep their pixels; only the others have their mask turned
            // into alpha.
            if (icon.hasAlpha) continue;
            // Masked pixels become fully transparent black, and the rest fully opaque. For
            // example, a 24-bit image, decoded with alpha 0 everywhere, gets alpha 255 wherever
            // its mask is clear.
            if (masked) std::fill(row + 4 * x, row + 4 * x + 4, uint8_t{0});
            else row[4 * x + 3] = 255;
        }
    }
    return picture;
}

// An empty vector means the data could not be decoded, and callers then leave the image as it was.
std::vector<uint8_t> asPng(std::span<const uint8_t> data) {
    if (hasPngSignature(data)) {
        auto picture = decodePng(data);
        return picture ? encodePng(*picture) : std::vector<uint8_t>{};
    }
    const auto icon = decodeIconImage(data);
    return icon ? encodePng(pictureOf(*icon)) : std::vector<uint8_t>{};
}

// The pixel and format fixes of one image.
void mendImage(Work& work, size_t position, const std::vector<Finding>& findings, const FixOptions& options) {
    // An image whose head cannot be read gets no repair and is kept as it was.
    const auto head = readImageHead(work.data());
    if (!head) return;
    if (head->png) {
        if (has(findings, Check::PngFormat, position))
            if (auto png = asPng(work.data()); !png.empty()) work.replace(std::move(png));
        return;
    }
    if (const auto layout = dibIconLayout(head->dib)) {
        if (has(findings, Check::MaskedNotBlack, position)) {
            // Keeps the copy only when blackUnderMask reports a change.
            std::vector<uint8_t> copy(work.data().begin(), work.data().end());
            if (blackUnderMask(copy, *layout)) work.replace(std::move(copy));
        }
        // writable() copies once, so alphaFromMask and maskFromAlpha both change the same buffer.
        if (has(findings, Check::AlphaZero, position)) alphaFromMask(work.writable(), *layout);
        if (has(findings, Check::MaskEmpty, position)) maskFromAlpha(work.writable(), *layout);
    }
    // Comes after the pixel repairs, so the PNG carries the repaired pixels.
    if (options.png256 && has(findings, Check::Bitmap256, position))
        if (auto png = asPng(work.data()); !png.empty()) work.replace(std::move(png));
}

// The images of the sizes asked for that the set lacks, made from its largest image.
std::vector<std::vector<uint8_t>> missingSizes(const std::vector<Work>& works, const FixOptions& options) {
    // Only square sizes count as present, so a 32x16 image does not stop a 32 from being made.
    std::set<int> present;
    const Work* largest = nullptr;
    int64_t largestArea = 0;
    for (const Work& w : works) {
        const auto facts = readImageFacts(w.data());
        if (!facts || !isIconImageUsable(*facts)) continue;
        if (facts->width == facts->height) present.insert(facts->width);
        const int64_t area = int64_t{facts->width} * facts->height;
        // Strictly greater, so among equal areas the earliest image is the source.
        if (area > largestArea) {
            largest = &w;
            largestArea = area;
        }
    }
    std::vector<std::vector<uint8_t>> made;
    if (!largest) return made;
    const auto icon = decodeIconImage(largest->data());
    if (!icon) return made;
    MakeIconOptions make;
    make.depth = 32;
    const IconMaker maker(pictureOf(*icon), make);
    // Each size enters present after its attempt, so a size asked for twice, such as {32, 32}, is
    // made at most once.
    for (int size : options.addSizes) {
        if (present.count(size)) continue;
        Bitmap color, mask;
        if (!maker.image(size, color, mask)) continue;
        StoredIconImage stored = storeIconImage(color, mask, make);
        if (!stored.data.empty()) made.push_back(std::move(stored.data));
        present.insert(size);
    }
    return made;
}

CheckedImage checkedOf(const Work& work) {
    CheckedImage image;
    image.entry = work.entry;
    image.head = readImageHead(work.data());
    return image;
}

}  // namespace

Result<FixOutcome> fixIconFileBytes(std::span<const uint8_t> bytes, const FixOptions& options) {
    const auto dir = readIconDirectory(bytes, ImageLimit::All);
    if (!dir) return Failure(Fault::NotIconFile, Format::IconFile);
    const CheckReport before = checkIconFileBytes(bytes);
    const std::vector<Finding>& findings = before.sets.front().findings;
    FixOutcome outcome;
    // Returning before the rebuild hands back the input unchanged.
    outcome.bytes.assign(bytes.begin(), bytes.end());
    if (std::none_of(findings.begin(), findings.end(), [&](const Finding& f) { return mends(f, options); }))
        return outcome;

    const bool cursor = dir->header.type == 2;
    std::vector<Work> works;
    for (size_t i = 0; i < dir->entries.size(); ++i) {
        const auto data = entryImageBytes(bytes, dir->entries[i]);
        // Entries whose bytes fall outside the file and images flagged as duplicates are dropped
        // here.
        if (!data || has(findings, Check::DuplicateImage, i)) continue;
        Work work{dir->entries[i], *data, {}, false};
        mendImage(work, i, findings, options);
        works.push_back(std::move(work));
    }
    if (!cursor)
        for (auto& made : missingSizes(works, options)) {
            Work work;
            work.replace(std::move(made));
            works.push_back(std::move(work));
        }
    // The directory from the images: a cursor keeps its hotspots.
    for (Work& work : works) {
        const auto facts = readImageFacts(work.data());
        // An image whose facts cannot be read keeps the entry it had.
        const auto entry = facts ? singleImageEntry(*facts, work.data().size()) : std::nullopt;
        if (!entry) continue;
        const IconDirEntry stored = work.entry;
        work.entry = *entry;
        if (cursor) {
            work.entry.planes = stored.planes;
            work.entry.bitCount = stored.bitCount;
        }
    }
    // The readable images ordered among the places they hold; the others stay where they are.
    std::vector<size_t> slots;
    std::vector<CheckedImage> keys;
    for (size_t i = 0; i < works.size(); ++i) {
        CheckedImage key = checkedOf(works[i]);
        // Images without a readable head cannot be compared and stay out of the sort.
        if (!key.head) continue;
        slots.push_back(i);
        keys.push_back(std::move(key));
    }
    std::vector<size_t> order(slots.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return standsBefore(keys[a], keys[b]); });
    std::vector<Work> placed(works.size());
    for (size_t i = 0; i < works.size(); ++i)
        if (!std::binary_search(slots.begin(), slots.end(), i)) placed[i] = std::move(works[i]);
    for (size_t k = 0; k < slots.size(); ++k) placed[slots[k]] = std::move(works[slots[order[k]]]);
    works = std::move(placed);
    std::vector<JoinImage> joined;
    for (const Work& work : works) joined.push_back({work.entry, work.data()});
    if (auto fits = checkJoinLimits(joined); !fits) return fits.failure();
    std::vector<uint8_t> fixed = buildJoinedIconFile(joined, cursor ? 2 : 1);

    // What the new file no longer shows is what was mended; when that is nothing, the
    // file is left as it was.
    const CheckReport after = checkIconFileBytes(fixed);
    std::multiset<Check> remaining;
    for (const Finding& f : after.sets.front().findings) remaining.insert(f.check);
    for (const Finding& f : findings)
        if (mends(f, options) && !remaining.count(f.check)) outcome.mended.push_back(f);
    // With nothing mended, the rebuilt bytes are discarded, even when dropping or reordering
    // changed them.
    if (!outcome.mended.empty()) outcome.bytes = std::move(fixed);
    return outcome;
}

Result<FixOutcome> fixIconFile(const std::filesystem::path& source, const std::filesystem::path& target,
                               const FixOptions& options) {
    auto bytes = readFileBytes(source);
    if (!bytes) return bytes.failure().as(Fault::CannotOpen, Format::IconFile, source);
    auto outcome = fixIconFileBytes(*bytes, options);
    if (!outcome) {
        // Not an icon file is said of the source; the format's limits of the target.
        const Failure& f = outcome.failure();
        return f.as(f.fault, Format::IconFile, f.fault == Fault::NotIconFile ? source : target);
    }
    std::error_code ec;
    // An error from equivalent counts as different files, so the bytes are then written.
    if (!outcome->changed() && std::filesystem::equivalent(source, target, ec)) return outcome;
    if (auto written = writeFileAtomic(target, outcome->bytes); !written)
        return written.failure().as(Fault::CannotWrite, Format::IconFile, target);
    return outcome;
}

}  // namespace gs
