/*
 * Finds the images in an icon file, a cursor file or an executable and writes each one as its own
 * single-image icon file. A source's kind comes from its first bytes when they hold a whole icon
 * directory, and from its extension otherwise; icon and cursor files take their images from the
 * directory, executables from buildExeIconTable. readSplitSource reads the whole file and hands
 * out views into it, while SplitFile::open keeps a FileSource open and records only the places,
 * whose bytes data() views later. writeIconImageFiles walks those places in order, names each file
 * with nextIconImageName and tells the optional callback about it. A source that failed while it
 * was read becomes Fault::CannotOpen with that cause.
 */
#include "core/iconfile/split.h"

#include <algorithm>
#include <cctype>

#include "core/byte_source.h"
#include "core/file_io.h"
#include "core/iconfile/exe_icons.h"
#include "core/limits.h"

namespace gs {

namespace {

std::string lowerExtension(const std::filesystem::path& path) {
    std::string ext = path.extension().string();
    // Each char goes through unsigned char before tolower, since a negative char is undefined
    // there; ".ICO" becomes ".ico".
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext;
}

// The kind of a source whose bytes cannot be read: the one rule, by its name alone.
bool splitsAsIconFileByName(const std::filesystem::path& path) {
    // With no bytes the header test fails, so sourceKind decides by the extension alone.
    return splitsAsIconFile(sourceKind(path, std::span<const uint8_t>{}));
}

// A source that cannot be opened or read, as the branch that reads it takes it.
Failure cannotOpen(const std::filesystem::path& path, Failure failure = {}) {
    return failure.as(Fault::CannotOpen, splitsAsIconFileByName(path) ? Format::IconFile : Format::Executable, path);
}

// A source that failed while it was read: it shrank, or the system's read failed.
Failure failedWhileRead(const std::filesystem::path& path, const ByteSource& source) {
    // The source's own message is used when it gave one, a general sentence otherwise.
    return cannotOpen(path, Failure(Fault::CannotOpen).withCause(Cause::ShrankWhileRead, source.failure().empty() ? "The file could not be read." : source.failure()));
}

// The images at `places` as views into bytes held in memory.
std::vector<SplitImage> imagesAt(std::span<const uint8_t> file, const std::vector<ImagePlace>& places) {
    std::vector<SplitImage> images;
    images.reserve(places.size());
    for (const ImagePlace& p : places)
        images.push_back({p.position, file.subspan(static_cast<size_t>(p.offset), p.size)});
    return images;
}

}  // namespace

std::optional<SourceKind> headerKind(std::span<const uint8_t> head) {
    // "MZ" at the start marks an executable before any directory is parsed.
    if (head.size() >= 2 && head[0] == 'M' && head[1] == 'Z') return SourceKind::Executable;
    const auto header = parseHeader(head);
    // A nonzero reserved field or an image count of 0 means no icon directory.
    if (!header || header->reserved != 0 || header->count == 0) return std::nullopt;
    if (header->type == 1) return SourceKind::IconFile;
    if (header->type == 2) return SourceKind::CursorFile;
    return std::nullopt;
}

bool looksLikeIconFile(ByteSource& file) {
    const auto bytes = file.view(0, kIconFileHeaderSize);
    const auto kind = bytes ? headerKind(*bytes) : std::nullopt;
    if (!kind || !splitsAsIconFile(*kind)) return false;
    // The header named at least one image, so it was read whole.
    const auto header = parseHeader(*bytes);
    // The whole directory must fit in the file: header plus count entries, summed in 64 bits so a
    // large count cannot overflow.
    return header && kIconFileHeaderSize + kIconDirEntrySize * uint64_t{header->count} <= file.size();
}

bool looksLikeIconFile(std::span<const uint8_t> file) {
    MemorySource source(file);
    return looksLikeIconFile(source);
}

SourceKind sourceKind(const std::filesystem::path& path, ByteSource& file) {
    // The contents win over the name: an icon file named .exe still splits as one, and a cursor
    // header gives CursorFile.
    if (looksLikeIconFile(file)) {
        const auto head = file.view(0, kIconFileHeaderSize);
        if (const auto kind = head ? headerKind(*head) : std::nullopt) return *kind;
    }
    // Without a usable header, only a name ending ".ico" in any case is taken as an icon file.
    return lowerExtension(path) == ".ico" ? SourceKind::IconFile : SourceKind::Executable;
}

SourceKind sourceKind(const std::filesystem::path& path, std::span<const uint8_t> file) {
    MemorySource source(file);
    return sourceKind(path, source);
}

std::vector<ImagePlace> iconFilePlaces(ByteSource& file, ImageLimit limit) {
    std::vector<ImagePlace> places;
    // An unreadable directory gives no places.
    const auto directory = readIconDirectory(file, limit);
    if (!directory) return places;
    for (size_t k = 0; k < directory->entries.size(); ++k) {
        const IconDirEntry& entry = directory->entries[k];
        // Entries whose data runs past the file's end are left out. position keeps the entry's
        // index, so names follow the directory even with gaps, and only the first
        // kMaxImagesPerFile entries by index are shown.
        if (file.contains(entry.imageOffset, entry.bytesInRes))
            places.push_back({static_cast<int>(k), entry.imageOffset, entry.bytesInRes,
                              k < static_cast<size_t>(limits::kMaxImagesPerFile), false, {}});
    }
    // Then the images' first bytes (the directory's view ends with the first of them).
    for (ImagePlace& place : places) {
        // Only the image's first bytes are read. An image whose facts cannot be read keeps no
        // entry, and writeIconImageFiles skips it.
        const auto head = file.view(place.offset, std::min<uint64_t>(place.size, kImageHeadBytes));
        const auto facts = head ? readImageFacts(*head) : std::nullopt;
        if (facts) place.entry = singleImageEntry(*facts, place.size);
    }
    return places;
}

std::vector<SplitImage> iconFileImages(std::span<const uint8_t> file, ImageLimit limit) {
    MemorySource source(file);
    return imagesAt(file, iconFilePlaces(source, limit));
}

Result<std::vector<ImagePlace>> exePlaces(ByteSource& file, ImageLimit limit) {
    const ExeIconTable table = buildExeIconTable(file, limit);
    // A read failure is checked before the table is used, since the table of a failed read may be
    // incomplete.
    if (!file.failure().empty())
        return Failure(Fault::CannotOpen, Format::Executable).withCause(Cause::ShrankWhileRead, file.failure());
    if (!table.executable) return Failure(Fault::NoIcon, Format::Executable);
    std::vector<ImagePlace> places;
    // The windows take the first rows that are not undersized, whether usable or not.
    size_t taken = 0;
    for (const ExeIconRow& row : table.rows) {
        // Only rows that are not undersized count toward the limit, usable or not. With a limit of
        // 2 and rows undersized, A, B, C, A and B are shown; C is kept but not shown.
        const bool shown = !row.undersized && taken < static_cast<size_t>(limits::kMaxImagesPerFile);
        if (!row.undersized) ++taken;
        if (row.unusable || !file.contains(row.offset, row.size)) continue;
        // Executable images carry position -1; writeIconImageFiles numbers them by the names
        // written so far.
        places.push_back({-1, row.offset, row.size, shown, row.undersized, singleImageEntry(row.facts, row.size)});
    }
    return places;
}

std::vector<SplitImage> exeImages(std::span<const uint8_t> file, ImageLimit limit) {
    MemorySource source(file);
    auto places = exePlaces(source, limit);
    // A failure here gives no images at all.
    return places ? imagesAt(file, *places) : std::vector<SplitImage>{};
}

Result<SplitSource> readSplitSource(const std::filesystem::path& path, ImageLimit limit) {
    auto bytes = readFileBytes(path);
    if (!bytes) return cannotOpen(path, bytes.failure());
    SplitSource source;
    source.bytes = std::move(*bytes);
    // The kind is judged from the bytes read, not from a second read of the file.
    source.iconFile = splitsAsIconFile(sourceKind(path, source.bytes));
    source.images = source.iconFile ? iconFileImages(source.bytes, limit) : exeImages(source.bytes, limit);
    return source;
}

SplitFile::SplitFile(const std::filesystem::path& path, std::unique_ptr<FileSource> source)
    : path_(path), source_(std::move(source)) {}

SplitFile::~SplitFile() = default;

Result<std::unique_ptr<SplitFile>> SplitFile::open(const std::filesystem::path& path, ImageLimit limit) {
    auto source = FileSource::open(path);
    if (!source) return cannotOpen(path, source.failure());
    std::unique_ptr<SplitFile> file(new SplitFile(path, std::move(*source)));
    ByteSource& bytes = *file->source_;
    file->iconFile_ = splitsAsIconFile(sourceKind(path, bytes));
    if (file->iconFile_) {
        file->images_ = iconFilePlaces(bytes, limit);
    } else {
        auto places = exePlaces(bytes, limit);
        // A failed read is reported as such before the places' own failure, which would otherwise
        // read as Fault::NoIcon.
        if (!bytes.failure().empty()) return failedWhileRead(path, bytes);
        if (!places) return places.failure().as(Fault::NoIcon, Format::Executable, path);
        file->images_ = std::move(*places);
    }
    // The icon-file branch reads through the source too, so its failure is checked here.
    if (!bytes.failure().empty()) return failedWhileRead(path, bytes);
    return file;
}

Result<std::span<const uint8_t>> SplitFile::data(const ImagePlace& image) {
    const auto view = source_->view(image.offset, image.size);
    if (!view) return failedWhileRead(path_, *source_);  // the places lie inside the size the file had
    return *view;
}

std::string infoLine(size_t index, const WrittenIconImage& facts) {
    // An entry stores a side of 256 pixels as 0; a person reads 256.
    const auto side = [](uint8_t stored) { return stored == 0 ? 256 : int{stored}; };
    // Index 3 with width and height 0 at 32 bits gives " 3# 256x256x32bits".
    std::string line(" ");
    line += std::to_string(index);
    line += "# ";
    line += std::to_string(side(facts.width));
    line += 'x';
    line += std::to_string(side(facts.height));
    line += 'x';
    line += std::to_string(facts.bitCount);
    line += "bits";
    return line;
}

std::filesystem::path nextIconImageName(const std::filesystem::path& workFolder, size_t k) {
    const std::string stem = "ic" + std::to_string(k) + "_";
    // The first free n wins: ic2_0.ico, then ic2_1.ico, and so on, with no upper bound.
    for (size_t n = 0;; ++n) {
        auto name = workFolder / (stem + std::to_string(n) + ".ico");
        std::error_code ec;
        // A dangling link still takes the name.
        if (!std::filesystem::exists(std::filesystem::symlink_status(name, ec))) return name;
    }
}

size_t imagesWithoutLimit(const SplitFile& source) {
    // Counts the places that have an entry and are not undersized, whether they are shown or not.
    return static_cast<size_t>(std::count_if(source.images().begin(), source.images().end(), [](const ImagePlace& p) {
        return p.entry && !p.undersized;
    }));
}

Result<WrittenCounts> writeIconImageFiles(SplitFile& source, const std::filesystem::path& workFolder,
                                          StringList& names, StringList& infoLines, const SplitWritten& written) {
    WrittenCounts counts;
    for (const ImagePlace& image : source.images()) {
        if (!image.entry) continue;  // an image too short to describe itself
        // Icon files keep their directory position in the name. Executables take the count of
        // names so far, which includes names already in the list before the call.
        const size_t k = source.iconFile() ? static_cast<size_t>(image.position) : names.size();
        const auto target = nextIconImageName(workFolder, k);
        const auto data = source.data(image);
        // A read failure ends the split; the files written before it stay, and names lists them.
        if (!data) return data.failure();
        WrittenIconImage facts;
        const auto fileBytes = singleImageIconFile(*data, &facts);
        if (fileBytes.empty()) continue;  // an image too short to describe itself
        // The file appears whole or not at all, even when the program is killed meanwhile.
        if (auto made = createFileWhole(target, fileBytes); !made)
            return made.failure().as(Fault::CannotCreate, Format::IconFile, target);
        names.push_back(target.string());
        if (written) written(names.back(), fileBytes);
        // Info lines are numbered by their own count, again including lines already in the list.
        infoLines.push_back(infoLine(infoLines.size(), facts));
        // shown and undersized count only the images whose files were written.
        if (image.shown) ++counts.shown;
        if (image.undersized) ++counts.undersized;
    }
    return counts;
}

Result<int> SplitIconFile(const std::filesystem::path& path, const std::filesystem::path& workFolder,
                          StringList& names, StringList& infoLines, const SplitWritten& written) {
    const auto source = SplitFile::open(path);
    if (!source) return source.failure();
    const auto counts = writeIconImageFiles(**source, workFolder, names, infoLines, written);
    if (!counts) return counts.failure();
    // The answer is the length of names, which includes any names it held before the call.
    return static_cast<int>(names.size());
}

}  // namespace gs
