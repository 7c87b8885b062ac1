/*
 * Builds small Windows executables, DIB and PNG icon images, and icon or cursor files entirely in
 * memory, writing every multi-byte value little-endian except the big-endian PNG fields. buildPe
 * works in two passes over the resource section. It first computes the offset of every directory,
 * data entry and blob from the sizes alone. It then places the blobs into the resource section or
 * a separate data section and writes the directory tree over the zeroed front of the resource
 * section. Last it emits the DOS stub, the PE and optional headers, the section table and the
 * section bodies, and returns the file positions tests need for patching.
 */
#include "support/pe_builder.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include <zlib.h>

namespace pebuilder {

namespace {

constexpr uint32_t kFileAlignment = 0x200;
constexpr uint32_t kSectionAlignment = 0x1000;
// The high bit of an entry's offset marks it as pointing to a subdirectory; without it the offset
// points to a 16-byte data entry.
constexpr uint32_t kSubdir = 0x80000000u;
constexpr uint32_t kRtIcon = 3;
constexpr uint32_t kRtGroupIcon = 14;

void put8(std::vector<uint8_t>& v, uint8_t x) { v.push_back(x); }
void put16(std::vector<uint8_t>& v, uint16_t x) { v.push_back(x & 0xFF); v.push_back(x >> 8); }
void put32(std::vector<uint8_t>& v, uint32_t x) {
    for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
}
void put32be(std::vector<uint8_t>& v, uint32_t x) {
    for (int i = 3; i >= 0; --i) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
}
// Rounds up to a multiple of `a`, which must be nonzero: alignUp(0x201, 0x200) is 0x400, while
// 0x400 stays 0x400.
uint32_t alignUp(uint32_t x, uint32_t a) { return (x + a - 1) / a * a; }
// Only grows the vector with zero bytes and never shrinks it.
void padTo(std::vector<uint8_t>& v, size_t size) { if (v.size() < size) v.resize(size, 0); }

// No bounds check here; callers confirm the size first, as groupData does with its 16-byte test
// before reading offsets 4, 8 and 14.
uint16_t get16(const std::vector<uint8_t>& v, size_t pos) { return static_cast<uint16_t>(v[pos] | (v[pos + 1] << 8)); }
uint32_t get32(const std::vector<uint8_t>& v, size_t pos) {
    return v[pos] | (v[pos + 1] << 8) | (v[pos + 2] << 16) | (static_cast<uint32_t>(v[pos + 3]) << 24);
}

// The length field counts only the data, while the CRC covers the four type bytes plus the data,
// as PNG requires; `type` must have at least four characters.
void pngChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    put32be(out, static_cast<uint32_t>(data.size()));
    std::vector<uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    put32be(out, static_cast<uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
}

// A directory of the resource tree: header, then its entries (name, offset).
void putDirectory(std::vector<uint8_t>& v, const std::vector<std::pair<uint32_t, uint32_t>>& entries) {
    // Every entry is written as an integer ID entry (the named count is zero), so the size is 16
    // plus 8 per entry, matching directorySize.
    put32(v, 0);  // characteristics
    put32(v, 0);  // time stamp
    put16(v, 0);  // major version
    put16(v, 0);  // minor version
    put16(v, 0);  // named entries
    put16(v, static_cast<uint16_t>(entries.size()));
    for (auto [name, offset] : entries) {
        put32(v, name);
        put32(v, offset);
    }
}
// For example, a root with icon and group types takes 16 + 2 * 8 = 32 bytes.
uint32_t directorySize(size_t entries) { return 16 + 8 * static_cast<uint32_t>(entries); }

// The group directory of an icon: its images in reverse order, which the extraction ignores.
std::vector<uint8_t> groupData(const std::vector<IconResource>& icons) {
    std::vector<uint8_t> g;
    put16(g, 0);
    put16(g, 1);
    put16(g, static_cast<uint16_t>(icons.size()));
    for (auto it = icons.rbegin(); it != icons.rend(); ++it) {
        // Only the first language's data describes each image, so every icon needs at least one
        // language.
        const auto& d = it->languages.front().data;
        // A 40-byte info header marks a DIB; any other data, such as PNG, gets zero width and
        // height and 32 bits.
        const bool dib = d.size() >= 16 && get32(d, 0) == 40;
        put8(g, dib ? static_cast<uint8_t>(get32(d, 4)) : 0);
        // The DIB height covers colour and mask rows, so it is halved: a 32 x 32 image stores 64
        // and yields 32; values are truncated to one byte.
        put8(g, dib ? static_cast<uint8_t>(get32(d, 8) / 2) : 0);
        put8(g, 0);
        put8(g, 0);
        put16(g, 1);
        put16(g, dib ? get16(d, 14) : 32);
        put32(g, static_cast<uint32_t>(d.size()));
        // Group entries end with the 16-bit resource id rather than a file offset, making them 14
        // bytes instead of the 16 used by icon files.
        put16(g, static_cast<uint16_t>(it->id));
    }
    return g;
}

// One resource payload awaiting placement; dataEntry is its precomputed data-entry offset, and
// only first-language blobs are reported back in PeFile.
struct Blob {
    const std::vector<uint8_t>* data;
    bool otherSection;
    uint32_t dataEntry;  // offset of its data entry in the resource section
    bool firstLanguage;
};

}  // namespace

void poke16(std::vector<uint8_t>& bytes, size_t pos, uint16_t value) {
    // The at() call throws before any byte is written when the value would not fit, so the vector
    // is never partly changed.
    bytes.at(pos + 1);
    bytes[pos] = value & 0xFF;
    bytes[pos + 1] = value >> 8;
}
void poke32(std::vector<uint8_t>& bytes, size_t pos, uint32_t value) {
    bytes.at(pos + 3);
    for (int i = 0; i < 4; ++i) bytes[pos + i] = static_cast<uint8_t>(value >> (8 * i));
}

std::vector<uint8_t> makeDibImage(int width, int height, int bits, uint8_t seed) {
    std::vector<uint8_t> v;
    // A colour table is written only for 1, 4 or 8 bits, with 2^bits four-byte entries; other bit
    // counts get none.
    const int tableBits = (bits == 1 || bits == 4 || bits == 8) ? bits : 0;
    put32(v, 40);
    put32(v, static_cast<uint32_t>(width));
    put32(v, static_cast<uint32_t>(height * 2));
    put16(v, 1);
    put16(v, static_cast<uint16_t>(bits));
    put32(v, 0);
    // Rows are padded to 32 bits: width 16 at 8 bits gives (128 + 31) / 32 * 4 = 16 bytes, the
    // mask row 4 bytes, so the image size is (16 + 4) * 16 = 320.
    const uint32_t colorRow = ((width * bits + 31) / 32) * 4;
    const uint32_t maskRow = ((width + 31) / 32) * 4;
    put32(v, (colorRow + maskRow) * height);
    put32(v, 0);
    put32(v, 0);
    put32(v, 0);
    put32(v, 0);
    for (int i = 0; i < (tableBits ? 1 << tableBits : 0); ++i) {
        put8(v, static_cast<uint8_t>(i * 37 + seed));
        put8(v, static_cast<uint8_t>(i * 11));
        put8(v, static_cast<uint8_t>(255 - i));
        put8(v, 0);
    }
    for (uint32_t i = 0; i < colorRow * height; ++i) put8(v, static_cast<uint8_t>(i * 7 + seed));
    for (uint32_t i = 0; i < maskRow * height; ++i) put8(v, static_cast<uint8_t>((i & 1) ? 0xF0 : 0x00));
    return v;
}

std::vector<uint8_t> makePngImage(int width, int height) {
    std::vector<uint8_t> raw;
    for (int y = 0; y < height; ++y) {
        // Each scanline starts with its filter byte, followed by four bytes per pixel.
        raw.push_back(0);  // filter: none
        for (int x = 0; x < width; ++x) {
            const uint32_t h = static_cast<uint32_t>(x * 2654435761u) ^ static_cast<uint32_t>(y * 40503u);
            raw.push_back(static_cast<uint8_t>(h >> 3));
            raw.push_back(static_cast<uint8_t>(x));
            raw.push_back(static_cast<uint8_t>(y));
            raw.push_back(static_cast<uint8_t>((x + y) & 0xFF));
        }
    }
    // compressBound gives the worst-case size; compress then lowers packedSize to the real length,
    // which the resize applies.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size())) != Z_OK)
        throw std::runtime_error("zlib compress failed");
    packed.resize(packedSize);
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    std::vector<uint8_t> ihdr;
    put32be(ihdr, static_cast<uint32_t>(width));
    put32be(ihdr, static_cast<uint32_t>(height));
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter method, no interlace
    pngChunk(out, "IHDR", ihdr);
    pngChunk(out, "IDAT", packed);
    pngChunk(out, "IEND", {});
    return out;
}

std::vector<uint8_t> makeIconFile(const std::vector<std::vector<uint8_t>>& images, uint16_t type) {
    std::vector<uint8_t> v;
    put16(v, 0);
    put16(v, type);
    put16(v, static_cast<uint16_t>(images.size()));
    // Image data starts after the 6-byte header and one 16-byte entry per image: two images put
    // the first at 38.
    uint32_t offset = 6 + 16 * static_cast<uint32_t>(images.size());
    for (const auto& d : images) {
        const bool dib = d.size() >= 16 && get32(d, 0) == 40;
        put8(v, dib ? static_cast<uint8_t>(get32(d, 4)) : 0);
        put8(v, dib ? static_cast<uint8_t>(get32(d, 8) / 2) : 0);
        put8(v, 0);
        put8(v, 0);
        put16(v, type == 2 ? 3 : 1);                       // cursor: hotspot x
        put16(v, type == 2 ? 5 : (dib ? get16(d, 14) : 32)); // cursor: hotspot y
        put32(v, static_cast<uint32_t>(d.size()));
        put32(v, offset);
        // The running offset places each image directly after the previous one, matching the
        // back-to-back copy below.
        offset += static_cast<uint32_t>(d.size());
    }
    for (const auto& d : images) v.insert(v.end(), d.begin(), d.end());
    return v;
}

PeFile buildPe(const PeOptions& o) {
    // The resource section: root, type directories, language directories, data
    // entries, then the data kept in this section.
    const bool loop = o.directoryLoop;
    const size_t typeCount = o.groupIcon ? 2 : 1;
    // The loop option adds three extra names to the icon type directory.
    const size_t iconEntries = o.icons.size() + (loop ? 3 : 0);
    const uint32_t rootDir = 0;
    // Offsets are relative to the section start. For two one-language icons with a group, iconDir
    // is 32, groupDir 64, the language directories 88 and 112, the group language directory 136,
    // and data entries 160, 176 and 192.
    const uint32_t iconDir = rootDir + directorySize(typeCount);
    const uint32_t groupDir = iconDir + directorySize(iconEntries);
    uint32_t pos = groupDir + (o.groupIcon ? directorySize(1) : 0);
    std::vector<uint32_t> languageDirs;
    for (const auto& ic : o.icons) {
        languageDirs.push_back(pos);
        pos += directorySize(ic.languages.size());
    }
    const uint32_t groupLanguageDir = pos;
    if (o.groupIcon) pos += directorySize(1);
    const uint32_t loopLanguageDir = pos;  // a language directory whose entry leads back to the root
    if (loop) pos += directorySize(1);

    std::vector<Blob> blobs;
    const std::vector<uint8_t> group = groupData(o.icons);
    for (const auto& ic : o.icons)
        for (size_t l = 0; l < ic.languages.size(); ++l) {
            // Each blob holds a pointer into `o`, whose icons must stay alive and unchanged during
            // the build.
            blobs.push_back({&ic.languages[l].data, ic.dataInOtherSection, pos, l == 0});
            pos += 16;
        }
    if (o.groupIcon) {
        blobs.push_back({&group, false, pos, false});
        pos += 16;
    }

    const uint32_t optionalSize = o.pe64 ? 240 : 224;
    const bool twoDataSections = std::any_of(o.icons.begin(), o.icons.end(),
                                             [](const IconResource& ic) { return ic.dataInOtherSection; });
    const uint32_t sectionCount = twoDataSections ? 3 : 2;
    // 24 covers the 4-byte signature and the 20-byte file header. With 0x80 and PE32: 0x80 + 24 +
    // 224 = 0x178, plus two 40-byte headers gives 0x1C8, aligned to 0x200.
    const uint32_t sectionTable = o.headerPosition + 24 + optionalSize;
    const uint32_t headersSize = alignUp(sectionTable + 40 * sectionCount, kFileAlignment);

    std::vector<uint8_t> rsrc, rdata;
    std::vector<uint32_t> blobOffsets;  // offset inside its own section
    uint32_t dataStart = alignUp(pos, 8);
    padTo(rsrc, dataStart);
    for (const Blob& b : blobs) {
        auto& sec = b.otherSection ? rdata : rsrc;
        // Each blob starts 8-aligned within its own section, and its offset is recorded relative
        // to that section.
        padTo(sec, alignUp(static_cast<uint32_t>(sec.size()), 8));
        blobOffsets.push_back(static_cast<uint32_t>(sec.size()));
        sec.insert(sec.end(), b.data->begin(), b.data->end());
    }

    // The code section is one file-alignment block right after the headers, at the first page.
    const uint32_t textVa = 0x1000, textRaw = headersSize, textSize = kFileAlignment;
    const uint32_t rsrcVa = textVa + kSectionAlignment;
    const uint32_t rsrcRaw = textRaw + textSize;
    const uint32_t rsrcSize = alignUp(static_cast<uint32_t>(rsrc.size()), kFileAlignment);
    // One unused page separates the resource section from the data section in memory.
    const uint32_t rdataVa = rsrcVa + alignUp(rsrcSize, kSectionAlignment) + kSectionAlignment;  // a gap between
    const uint32_t rdataRaw = rsrcRaw + rsrcSize;
    const uint32_t rdataSize = alignUp(static_cast<uint32_t>(rdata.size()), kFileAlignment);
    // The image size ends at the page-aligned end of the last section present.
    const uint32_t imageSize = twoDataSections ? rdataVa + alignUp(rdataSize, kSectionAlignment)
                                               : rsrcVa + alignUp(rsrcSize, kSectionAlignment);

    // Directories and data entries of the resource section.
    std::vector<uint8_t> tree;
    std::vector<std::pair<uint32_t, uint32_t>> root = {{kRtIcon, kSubdir | iconDir}};
    if (o.groupIcon) root.push_back({kRtGroupIcon, kSubdir | groupDir});
    putDirectory(tree, root);
    std::vector<std::pair<uint32_t, uint32_t>> names;
    for (size_t i = 0; i < o.icons.size(); ++i) names.push_back({o.icons[i].id, kSubdir | languageDirs[i]});
    // These entries lead back to the directory itself, to the root, and through a language
    // directory to the root again.
    if (loop) {
        names.push_back({0xFFF0, kSubdir | iconDir});          // back to this very directory
        names.push_back({0xFFF1, kSubdir | rootDir});          // back to the root
        names.push_back({0xFFF2, kSubdir | loopLanguageDir});  // a language leading to the root again
    }
    putDirectory(tree, names);
    if (o.groupIcon) putDirectory(tree, {{1, kSubdir | groupLanguageDir}});
    size_t blob = 0;
    for (const auto& ic : o.icons) {
        std::vector<std::pair<uint32_t, uint32_t>> langs;
        // Language entries carry no subdirectory bit, so they point to data entries.
        for (const auto& l : ic.languages) langs.push_back({l.language, blobs[blob++].dataEntry});
        putDirectory(tree, langs);
    }
    if (o.groupIcon) putDirectory(tree, {{0x0409, blobs[blob].dataEntry}});
    if (loop) putDirectory(tree, {{0x0409, kSubdir | rootDir}});
    PeFile file;
    // Data entries are written in blob order, which matches the dataEntry offsets assigned
    // earlier; each holds RVA, size, code page and a reserved word.
    for (size_t b = 0; b < blobs.size(); ++b) {
        const uint32_t va = (blobs[b].otherSection ? rdataVa : rsrcVa) + blobOffsets[b];
        put32(tree, va);
        put32(tree, static_cast<uint32_t>(blobs[b].data->size()));
        put32(tree, 0);  // code page
        put32(tree, 0);
        // Only first-language blobs are recorded, so tests get one position per icon, and the
        // group blob is never included.
        if (blobs[b].firstLanguage) {
            file.dataEntries.push_back(rsrcRaw + blobs[b].dataEntry);
            file.dataPositions.push_back((blobs[b].otherSection ? rdataRaw : rsrcRaw) + blobOffsets[b]);
        }
    }
    // The tree's length equals `pos`, which never exceeds dataStart, so the copy stays within the
    // zeroed prefix.
    std::copy(tree.begin(), tree.end(), rsrc.begin());

    // Headers.
    std::vector<uint8_t>& v = file.bytes;
    put16(v, 0x5A4D);  // "MZ"
    padTo(v, 60);
    // The DOS pointer at byte 60 can be made to differ from where the signature is actually
    // written; headerPosition must be at least 64 for the signature to land there.
    put32(v, o.dosPointer.value_or(o.headerPosition));
    padTo(v, o.headerPosition);
    v.insert(v.end(), {'P', 'E', 0, 0});
    put16(v, o.pe64 ? 0x8664 : 0x014C);
    put16(v, static_cast<uint16_t>(sectionCount));
    put32(v, 0);  // time stamp
    put32(v, 0);  // symbol table
    put32(v, 0);  // symbols
    put16(v, static_cast<uint16_t>(optionalSize));
    put16(v, o.pe64 ? 0x2022 : 0x0102);  // executable image (DLL, large address aware for 64 bits)
    const size_t opt = v.size();
    put16(v, o.pe64 ? 0x20B : 0x10B);
    put8(v, 14);
    put8(v, 0);
    put32(v, textSize);                 // size of code
    put32(v, rsrcSize + rdataSize);     // size of initialised data
    put32(v, 0);
    put32(v, 0);                        // entry point: none
    put32(v, textVa);                   // base of code
    if (o.pe64) {
        // The 64-bit image base is written as low and high halves: 0x80000000 and 1 give
        // 0x180000000.
        put32(v, 0x80000000u);          // image base, 64 bits
        put32(v, 1);
    } else {
        put32(v, rsrcVa);               // base of data
        put32(v, 0x10000000u);          // image base
    }
    put32(v, kSectionAlignment);
    put32(v, kFileAlignment);
    // Operating system, image and subsystem versions: 6.0, 0.0 and 6.0.
    put16(v, 6); put16(v, 0); put16(v, 0); put16(v, 0); put16(v, 6); put16(v, 0);
    put32(v, 0);                        // Win32 version
    put32(v, imageSize);
    put32(v, headersSize);
    put32(v, 0);                        // checksum
    put16(v, 2);                        // GUI subsystem
    put16(v, 0);
    // The four stack and heap sizes are 64-bit in PE32+, so a zero high half follows each one.
    for (int i = 0; i < 4; ++i) {
        put32(v, 0x100000);             // stack and heap reserve and commit
        if (o.pe64) put32(v, 0);
    }
    put32(v, 0);                        // loader flags
    put32(v, 16);                       // data directories
    // Only directory 2, the resource table, is filled; its size is the unpadded resource length.
    for (int d = 0; d < 16; ++d) {
        put32(v, d == 2 ? rsrcVa : 0);
        put32(v, d == 2 ? static_cast<uint32_t>(rsrc.size()) : 0);
    }
    if (v.size() - opt != optionalSize) throw std::logic_error("optional header size");

    // Writes one 40-byte section header; a name of 8 characters or more is truncated and has no
    // terminating NUL.
    auto section = [&](const char* name, uint32_t vsize, uint32_t va, uint32_t rawSize, uint32_t raw,
                       uint32_t characteristics) {
        char n[8] = {};
        std::memcpy(n, name, std::min<size_t>(std::strlen(name), 8));
        v.insert(v.end(), n, n + 8);
        put32(v, vsize);
        put32(v, va);
        put32(v, rawSize);
        put32(v, raw);
        put32(v, 0);
        put32(v, 0);
        put16(v, 0);
        put16(v, 0);
        put32(v, characteristics);
    };
    file.sectionTable = static_cast<uint32_t>(v.size());
    section(".text", textSize, textVa, textSize, textRaw, 0x60000020);
    // The virtual size is the unpadded length, while the raw size is the file-aligned one.
    section(o.resourceSectionName.c_str(), static_cast<uint32_t>(rsrc.size()), rsrcVa, rsrcSize, rsrcRaw, 0x40000040);
    if (twoDataSections)
        section(".rdata", static_cast<uint32_t>(rdata.size()), rdataVa, rdataSize, rdataRaw, 0x40000040);
    padTo(v, textRaw);
    // The code section is filled with 0xC3, the x86 return opcode.
    v.insert(v.end(), textSize, 0xC3);
    padTo(rsrc, rsrcSize);
    v.insert(v.end(), rsrc.begin(), rsrc.end());
    if (twoDataSections) {
        padTo(rdata, rdataSize);
        v.insert(v.end(), rdata.begin(), rdata.end());
    }
    file.resourcePointer = rsrcRaw;
    // Recorded positions let tests patch the resource section and the icon type directory
    // directly.
    file.iconTypeDirectory = rsrcRaw + iconDir;
    return file;
}

PeOptions iconRichLibrary(int groups) {
    PeOptions o;
    o.groupIcon = true;
    uint32_t id = 1;
    // Ids run consecutively from 1 to 4 * groups; the per-group seed makes each group's pixels
    // differ, wrapping after 256 groups.
    for (int g = 0; g < groups; ++g) {
        const auto seed = static_cast<uint8_t>(g);
        o.icons.push_back(icon(id++, makeDibImage(16, 16, 8, seed)));
        o.icons.push_back(icon(id++, makeDibImage(32, 32, 32, seed)));
        o.icons.push_back(icon(id++, makeDibImage(48, 48, 32, seed)));
        o.icons.push_back(icon(id++, makeDibImage(128, 128, 32, seed)));
    }
    return o;
}

}  // namespace pebuilder
