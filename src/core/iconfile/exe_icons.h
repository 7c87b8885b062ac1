#pragma once
// Icon images inside executables and libraries: the single icon images (resource
// type RT_ICON) found by walking the file's resource directory, with their position
// and size in the file. The walk reads through a byte source (bytes in memory, or a
// file read in bounded pieces: only the headers, the resource tree and the first
// bytes of each image); every read is bounded, the walk never visits a directory
// twice and never goes deeper than the three levels of a resource tree (type, name,
// language). A file source that fails while it is walked (it shrank) keeps the reason
// in its failure(); what the walk found then is not to be used.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/iconfile/icon_format.h"

namespace gs {

inline constexpr uint32_t kRtIcon = 3;
inline constexpr uint32_t kRtGroupIcon = 14;

struct ExeIconRow {
    uint32_t offset = 0;     // position of the image data in the file
    uint32_t size = 0;       // size of the image data in bytes
    uint32_t id = 0;         // the entry's identifier in the icon type directory
    bool named = false;      // the entry has a string name instead of a numeric identifier
    bool unusable = false;   // set when the image failed the image acceptance test
    IconImageFacts facts;    // what the acceptance test read of the image, when it passed
    bool undersized = false; // fewer than limits::kMinExeIconBytes: the windows leave it out
};

class ByteSource;

// The icon images of one executable, in the order of the icon type's resource
// directory: as the windows take them (at most limits::kMaxImagesPerFile rows, none
// of fewer than limits::kMinExeIconBytes), or all of them, the small ones flagged.
struct ExeIconTable {
    std::vector<ExeIconRow> rows;
    bool executable = false;  // the file has the headers of an executable the walk understands
    int32_t count() const { return static_cast<int32_t>(rows.size()); }
    void clear() { rows.clear(); }
};

// The walk. A file without the headers of an executable gives a table without rows
// whose `executable` is false.
ExeIconTable scanExeIcons(ByteSource& file, ImageLimit limit = ImageLimit::Shown);
ExeIconTable scanExeIcons(std::span<const uint8_t> file);

// Looks the rows flagged unusable up again by their own identifier and maps the data
// address through the section that holds it, as the system's loader maps the file.
// A row that is found gets the new offset and size and loses its flag; the others
// stay as they were. A file that cannot be read leaves the table unchanged.
void relocateByResourceId(ByteSource& file, ExeIconTable& table);
void relocateByResourceId(std::span<const uint8_t> file, ExeIconTable& table);

// The image acceptance test on each row (its data must lie wholly inside the file),
// setting or clearing `unusable`. Only the first kImageHeadBytes of each image are read.
void markUnusableRows(ByteSource& file, ExeIconTable& table);
void markUnusableRows(std::span<const uint8_t> file, ExeIconTable& table);

// The whole table-building sequence of the splitting: scan, test, look the refused
// rows up again, test again. Rows whose flag is clear are ready to copy.
ExeIconTable buildExeIconTable(ByteSource& file, ImageLimit limit = ImageLimit::Shown);
ExeIconTable buildExeIconTable(std::span<const uint8_t> file, ImageLimit limit = ImageLimit::Shown);

// Where a resource's data lies in the file.
struct ExeResourcePlace {
    uint64_t offset = 0;
    uint32_t size = 0;
};

// One entry of an icon group: an icon file's directory entry whose last field names
// an icon resource (by its identifier) instead of giving an offset.
inline constexpr size_t kGroupEntrySize = 14;
struct ExeGroupEntry {
    IconDirEntry entry;   // as stored; imageOffset is not stored (0)
    uint16_t iconId = 0;
};

// One icon group (resource type RT_GROUP_ICON): the directory the system reads to
// choose among a program icon's images, as stored.
struct ExeIconGroup {
    uint32_t id = 0;
    bool named = false;
    std::string name;  // a named group's name (characters beyond ASCII as '?')
    std::optional<ExeResourcePlace> place;  // none when its data lies outside the file
    std::vector<uint8_t> directory;         // its data
    std::optional<IconFileHeader> header() const;
    // Its entries up to the count of its header or the end of its data.
    std::vector<ExeGroupEntry> entries() const;
};

// The icon groups of an executable, in the order of their resource directory (at most
// kMaxIconGroups), and every icon resource with a numeric identifier by that identifier.
inline constexpr size_t kMaxIconGroups = 10000;
struct ExeIconGroups {
    bool executable = false;
    std::vector<ExeIconGroup> groups;
    std::unordered_map<uint32_t, ExeResourcePlace> icons;
};
ExeIconGroups readExeIconGroups(ByteSource& file);

}  // namespace gs
