#include "core/iconfile/exe_icons.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <unordered_map>

#include "core/byte_reader.h"
#include "core/byte_source.h"
#include "core/iconfile/icon_format.h"
#include "core/limits.h"

namespace gs {

namespace {

constexpr uint32_t kSubdirectoryBit = 0x80000000u;
constexpr uint32_t kOffsetMask = 0x7FFFFFFFu;
constexpr uint64_t kDosHeaderPointer = 60;     // u32: position of the executable headers
constexpr uint64_t kFileHeaderSize = 24;       // signature + COFF file header
constexpr uint64_t kSectionHeaderSize = 40;
constexpr uint64_t kDirectorySize = 16;
constexpr uint64_t kDirEntrySize = 8;
constexpr uint64_t kDataEntrySize = 16;
constexpr size_t kSignatureSearchBytes = 3600;
constexpr uint8_t kPeSignature[4] = {'P', 'E', 0, 0};

struct Section {
    uint32_t virtualAddress = 0;
    uint32_t rawSize = 0;
    uint32_t rawPointer = 0;
};

// What the headers tell: where the sections are and which one holds the resources.
struct PeLayout {
    std::vector<Section> sections;
    bool hasResources = false;
    uint32_t resourcePointer = 0;   // R: file position of the resource section's data
    uint32_t resourceAddress = 0;   // V: its virtual address
};

bool signatureAt(ByteSource& r, uint64_t pos) {
    const auto s = r.view(pos, sizeof kPeSignature);
    return s && std::memcmp(s->data(), kPeSignature, sizeof kPeSignature) == 0;
}

// The position of the executable headers: where the DOS header points, or else the
// first signature within the first 3600 bytes (a hit at position 0 counts as none).
std::optional<uint64_t> findHeaders(ByteSource& r) {
    if (auto h = r.u32(kDosHeaderPointer); h && signatureAt(r, *h)) return *h;
    const auto head = r.view(0, std::min<uint64_t>(r.size(), kSignatureSearchBytes));
    if (!head) return std::nullopt;
    const auto hit = std::search(head->begin(), head->end(), std::begin(kPeSignature), std::end(kPeSignature));
    if (hit == head->end() || hit == head->begin()) return std::nullopt;
    return static_cast<uint64_t>(hit - head->begin());
}

// The section table stands behind the optional header, whose size the file header
// gives; so the 32-bit and the 64-bit layouts are both read correctly.
PeLayout readLayout(ByteSource& r, uint64_t h) {
    PeLayout layout;
    const auto count = r.u16(h + 6);
    const auto optionalSize = r.u16(h + 20);
    if (!count || !optionalSize) return layout;
    const uint64_t table = h + kFileHeaderSize + *optionalSize;
    for (uint32_t j = 0; j < *count; ++j) {
        const auto header = r.reader(table + kSectionHeaderSize * j, kSectionHeaderSize);
        if (!header) break;  // the table runs past the end of the file
        Section s{*header->u32(12), *header->u32(16), *header->u32(20)};
        layout.sections.push_back(s);
        if (layout.hasResources) continue;
        char name[9] = {};
        std::memcpy(name, header->bytes().data(), 8);
        if (std::strcmp(name, ".rsrc") == 0) {
            layout.hasResources = true;
            layout.resourcePointer = s.rawPointer;
            layout.resourceAddress = s.virtualAddress;
        }
    }
    return layout;
}

// One directory of the resource tree, entries clipped to what the file can hold.
struct Directory {
    uint64_t position = 0;  // position of its header
    uint64_t entries = 0;   // position of the first entry
    uint32_t count = 0;
};

class ResourceWalk {
public:
    ResourceWalk(ByteSource& r, uint64_t base) : r_(r), base_(base) {}

