/*
 * Words the icon inspector's findings. The check picks the sentence, which it fills from the
 * finding's numbers (found, expected, other, sizes); what each number means differs from check to
 * check. Small helpers join size lists and make "pixel" or "pixels" agree with its verb. Findings
 * are also gathered into one line, errors first and then warnings, with notes left out, and icon
 * groups are named by their name or their number.
 */
#include "words/finding_text.h"

namespace words {

namespace {

using gs::Check;

// Short form for the finding's numbers in most sentences.
std::string n(int64_t value) { return std::to_string(value); }

std::string imageName(size_t position) { return "image " + std::to_string(position); }

// Commas between, " and " before the last: {20, 30, 36} gives "20, 30 and 36", {24} gives "24",
// and an empty list gives "".
std::string sizeList(const std::vector<int>& sizes) {
    std::string text;
    for (size_t i = 0; i < sizes.size(); ++i) {
        if (i > 0) text += i + 1 == sizes.size() ? " and " : ", ";
        text += std::to_string(sizes[i]);
    }
    return text;
}

// "Size 24 is missing" or "Sizes 20, 30 and 36 are missing".
std::string sizesMissing(const std::vector<int>& sizes) {
    return (sizes.size() == 1 ? "Size " : "Sizes ") + sizeList(sizes) + (sizes.size() == 1 ? " is" : " are") + " missing";
}

// Singular only for exactly 1; 0 reads "0 pixels".
std::string pixels(int64_t count) { return count == 1 ? "1 pixel" : n(count) + " pixels"; }

// "1 pixel is" or "3 pixels are": the count with the verb that agrees with it.
std::string pixels(int64_t count, const char* one, const char* many) {
    return pixels(count) + " " + (count == 1 ? one : many);
}

}  // namespace

const char* severityWord(gs::Severity severity) {
    switch (severity) {
        case gs::Severity::Error: return "error";
        case gs::Severity::Warning: return "warning";
        case gs::Severity::Note: return "note";
    }
    return "note";
}

std::string findingsLine(const std::vector<gs::Finding>& findings) {
    std::string line;
    // Two passes, errors and then warnings, so errors lead even when they come later in the list;
    // notes match neither pass and are left out.
    for (const gs::Severity severity : {gs::Severity::Error, gs::Severity::Warning})
        for (const gs::Finding& f : findings) {
            if (f.severity != severity) continue;
            // Two spaces part one sentence from the next.
            if (!line.empty()) line += "  ";
            line += severity == gs::Severity::Error ? "Error: " : "Warning: ";
            line += findingSentence(f);
        }
    return line;
}

std::string groupName(const gs::CheckedSet& set) {
    // A set without a group id gets an empty name; an unnamed group is shown by its number, 3 as
    // "#3".
    if (!set.groupId) return {};
    return set.groupNamed ? set.groupName : "#" + std::to_string(*set.groupId);
}

std::string findingSentence(const gs::Finding& f) {
    switch (f.check) {
        case Check::HeaderReserved: return "The header's reserved field is " + n(f.found) + ", not 0.";
        case Check::HeaderType: return "The header's type is " + n(f.found) + ", neither 1 (icon) nor 2 (cursor).";
        case Check::NoImages: return "The directory holds no image.";
        case Check::DirectoryCut:
            // expected 0 marks a directory too short even for its header; otherwise expected is
            // the header's image count and found the entries present.
            if (f.expected == 0) return "The directory is cut short: not even its header is there.";
            return "The header counts " + n(f.expected) + " images, but the file holds only " + n(f.found) + " entries.";
        case Check::ImageOutside:
            // Here expected holds the image's byte length and found its offset.
            return "The image's " + n(f.expected) + " bytes at " + n(f.found) + " do not lie inside the file.";
        case Check::ImagesOverlap:
            // Without other the overlap is with the directory; with it, other is the position of
            // the image overlapped.
            if (!f.other) return "The image's data overlaps the directory.";
            return "The image's data overlaps the data of " + imageName(*f.other) + ".";
        case Check::BytesBetween: return n(f.found) + " unused bytes stand before the image's data.";
        case Check::BytesAfter: return n(f.found) + " unused bytes follow the last image.";
        case Check::GroupIconMissing: return "The group names icon resource " + n(f.found) + ", which is not there.";
        case Check::ImageUnreadable: return "The image's data cannot be read as a bitmap or PNG image.";
        case Check::ImageTooLarge: return "The image is " + n(f.found) + " pixels on a side; icons hold 256 at most.";
        // In the entry checks found is what the entry says and expected what the image itself has.
        case Check::EntryWidth: return "The entry says " + n(f.found) + " pixels wide; the image is " + n(f.expected) + ".";
        case Check::EntryHeight: return "The entry says " + n(f.found) + " pixels high; the image is " + n(f.expected) + ".";
        case Check::EntryDepth:
            return "The entry says " + n(f.found) + " bits per pixel; the image has " + n(f.expected) + ".";
        case Check::EntryColors:
            return "The entry's colour count is " + n(f.found) + "; " + n(f.expected) + " for the image's depth.";
        case Check::EntryPlanes: return "The entry's planes field is " + n(f.found) + "; 0 or 1 is expected.";
        case Check::EntryReserved: return "The entry's reserved byte is " + n(f.found) + ", not 0.";
        case Check::EntrySize:
            return "The entry says " + n(f.found) + " bytes; the image resource has " + n(f.expected) + ".";
        case Check::ImageShort:
            // expected 0 marks PNG data cut inside its chunks; otherwise found is the data length
            // and expected what the header needs.
            if (f.expected == 0) return "The PNG data ends before its last chunk.";
            return "The image's data is " + n(f.found) + " bytes; its header asks for " + n(f.expected) + ".";
        case Check::ImageLong:
            return "The image's data is " + n(f.found) + " bytes, of which only " + n(f.expected) + " are used.";
        case Check::DibHeaderSize: return "The bitmap header is " + n(f.found) + " bytes long, not 40.";
        case Check::DibPlanes: return "The bitmap header's planes field is " + n(f.found) + ", not 1.";
        case Check::DibDepth: return "The bitmap's depth of " + n(f.found) + " bits is none of 1, 4, 8, 16, 24 and 32.";
        case Check::DibBitfields: return "The bitmap's colours are laid out by bit fields, which not every reader takes.";
        case Check::DibCompression:
            return "The bitmap is compressed (" + n(f.found) + "); icon bitmaps are stored uncompressed.";
        case Check::DibColorsUsed:
            return "The colour table claims " + n(f.found) + " colours; the depth has room for " + n(f.expected) + ".";
        case Check::DibPaletteShort:
            return "The colour table holds " + n(f.found) + " of the " + n(f.expected) + " colours of its depth.";
        case Check::DibResolution:
            // found and expected carry the horizontal and vertical resolution here, not a found
            // and expected pair.
            return "The resolution fields hold " + n(f.found) + " x " + n(f.expected) + " pixels per metre; icons leave them 0.";
        case Check::PngFormat:
            // found is the bit depth and expected the colour type.
            return "The PNG image is " + n(f.found) + " bits a sample of colour type " + n(f.expected) +
                   "; Windows reads only 8-bit RGBA (colour type 6).";
        case Check::PaletteIndex:
            // The count picks the verb: 1 gives "1 pixel uses a colour", 3 gives "3 pixels use
            // colours".
            return pixels(f.found, "uses a colour", "use colours") + " beyond the table's " + n(f.expected) + "; drawn black.";
        case Check::PaletteAlpha: return n(f.found) + " colours of the table have a fourth byte other than 0.";
        case Check::MaskedNotBlack:
            return pixels(f.found, "under the mask is", "under the mask are") + " not black; shown inverted over the background.";
        case Check::MaskEmpty:
            return "The AND mask is empty though " + pixels(f.found, "is", "are") +
                   " transparent; shadows and clicks take the whole square for the icon.";
        case Check::AlphaZero: return "The alpha is 0 everywhere; Windows draws the image opaque and other readers draw nothing.";
        case Check::MaskAlpha:
            return pixels(f.found, "is", "are") + " transparent in the mask and opaque in alpha, or the other way round.";
        // other is the earlier image repeated; a finding without one is shown as image 0.
        case Check::DuplicateImage: return "The image repeats " + imageName(f.other.value_or(0)) + " byte for byte.";
        case Check::DuplicateSize:
            return "The image has the size and depth of " + imageName(f.other.value_or(0)) + "; readers take the first.";
        // found is the width and expected the height.
        case Check::NotSquare: return "The image is " + n(f.found) + " x " + n(f.expected) + " pixels, not square.";
        case Check::No256: return "No image is 256 pixels: the Start menu and large views scale a smaller one up.";
        case Check::MissingMinimum:
            // sizes holds the missing ones: {16, 24} reads "Sizes 16 and 24 are missing".
            return sizesMissing(f.sizes) + " from Windows' minimum (16, 24, 32, 48, 256); Windows scales another image.";
        case Check::MissingWindows:
            return sizesMissing(f.sizes) + " from the 14 Windows asks for.";
        case Check::Bitmap256:
            return "The 256-pixel image is a bitmap of " + n(f.found) + " bytes; as PNG it would take a few kilobytes.";
        case Check::PngSmall: return "The image of " + n(f.found) + " pixels is PNG, which readers before Windows Vista cannot read.";
        case Check::EntryOrder: return "The entries are not ordered by size, then depth, from this image on.";
    }
    return {};
}

}  // namespace words
