/*
 * Runs the icon inspector over an icon or cursor file held in memory, over each icon group of an
 * executable, or over a path that may be either. Each source becomes one or more CheckedSets. For
 * a file, the layout checks run first. Then checkImage runs on every image whose data can be had,
 * and checkSet runs over those images. pickRows runs last, because it reads the heads that
 * checkImage filled in. Findings gather in a FindingList whose add takes each finding's severity
 * and mend from kChecks, so that table alone decides how bad a check is and whether it is mended.
 */
#include "core/iconfile/icon_check.h"

#include <algorithm>
#include <map>

#include "core/byte_reader.h"
#include "core/byte_source.h"
#include "core/file_io.h"
#include "core/iconfile/exe_icons.h"
#include "core/iconfile/icon_check_rules.h"
#include "core/iconfile/split.h"

namespace gs {

namespace {

// One row of kChecks; checkCode, checkSeverity and checkMend all read their answer from it.
struct CheckInfo {
    Check check;
    const char* code;
    Severity severity;
    Mend mend;
};

// Short names so that each row of the table fits on one line.
constexpr Severity E = Severity::Error, W = Severity::Warning, N = Severity::Note;
constexpr Mend kNo = Mend::None, kFix = Mend::Always, kAsked = Mend::Asked;

// The table of every check: its stable code, how bad it is and whether the fix mends it.
constexpr CheckInfo kChecks[] = {
    {Check::HeaderReserved, "header-reserved", E, kFix},
    {Check::HeaderType, "header-type", E, kFix},
    {Check::NoImages, "no-images", E, kNo},
    {Check::DirectoryCut, "directory-cut", E, kFix},
    {Check::ImageOutside, "image-outside", E, kFix},
    {Check::ImagesOverlap, "images-overlap", W, kFix},
    {Check::BytesBetween, "bytes-between", N, kFix},
    {Check::BytesAfter, "bytes-after", N, kFix},
    {Check::GroupIconMissing, "group-icon-missing", E, kNo},
    {Check::ImageUnreadable, "image-unreadable", E, kNo},
    {Check::ImageTooLarge, "image-too-large", E, kNo},
    {Check::EntryWidth, "entry-width", W, kFix},
    {Check::EntryHeight, "entry-height", W, kFix},
    {Check::EntryDepth, "entry-depth", W, kFix},
    {Check::EntryColors, "entry-colors", W, kFix},
    {Check::EntryPlanes, "entry-planes", E, kFix},
    {Check::EntryReserved, "entry-reserved", E, kFix},
    {Check::EntrySize, "entry-size", W, kNo},
    {Check::ImageShort, "image-short", E, kNo},
    {Check::ImageLong, "image-long", N, kNo},
    {Check::DibHeaderSize, "dib-header-size", E, kNo},
    {Check::DibPlanes, "dib-planes", E, kNo},
    {Check::DibDepth, "dib-depth", E, kNo},
    {Check::DibCompression, "dib-compression", E, kNo},
    {Check::DibBitfields, "dib-bitfields", W, kNo},
    {Check::DibColorsUsed, "dib-colors-used", E, kNo},
    {Check::DibPaletteShort, "dib-palette-short", W, kNo},
    {Check::DibResolution, "dib-resolution", N, kNo},
    {Check::PngFormat, "png-format", W, kFix},
    {Check::PaletteIndex, "palette-index", W, kNo},
    {Check::PaletteAlpha, "palette-alpha", W, kNo},
    {Check::MaskedNotBlack, "masked-not-black", W, kFix},
    {Check::MaskEmpty, "mask-empty", W, kFix},
    {Check::AlphaZero, "alpha-zero", W, kFix},
    {Check::MaskAlpha, "mask-alpha", N, kNo},
    {Check::DuplicateImage, "duplicate-image", W, kFix},
    {Check::DuplicateSize, "duplicate-size", W, kNo},
    {Check::NotSquare, "not-square", W, kNo},
    {Check::No256, "no-256", W, kAsked},
    {Check::MissingMinimum, "missing-minimum-sizes", W, kAsked},
    {Check::MissingWindows, "missing-windows-sizes", N, kAsked},
    {Check::Bitmap256, "bitmap-256", N, kAsked},
    {Check::PngSmall, "png-small", N, kNo},
    {Check::EntryOrder, "entry-order", N, kFix},
};

// A linear search over the table; a Check without a row would get the first row's code, severity
// and mend.
const CheckInfo& info(Check check) {
    for (const CheckInfo& c : kChecks)
        if (c.check == check) return c;
    return kChecks[0];
}

// The images of an icon or cursor file, each with its data when it lies inside.
struct FileImage {
    IconDirEntry entry;
    std::optional<std::span<const uint8_t>> data;
};

// The header, the directory and the layout of the data.
void checkLayout(std::span<const uint8_t> file, const IconDirectory& dir, const std::vector<FileImage>& images,
                 FindingList& out) {
    // Each header finding carries the value as stored. DirectoryCut carries the number of entries
    // held as found and the header's count as expected.
    if (dir.header.reserved != 0) out.add(Check::HeaderReserved, {}, dir.header.reserved);
    if (dir.header.type != 1 && dir.header.type != 2) out.add(Check::HeaderType, {}, dir.header.type);
    if (dir.header.count == 0) out.add(Check::NoImages);
    if (dir.cut) out.add(Check::DirectoryCut, {}, static_cast<int64_t>(dir.entries.size()), dir.header.count);
    // The directory ends after the entries actually held, not after the count the header claims.
    const uint64_t directoryEnd = kIconFileHeaderSize + kIconDirEntrySize * uint64_t{dir.entries.size()};
    std::vector<size_t> inside;
    for (size_t i = 0; i < images.size(); ++i) {
        // An image without data cannot be placed, so it is left out of the layout walk below.
        if (!images[i].data) {
            out.add(Check::ImageOutside, i, images[i].entry.imageOffset, images[i].entry.bytesInRes);
        } else {
            inside.push_back(i);
        }
    }
    // The images by where their data lies: overlaps and unused bytes between them.
    std::stable_sort(inside.begin(), inside.end(), [&](size_t a, size_t b) {
        return images[a].entry.imageOffset < images[b].entry.imageOffset;
    });
    // reached is how far the data seen so far extends. It starts at the directory's end, so data
    // beginning inside the directory counts as an overlap.
    uint64_t reached = directoryEnd;
    std::optional<size_t> last;  // the image whose data reaches furthest
    for (size_t i : inside) {
        const uint64_t start = images[i].entry.imageOffset, end = start + images[i].entry.bytesInRes;
        // An empty image never overlaps. Example: image A at 100 with 50 bytes reaches 150; image
        // B at 140 overlaps and is reported against A. When B begins inside the directory, other
        // is left empty, because the overlap is with the directory and not with an image.
        if (start < reached && images[i].entry.bytesInRes > 0) {
            // Sameness is tested only against the image reaching furthest, which is the one an
            // exact repeat would follow after sorting.
            const bool same = last && images[*last].entry.imageOffset == start &&
                              images[*last].entry.bytesInRes == images[i].entry.bytesInRes;
            // An entry that repeats another's data is a duplicate, told as such.
            if (!same) out.add(Check::ImagesOverlap, i, 0, 0, start < directoryEnd ? std::nullopt : last);
        } else if (start > reached) {
            // A gap: with reached at 150 and the next image starting at 160, 10 unused bytes are
            // told before that image.
            out.add(Check::BytesBetween, i, static_cast<int64_t>(start - reached));
        }
        // Only an image that extends the covered range becomes last, so one lying wholly inside
        // another does not change later reports.
        if (end > reached) {
            reached = end;
            last = i;
        }
    }
    // Trailing bytes are told only when some image was placed; with none, reached is just the
    // directory's end.
    if (file.size() > reached && !inside.empty()) out.add(Check::BytesAfter, {}, static_cast<int64_t>(file.size() - reached));
}

}  // namespace

const char* checkCode(Check check) { return info(check).code; }
Severity checkSeverity(Check check) { return info(check).severity; }
Mend checkMend(Check check) { return info(check).mend; }

// Severity and mend always come from the table, so callers give only the check and its values.
void FindingList::add(Check check, std::optional<size_t> image, int64_t found, int64_t expected,
                      std::optional<size_t> other) {
    Finding f;
    f.check = check;
    f.severity = checkSeverity(check);
    f.mend = checkMend(check);
    f.image = image;
    f.other = other;
    f.found = found;
    f.expected = expected;
    findings.push_back(std::move(f));
}

int64_t CheckedImage::width() const {
    // Without a readable head, the entry's size is used, where 0 means 256.
    if (!head) return entryWidth();
    return head->png ? int64_t{head->ihdr.width} : int64_t{head->dib.biWidth};
}

int64_t CheckedImage::height() const {
    if (!head) return entryHeight();
    // A bitmap's stored height covers the colour image and its AND mask together, so it is halved:
    // a 32-pixel image stores 64.
    return head->png ? int64_t{head->ihdr.height} : int64_t{head->dib.biHeight} / 2;
}

int CheckedImage::bitCount() const {
    if (!head) return entry.bitCount;
    return head->facts().bitCount;
}

// Sums over every set; an executable's report may hold many.
size_t CheckReport::count(Severity severity) const {
    size_t n = 0;
    for (const CheckedSet& set : sets)
        n += static_cast<size_t>(std::count_if(set.findings.begin(), set.findings.end(),
                                               [&](const Finding& f) { return f.severity == severity; }));
    return n;
}

CheckReport checkIconFileBytes(std::span<const uint8_t> bytes) {
    CheckReport report;
    CheckedSet set;
    FindingList out;
    const auto dir = readIconDirectory(bytes, ImageLimit::All);
    // When the directory cannot be read, the report holds one set with a single DirectoryCut (0,
    // 0), no images and no pick rows.
    if (!dir) {
        out.add(Check::DirectoryCut, {}, 0, 0);
        set.findings = std::move(out.findings);
        report.sets.push_back(std::move(set));
        return report;
    }
    // The type field alone decides cursor, which later turns off the planes, depth and size-list
    // checks.
    set.cursor = dir->header.type == 2;
    std::vector<FileImage> images;
    images.reserve(dir->entries.size());
    // images follows dir->entries in order, so an image's index is its entry's position.
    for (const IconDirEntry& e : dir->entries) images.push_back({e, entryImageBytes(bytes, e)});
    // Layout runs before the per-image checks, so file-level findings come first in the list.
    checkLayout(bytes, *dir, images, out);
    std::vector<SetImage> members;
    for (size_t i = 0; i < images.size(); ++i) {
        CheckedImage image;
        // position equals the index in set.images; checkSet looks images up by a member's
        // position.
        image.position = i;
        image.entry = images[i].entry;
        image.size = images[i].entry.bytesInRes;
        // An image outside the file gets no head and no set checks, but it stays in images so that
        // positions still match the directory.
        if (images[i].data) {
            checkImage(image, *images[i].data, set.cursor, out);
            members.push_back({i, *images[i].data});
        }
        set.images.push_back(std::move(image));
    }
    // Runs after every image has been checked, so duplicates, sizes and order see every head
    // filled in.
    checkSet(set.images, members, set.cursor, out);
    set.findings = std::move(out.findings);
    set.picks = pickRows(set.images, set.cursor);
    report.sets.push_back(std::move(set));
    return report;
}

namespace {

// One icon group of an executable, its images read from the icon resources it names.
CheckedSet checkGroup(ByteSource& file, const ExeIconGroups& all, const ExeIconGroup& group) {
    CheckedSet set;
    set.groupId = group.id;
    set.groupNamed = group.named;
    set.groupName = group.name;
    FindingList out;
    const auto header = group.header();
    // A group that cannot be placed, or whose header cannot be read, yields only DirectoryCut (0,
    // 0).
    if (!group.place || !header) {
        out.add(Check::DirectoryCut, {}, 0, 0);
        set.findings = std::move(out.findings);
        return set;
    }
    if (header->reserved != 0) out.add(Check::HeaderReserved, {}, header->reserved);
    // Unlike a file, a group is held to type 1 only; type 2 is told as HeaderType.
    if (header->type != 1) out.add(Check::HeaderType, {}, header->type);
    if (header->count == 0) out.add(Check::NoImages);
    const auto entries = group.entries();
    // found is the number of entries held, expected is the header's count.
    if (entries.size() < header->count)
        out.add(Check::DirectoryCut, {}, static_cast<int64_t>(entries.size()), header->count);
    // The images' data is read whole, one at a time, then copied for the set's own checks.
    std::vector<std::vector<uint8_t>> held;
    std::vector<std::pair<size_t, size_t>> heldAt;  // position, index into `held`
    for (size_t i = 0; i < entries.size(); ++i) {
        CheckedImage image;
        image.position = i;
        image.entry = entries[i].entry;
        // Each entry names an icon resource by identifier. One that is absent from the icon table,
        // or whose bytes cannot be viewed, becomes GroupIconMissing with the identifier as found.
        const auto it = all.icons.find(entries[i].iconId);
        const auto data = it == all.icons.end() ? std::nullopt : file.view(it->second.offset, it->second.size);
        if (!data) {
            out.add(Check::GroupIconMissing, i, entries[i].iconId);
        } else {
            image.size = data->size();
            // A group has no offsets to lay out, so the stated size against the resource's real
            // size is the one layout fact compared.
            if (entries[i].entry.bytesInRes != data->size())
                out.add(Check::EntrySize, i, entries[i].entry.bytesInRes, static_cast<int64_t>(data->size()));
            // Group images are always checked as icons, never as cursors.
            checkImage(image, *data, false, out);
            heldAt.push_back({i, held.size()});
            // heldAt keeps an index rather than a pointer, and members is built only once held is
            // complete, so every span given to checkSet refers to the finished copies.
            held.emplace_back(data->begin(), data->end());
        }
        set.images.push_back(std::move(image));
    }
    std::vector<SetImage> members;
    for (const auto& [position, index] : heldAt) members.push_back({position, held[index]});
    checkSet(set.images, members, false, out);
    set.findings = std::move(out.findings);
    set.picks = pickRows(set.images, false);
    return set;
}

}  // namespace

Result<CheckReport> checkIconSource(const std::filesystem::path& path) {
    auto source = FileSource::open(path);
    // An unopenable file fails as CannotOpen, carrying the source's own failure.
    if (!source) return source.failure().as(Fault::CannotOpen, Format::Unknown, path);
    ByteSource& file = **source;
    // An icon file header counting no image is checked as what it is, too.
    const auto head = file.view(0, kIconFileHeaderSize);
    const auto header = head ? parseHeader(*head) : std::nullopt;
    // A header counts as an icon file's when its reserved field is 0 and its type is 1 or 2,
    // whatever its count says; anything else is treated as an executable unless sourceKind says it
    // splits as an icon file.
    const bool iconHeader = header && header->reserved == 0 && (header->type == 1 || header->type == 2);
    if (iconHeader || splitsAsIconFile(sourceKind(path, file))) {
        const auto bytes = file.view(0, file.size());
        // The whole-file view failing after the header was read means the file shrank meanwhile.
        if (!bytes) return Failure(Fault::CannotOpen, Format::IconFile, path).withCause(Cause::ShrankWhileRead, file.failure());
        return checkIconFileBytes(*bytes);
    }
    auto report = checkExecutableGroups(file);
    // A source failure during the group reading makes the report unusable, so it is tested before
    // the report.
    if (!file.failure().empty())
        return Failure(Fault::CannotOpen, Format::Executable, path).withCause(Cause::ShrankWhileRead, file.failure());
    // A file that is not an executable either yields NoIcon with count 1.
    if (!report) return Failure(Fault::NoIcon, Format::Executable, path).withCount(1);
    return std::move(*report);
}

std::optional<CheckReport> checkExecutableGroups(ByteSource& file) {
    const ExeIconGroups groups = readExeIconGroups(file);
    if (!groups.executable) return std::nullopt;
    CheckReport report;
    report.executable = true;
    // One set per group, in the order readExeIconGroups gives them; an executable without groups
    // gets a report with no sets.
    for (const ExeIconGroup& group : groups.groups) report.sets.push_back(checkGroup(file, groups, group));
    return report;
}

}  // namespace gs