    // The directory at `offset` from the resource data, entered from the directories
    // on `path` (the root first). Nothing when it lies outside the file, stands deeper
    // than the tree goes, or is one of its own ancestors (a loop). A directory reached
    // twice along different paths is read each time: entries may share one.
    std::optional<Directory> directory(uint32_t offset, const std::vector<uint64_t>& path) const {
        if (path.size() >= static_cast<size_t>(limits::kMaxResourceDepth)) return std::nullopt;
        const uint64_t pos = base_ + (offset & kOffsetMask);
        if (std::find(path.begin(), path.end(), pos) != path.end()) return std::nullopt;
        const auto header = r_.reader(pos, kDirectorySize);
        if (!header) return std::nullopt;
        const auto named = header->u16(12);
        const auto numbered = header->u16(14);
        if (!named || !numbered) return std::nullopt;
        const uint64_t first = pos + kDirectorySize;
        const uint64_t room = (r_.size() - first) / kDirEntrySize;
        const uint64_t count = std::min<uint64_t>(uint64_t{*named} + *numbered, room);
        return Directory{pos, first, static_cast<uint32_t>(count)};
    }

    // Entry i of a directory: name or number, and offset; nothing when it runs
    // past the file.
    std::optional<std::pair<uint32_t, uint32_t>> entry(const Directory& d, uint32_t i) const {
        const auto e = r_.reader(d.entries + kDirEntrySize * i, kDirEntrySize);
        if (!e) return std::nullopt;
        const auto name = e->u32(0);
        const auto offset = e->u32(4);
        if (!name || !offset) return std::nullopt;
        return std::make_pair(*name, *offset);
    }

