#pragma once
// Test helper: lays out small executables with a resource section, in the 32-bit
// (PE32) and the 64-bit (PE32+) layout, and the icon images and icon files that go
// into them. Every file is built in memory; options damage it on purpose.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pebuilder {

// A device-independent icon image: 40-byte info header, colour table for 8 bits or
// fewer, colour rows and mask rows. `seed` varies the pixel bytes so images differ.
// The info header height is twice `height`; biBitCount is `bits` as given (also
// values the format refuses, such as 2 or 15).
std::vector<uint8_t> makeDibImage(int width, int height, int bits, uint8_t seed = 1);
// A complete PNG stream (8-bit RGBA) of the given size, with varied pixels so the
// compressed data is not tiny.
std::vector<uint8_t> makePngImage(int width, int height);

// An icon file (type 1) or cursor file (type 2) holding `images` back to back behind
// the directory; each entry's width, height and bit count are filled from the image
// when it is a DIB.
std::vector<uint8_t> makeIconFile(const std::vector<std::vector<uint8_t>>& images, uint16_t type = 1);

struct LanguageData {
    uint16_t language = 0x0409;
    std::vector<uint8_t> data;
};

struct IconResource {
    uint32_t id = 1;
    std::vector<LanguageData> languages;
    // Store this resource's data in a second section (".rdata") instead of the
    // resource section, as some linkers and packers do.
    bool dataInOtherSection = false;
};
inline IconResource icon(uint32_t id, std::vector<uint8_t> data, bool otherSection = false) {
    return IconResource{id, {LanguageData{0x0409, std::move(data)}}, otherSection};
}

struct PeOptions {
    bool pe64 = false;
    std::vector<IconResource> icons;
    bool groupIcon = false;              // add an RT_GROUP_ICON (id 1) listing the icons in reverse order
    uint32_t headerPosition = 0x80;      // where the "PE\0\0" signature stands
    std::optional<uint32_t> dosPointer;  // the u32 at byte 60; by default headerPosition
    std::string resourceSectionName = ".rsrc";
    bool directoryLoop = false;          // extra entries that point back into directories already walked
};

// Where things stand in a built file, so tests can damage single fields.
struct PeFile {
    std::vector<uint8_t> bytes;
    uint32_t sectionTable = 0;                 // file position of the first section header
    uint32_t resourcePointer = 0;              // file position of the resource section's data
    uint32_t iconTypeDirectory = 0;            // file position of the RT_ICON directory
    std::vector<uint32_t> dataEntries;         // file positions of the icons' data entries (first language)
    std::vector<uint32_t> dataPositions;       // file positions of the icons' data (first language)
};

PeFile buildPe(const PeOptions& options);

// An icon-rich library for speed measurements: `groups` icons of four images each
// (16 x 16 at 8 bits, 32 x 32, 48 x 48 and 128 x 128 at 32 bits), about 83 KB per
// icon, under identifiers 1 upward, with an icon group.
PeOptions iconRichLibrary(int groups);

// Little-endian patching of built files.
void poke16(std::vector<uint8_t>& bytes, size_t pos, uint16_t value);
void poke32(std::vector<uint8_t>& bytes, size_t pos, uint32_t value);

}  // namespace pebuilder
