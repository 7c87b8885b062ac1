#pragma once
// Icon splitting: every icon image of an icon file, cursor file or executable becomes
// a single-image icon file ("ic<K>_<n>.ico") in the working folder, described by an
// info line (" N# WxHxBbits").
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/iconfile/icon_format.h"
#include "core/result.h"

namespace gs {

class ByteSource;
class FileSource;

using StringList = std::vector<std::string>;

// What a source of icons is. Icon and cursor files are split alike, through their
// directory; an executable through its resources.
enum class SourceKind { IconFile, CursorFile, Executable };

// The kind the first bytes of a file name, from them alone: an icon file header
// (reserved 0, type 1 for an icon file or 2 for a cursor file, at least one image) or
// an executable's "MZ"; std::nullopt for anything else.
std::optional<SourceKind> headerKind(std::span<const uint8_t> head);

// True when the bytes begin like an icon or cursor file (headerKind) and the
// directory fits inside the data.
bool looksLikeIconFile(std::span<const uint8_t> file);
bool looksLikeIconFile(ByteSource& file);

// What the source at `path` is split as, decided here alone: the kind of its icon or
// cursor file header when it looks like one (looksLikeIconFile); else an icon file
// when its extension is ".ico" in any case; else an executable.
SourceKind sourceKind(const std::filesystem::path& path, ByteSource& file);
SourceKind sourceKind(const std::filesystem::path& path, std::span<const uint8_t> file);
// Whether the icon file branch splits a source of that kind.
constexpr bool splitsAsIconFile(SourceKind kind) { return kind != SourceKind::Executable; }

// One icon image of a source, ready to become an icon image file.
struct SplitImage {
    int position = 0;                  // its place in an icon file's directory; -1 for an executable
    std::span<const uint8_t> data;     // the image data inside the source bytes
};

// One icon image of a source by its place in the source, before its bytes are read.
struct ImagePlace {
    int position = 0;       // as SplitImage::position
    uint64_t offset = 0;    // where its data starts in the source
    uint32_t size = 0;      // the size of its data
    bool shown = true;      // among the images the windows show (see ImageLimit)
    bool undersized = false;  // an executable's image the windows leave out for its size (see ExeIconRow)
    // The entry of its single-image icon file, from the image's first bytes; std::nullopt
    // when the image is too short to describe itself (no file is made of it).
    std::optional<IconDirEntry> entry;
};

// The images of an icon file, in directory order, up to `limit`; images whose data
// does not lie wholly inside the file are left out. A directory cut short by the end
// of the file ends the list. Only the header, the directory and the first bytes of
// each image are read.
std::vector<ImagePlace> iconFilePlaces(ByteSource& file, ImageLimit limit = ImageLimit::Shown);
std::vector<SplitImage> iconFileImages(std::span<const uint8_t> file, ImageLimit limit = ImageLimit::Shown);
// The images of an executable that pass the acceptance test (see exe_icons.h); a file
// that is no executable the walk understands fails as Fault::NoIcon. From bytes in
// memory such a file simply has no images.
Result<std::vector<ImagePlace>> exePlaces(ByteSource& file, ImageLimit limit = ImageLimit::Shown);
std::vector<SplitImage> exeImages(std::span<const uint8_t> file, ImageLimit limit = ImageLimit::Shown);

// The images of the source at `path` as the splitting takes them, with the source's
// bytes they point into. Fails as Fault::CannotOpen when the source cannot be read, in
// the format its name gives it (Format::IconFile for ".ico", else Format::Executable).
struct SplitSource {
    std::vector<uint8_t> bytes;
    std::vector<SplitImage> images;
    bool iconFile = false;
};
Result<SplitSource> readSplitSource(const std::filesystem::path& path, ImageLimit limit = ImageLimit::Shown);

// A source file opened for listing and splitting without reading it whole: the places
// of its images come from its headers, its directories and the first bytes of each
// image, and each image's data is read when it is wanted. Memory held: the places and the largest image read.
class SplitFile {
public:
    // Fails as readSplitSource does when the file cannot be opened, with
    // Cause::ShrankWhileRead when it fails while its directories are read, and as
    // Fault::NoIcon when a file taken for an executable is none.
    static Result<std::unique_ptr<SplitFile>> open(const std::filesystem::path& path, ImageLimit limit = ImageLimit::Shown);
    ~SplitFile();

    bool iconFile() const { return iconFile_; }
    const std::vector<ImagePlace>& images() const { return images_; }
    // The data of an image, valid until the next read. Fails as open() does when the
    // file no longer holds it.
    Result<std::span<const uint8_t>> data(const ImagePlace& image);

private:
    SplitFile(const std::filesystem::path& path, std::unique_ptr<FileSource> source);

    std::filesystem::path path_;
    std::unique_ptr<FileSource> source_;
    std::vector<ImagePlace> images_;
    bool iconFile_ = false;
};

// How many images of `source`, opened with ImageLimit::All, the windows would take if
// they had no limit of limits::kMaxImagesPerFile: every image that describes itself,
// less an executable's undersized ones.
size_t imagesWithoutLimit(const SplitFile& source);

// The info line of the N-th file: " N# WxHxBbits", W and H the sides its entry
// stores, a stored 0 written as the 256 it stands for.
std::string infoLine(size_t index, const WrittenIconImage& facts);

// The name of the next icon image file for position K: folder/ic<K>_<n>.ico with the
// smallest n from 0 upward that names no existing file.
std::filesystem::path nextIconImageName(const std::filesystem::path& workFolder, size_t k);

// Splits the file at `path` into icon image files in `workFolder`, appending their
// paths to `names` and their info lines to `infoLines`. Answers the count of `names`
// afterwards. Fails as SplitFile::open does (the lists unchanged), and as
// Fault::CannotCreate (Format::IconFile) when an icon image file cannot be created, or
// as SplitFile::data when the source fails while it is read; the entries added before stay.
// `written`, when given, receives each icon image file's path and bytes once it is
// written (the icon list makes its thumbnails from them without reading them back).
using SplitWritten = std::function<void(const std::string& path, std::span<const uint8_t> bytes)>;
Result<int> SplitIconFile(const std::filesystem::path& path, const std::filesystem::path& workFolder,
                          StringList& names, StringList& infoLines, const SplitWritten& written = {});
// The same splitting of a source already opened, every image it lists. Answers how
// many of the files written hold images the windows show, and how many hold images
// they leave out for their size; fails as SplitIconFile does.
struct WrittenCounts {
    size_t shown = 0;
    size_t undersized = 0;
};
Result<WrittenCounts> writeIconImageFiles(SplitFile& source, const std::filesystem::path& workFolder,
                                          StringList& names, StringList& infoLines, const SplitWritten& written = {});

}  // namespace gs