    // The data entry at `offset` from the resource data: data address and size.
    std::optional<std::pair<uint32_t, uint32_t>> dataEntry(uint32_t offset) const {
        const auto e = r_.reader(base_ + offset, kDataEntrySize);
        if (!e) return std::nullopt;
        const auto address = e->u32(0);
        const auto size = e->u32(4);
        if (!address || !size) return std::nullopt;
        return std::make_pair(*address, *size);
    }

private:
    ByteSource& r_;
    uint64_t base_;
};

struct IconResource {
    uint32_t id = 0;
    bool named = false;
    uint32_t dataAddress = 0;
    uint32_t dataSize = 0;
};

// Calls `visit` for every entry of the directory of resource type `type` that leads
// through a language directory to a data entry, in directory order, with the data
// entry of its first language. `visit` returns false to stop the walk.
void walkResources(ByteSource& r, const PeLayout& layout, uint32_t type,
                   const std::function<bool(const IconResource&)>& visit) {
    if (!layout.hasResources) return;
    const ResourceWalk walk(r, layout.resourcePointer);
    const auto root = walk.directory(0, {});
    if (!root) return;
    std::optional<uint32_t> typeOffset;
    for (uint32_t i = 0; i < root->count && !typeOffset; ++i) {
        const auto e = walk.entry(*root, i);
        if (e && e->first == type) typeOffset = e->second;
    }
    if (!typeOffset) return;
    const auto types = walk.directory(*typeOffset, {root->position});
    if (!types) return;
    const std::vector<uint64_t> path = {root->position, types->position};
    for (uint32_t m = 0; m < types->count; ++m) {
        const auto e = walk.entry(*types, m);
        if (!e) break;
        const auto [name, offset] = *e;
        if (!(offset & kSubdirectoryBit)) continue;
        const auto languages = walk.directory(offset, path);
        if (!languages || languages->count == 0) continue;
        const auto first = walk.entry(*languages, 0);
        if (!first) continue;
        const uint32_t dataOffset = first->second;  // only the first language is taken
        if (dataOffset & kSubdirectoryBit) continue;  // a fourth level: not a resource tree
        const auto data = walk.dataEntry(dataOffset);
        if (!data) continue;
        const IconResource res{name & kOffsetMask, (name & kSubdirectoryBit) != 0, data->first, data->second};
        if (!visit(res)) return;
    }
}

// The file position of a data address, through the section whose file-backed part
// holds it; nothing when no section does or the data would run past the file.
std::optional<uint32_t> mapAddress(const PeLayout& layout, uint32_t address, uint32_t size, uint64_t fileSize) {
    for (const Section& s : layout.sections) {
        if (address < s.virtualAddress || address - s.virtualAddress >= s.rawSize) continue;
        const uint64_t pos = uint64_t{s.rawPointer} + (address - s.virtualAddress);
        if (pos > fileSize || size > fileSize - pos) return std::nullopt;
        return static_cast<uint32_t>(pos);
    }
    return std::nullopt;
}

std::optional<PeLayout> layoutOf(ByteSource& r) {
    const auto h = findHeaders(r);
    if (!h) return std::nullopt;
    return readLayout(r, *h);
}

}  // namespace

ExeIconTable scanExeIcons(ByteSource& file, ImageLimit limit) {
    ExeIconTable table;
    const auto layout = layoutOf(file);
    if (!layout) return table;
    table.executable = true;
    walkResources(file, *layout, kRtIcon, [&](const IconResource& res) {
        // The data address is taken relative to the resource section, in 32-bit arithmetic.
        const uint32_t pos = res.dataAddress - layout->resourceAddress + layout->resourcePointer;
        const bool undersized = res.dataSize < limits::kMinExeIconBytes;
        if (pos != 0 && (!undersized || limit == ImageLimit::All))
            table.rows.push_back({pos, res.dataSize, res.id, res.named, false, {}, undersized});
        return limit == ImageLimit::All || table.count() < limits::kMaxImagesPerFile;
    });
    return table;
}

ExeIconTable scanExeIcons(std::span<const uint8_t> file) {
    MemorySource source(file);
    return scanExeIcons(source);
}

void relocateByResourceId(ByteSource& file, ExeIconTable& table) {
    const bool anyUnusable = std::any_of(table.rows.begin(), table.rows.end(),
                                         [](const ExeIconRow& row) { return row.unusable; });
    if (!anyUnusable) return;
    const auto layout = layoutOf(file);
    if (!layout) return;
    std::unordered_map<uint32_t, IconResource> byId;
    walkResources(file, *layout, kRtIcon, [&](const IconResource& res) {
        if (!res.named) byId.emplace(res.id, res);  // the first of equal identifiers wins
        return true;
    });
    for (ExeIconRow& row : table.rows) {
        if (!row.unusable || row.named) continue;
        const auto it = byId.find(row.id);
        if (it == byId.end()) continue;
        const auto pos = mapAddress(*layout, it->second.dataAddress, it->second.dataSize, file.size());
        if (!pos) continue;
        row.offset = *pos;
        row.size = it->second.dataSize;
        row.unusable = false;
    }
}

void relocateByResourceId(std::span<const uint8_t> file, ExeIconTable& table) {
    MemorySource source(file);
    relocateByResourceId(source, table);
}

namespace {

void testRow(ByteSource& file, ExeIconRow& row) {
    // Only the image's first bytes are read: the test looks no further.
    const auto head = file.contains(row.offset, row.size)
                          ? file.view(row.offset, std::min<uint64_t>(row.size, kImageHeadBytes))
                          : std::nullopt;
    const auto facts = head ? readImageFacts(*head) : std::nullopt;
    row.unusable = !facts || !isIconImageUsable(*facts);
    row.facts = facts ? *facts : IconImageFacts{};
}

}  // namespace

void markUnusableRows(ByteSource& file, ExeIconTable& table) {
    for (ExeIconRow& row : table.rows) testRow(file, row);
}

void markUnusableRows(std::span<const uint8_t> file, ExeIconTable& table) {
    MemorySource source(file);
    markUnusableRows(source, table);
}

ExeIconTable buildExeIconTable(ByteSource& file, ImageLimit limit) {
    ExeIconTable table = scanExeIcons(file, limit);
    markUnusableRows(file, table);
    std::vector<bool> refused(table.rows.size());
    for (size_t i = 0; i < table.rows.size(); ++i) refused[i] = table.rows[i].unusable;
    relocateByResourceId(file, table);
    // The look-up changes refused rows only; the rows that passed keep their result.
    for (size_t i = 0; i < table.rows.size(); ++i)
        if (refused[i]) testRow(file, table.rows[i]);
    return table;
}

ExeIconTable buildExeIconTable(std::span<const uint8_t> file, ImageLimit limit) {
    MemorySource source(file);
    return buildExeIconTable(source, limit);
}

}  // namespace gs

namespace gs {

namespace {

// A resource's name: a 16-bit length, then as many UTF-16 characters.
std::string resourceName(ByteSource& file, uint64_t at) {
    const auto length = file.u16(at);
    const auto chars = length ? file.view(at + 2, 2 * uint64_t{*length}) : std::nullopt;
    if (!chars) return "?";
    std::string name;
    const ByteReader r(*chars);
    for (size_t i = 0; i < *length; ++i) {
        const uint16_t c = *r.u16(2 * i);
        name += c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?';
    }
    return name;
}

}  // namespace

ExeIconGroups readExeIconGroups(ByteSource& file) {
    ExeIconGroups result;
    const auto layout = layoutOf(file);
    if (!layout) return result;
    result.executable = true;
    // The file position of a resource's data: through the section that holds its
    // address, else relative to the resource section as the splitting takes it.
    const auto place = [&](const IconResource& res) -> std::optional<uint64_t> {
        if (const auto pos = mapAddress(*layout, res.dataAddress, res.dataSize, file.size())) return *pos;
        const uint32_t pos = res.dataAddress - layout->resourceAddress + layout->resourcePointer;
        if (!file.contains(pos, res.dataSize)) return std::nullopt;
        return pos;
    };
    walkResources(file, *layout, kRtIcon, [&](const IconResource& res) {
        if (res.named) return true;
        const auto pos = place(res);
        // The first of equal identifiers wins, as the loader finds it.
        if (pos) result.icons.emplace(res.id, ExeResourcePlace{*pos, res.dataSize});
        return true;
    });
    walkResources(file, *layout, kRtGroupIcon, [&](const IconResource& res) {
        ExeIconGroup group;
        group.id = res.id;
        group.named = res.named;
        if (res.named) group.name = resourceName(file, layout->resourcePointer + uint64_t{res.id});
        if (const auto pos = place(res)) {
            group.place = ExeResourcePlace{*pos, res.dataSize};
            // No directory is longer than its 65535 entries.
            const uint64_t most = kIconFileHeaderSize + kGroupEntrySize * uint64_t{UINT16_MAX};
            if (const auto bytes = file.view(*pos, std::min<uint64_t>(res.dataSize, most)))
                group.directory.assign(bytes->begin(), bytes->end());
        }
        result.groups.push_back(std::move(group));
        return result.groups.size() < kMaxIconGroups;
    });
    return result;
}

std::optional<IconFileHeader> ExeIconGroup::header() const { return parseHeader(directory); }

std::vector<ExeGroupEntry> ExeIconGroup::entries() const {
    std::vector<ExeGroupEntry> out;
    const auto h = header();
    if (!h) return out;
    const ByteReader r(directory);
    for (size_t i = 0; i < h->count; ++i) {
        const auto e = r.reader(kIconFileHeaderSize + kGroupEntrySize * i, kGroupEntrySize);
        if (!e) break;  // the directory is cut short by the end of the data
        ExeGroupEntry entry;
        entry.entry.width = *e->u8(0);
        entry.entry.height = *e->u8(1);
        entry.entry.colorCount = *e->u8(2);
        entry.entry.reserved = *e->u8(3);
        entry.entry.planes = *e->u16(4);
        entry.entry.bitCount = *e->u16(6);
        entry.entry.bytesInRes = *e->u32(8);
        entry.iconId = *e->u16(12);
        out.push_back(entry);
    }
    return out;
}

}  // namespace gs
