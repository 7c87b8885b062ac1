/*
 * Turns a core Failure into the text a person reads. The fault picks the sentence, and where the
 * wording depends on what the file was taken for, a helper switches on the format as well. The
 * system's reason, the too-large note and a capped list of image positions are shared pieces that
 * several sentences reuse. A nested failure (inner) is worded by calling back into the same
 * functions, so a write or picture-read failure carries its cause's wording after its own lead.
 */
#include "words/failure_text.h"

#include <algorithm>

#include "core/limits.h"

namespace words {

namespace {

using gs::Cause;
using gs::Failure;
using gs::Fault;
using gs::Format;

// Caps positionList: with 13 positions the first 10 are named and " and 3 more" follows.
constexpr size_t kMaxNamedPositions = 10;  // the positions a loss statement lists

std::string pathText(const std::filesystem::path& path) { return path.string(); }

// The second line of a failure to open: what the reader found, when it is more than
// "cannot be opened".
std::string openNote(const Failure& f) {
    switch (f.cause) {
        case Cause::TooLarge: return tooLargeInputNote();
        // A file that shrank while being read carries its own wording in reason, which is shown as
        // it is.
        case Cause::ShrankWhileRead: return f.reason;
        default: return {};
    }
}

// The note goes on its own line only when there is one, so a plain failure to open stays a single
// line.
std::string withNote(std::string text, const std::string& note) {
    return note.empty() ? text : text + "\n" + note;
}

// A failure to open `file`; the wording follows what the file was taken for.
std::string cannotOpen(const Failure& f) {
    const std::string path = pathText(f.file);
    // Icon files and bitmaps have their own wording; a bitmap's message never carries the second
    // line.
    switch (f.format) {
        case Format::IconFile: return withNote("Can not open " + path + "!", openNote(f));
        case Format::Bitmap: return "Cannot open file \"" + path + "\".";
        default: return withNote("Can not open file " + path, openNote(f));
    }
}

// The message names the format the file was taken as; the GIF message and the fallback do not name
// the path.
std::string notValid(const Failure& f) {
    const std::string path = pathText(f.file);
    switch (f.format) {
        case Format::Jpeg: return "JPEG picture is not valid: " + path;
        case Format::Png: return "PNG picture is not valid: " + path;
        case Format::Metafile: return "Metafile is not valid: " + path;
        case Format::Svg: return "SVG picture is not valid: " + path;
        case Format::Gif: return "A GIF image does not lie on its screen.";
        default: return "Bitmap image is not valid";
    }
}

// For PNG a nested failure supplies the reason as its whole sentence; without one, and for every
// other format, the system's reason follows the colon.
std::string cannotWrite(const Failure& f) {
    const std::string path = pathText(f.file);
    switch (f.format) {
        case Format::IconFile: return "Can not open " + path + "!\n" + reason(f);
        case Format::Png: return "Can not write file " + path + ": " + (f.inner ? sentence(*f.inner) : reason(f));
        default: return "Cannot write " + path + ": " + reason(f);
    }
}

// Why a picture cannot be read, as a clause after "Can not read the picture <path>: ".
std::string pictureClause(const Failure& f) {
    switch (f.fault) {
        case Fault::CannotOpen:
            // Only the too-large cause gets its own clause; every other cause of a failure to open
            // reads the same.
            return f.cause == Cause::TooLarge ? tooLargeInputNote() : std::string("the file cannot be opened");
        case Fault::EmptyPicture: return "the picture has no pixels";
        case Fault::NotAPicture:
            switch (f.format) {
                case Format::Png: return "the PNG picture is damaged or too large";
                case Format::Jpeg: return "the JPEG picture is damaged or too large";
                case Format::Gif: return "the GIF picture is damaged or too large";
                case Format::Bitmap: return "the bitmap is damaged or of a kind that is not read";
                case Format::EnhancedMetafile: return "an enhanced metafile (EMF) is not read";
                case Format::Metafile: return "the metafile cannot be drawn";
                case Format::Svg: return "the SVG picture cannot be drawn";
                // Any other format falls back to naming the kinds of picture that are read.
                default: return "not a picture that is read (BMP, JPEG, PNG, GIF, WMF or SVG)";
            }
        // Any other fault is worded by sentence as a whole.
        default: return sentence(f);
    }
}

}  // namespace

// The shift by 30 gives whole GiB, rounded down: a limit of 2^31 bytes reads "2 GiB".
std::string tooLargeInputNote() {
    return "The file is too large: the program reads files of up to " +
           std::to_string(gs::limits::kMaxInputFileBytes >> 30) + " GiB.";
}

// NotRegularFile and TooLarge are worded here; any other cause passes through the reason the core
// recorded, which may be empty.
std::string reason(const Failure& f) {
    if (f.cause == Cause::NotRegularFile) return "Not a regular file";
    if (f.cause == Cause::TooLarge) return tooLargeInputNote();
    return f.reason;
}

std::string positionList(const std::vector<size_t>& positions) {
    std::string text;
    const size_t named = std::min(positions.size(), kMaxNamedPositions);
    for (size_t i = 0; i < named; ++i) {
        // " and " goes only before the very last position, which is reached only when nothing is
        // cut off; for {2, 5, 9} this gives "2, 5 and 9", while a cut list joins its named
        // positions by commas and ends with " and N more".
        if (i > 0) text += i + 1 == positions.size() ? " and " : ", ";
        text += std::to_string(positions[i]);
    }
    if (positions.size() > named) text += " and " + std::to_string(positions.size() - named) + " more";
    return text;
}

std::string imagesLeftOutStatement(const Failure& f) {
    const size_t n = f.positions.size();
    // The count picks the agreement: one position reads "1 image ... leave it out", several read
    // "images ... them".
    return "Icon file\n" + pathText(f.file) + "\nholds " + std::to_string(n) + (n == 1 ? " image" : " images") +
           " that cannot be read (" + positionList(f.positions) + ", counted from 0); inserting the icon would leave " +
           (n == 1 ? "it" : "them") + " out.";
}

std::string sentence(const Failure& f) {
    const std::string path = pathText(f.file);
    switch (f.fault) {
        case Fault::CannotOpen: return cannotOpen(f);
        case Fault::CannotRead:
            // Only a too-large file adds a reason; other read failures name just the path.
            return "Cannot read " + path + (f.cause == Cause::TooLarge ? ": " + tooLargeInputNote() : "");
        case Fault::CannotCreate:
            // An icon file gets a full stop between path and reason, any other file a colon.
            if (f.format == Format::IconFile) return "Cannot create file " + path + ". " + reason(f);
            return "Cannot create " + path + ": " + reason(f);
        case Fault::CannotCreateIn: return "Cannot create a file in " + path + ": " + reason(f);
        case Fault::CannotWrite: return cannotWrite(f);
        case Fault::CannotReplace:
            // NotRegularFile is worded here as a clause about the file, in place of reason's "Not
            // a regular file".
            return "Cannot replace " + path + ": " +
                   (f.cause == Cause::NotRegularFile ? std::string("it is not a regular file") : reason(f));
        case Fault::NotValid: return notValid(f);
        case Fault::NotIconFile: return path + " is not an icon file; it is left as it was.";
        case Fault::NoIcon:
            if (f.format == Format::Executable) return "There is no icon in this file!";
            // A count above 1 gives the plural wording for several files.
            return f.count > 1 ? "No icon exists in these files!" : "No icon exists in this file!";
        case Fault::NoReadableIcon:
            return "No icon can be read from " + path + "; " + pathText(f.other) + " is left as it was.";
        case Fault::TooManyImages:
            // limit is the most images an icon file holds and count the images asked for, both
            // filled in by the core.
            return "Can not write " + path + ": an icon file holds at most " + std::to_string(f.limit) +
                   " images, and these are " + std::to_string(f.count) + ".";
        case Fault::TooManyBytes:
            // Here limit and count are byte counts; the "4 GiB" in the text is fixed and is not
            // worked out from limit.
            return "Can not write " + path + ": an icon file holds at most 4 GiB (" + std::to_string(f.limit) +
                   " bytes), and these images need " + std::to_string(f.count) + " bytes.";
        // The same loss statement that can be asked about beforehand, closed with the fact that
        // nothing was written.
        case Fault::ImagesLeftOut: return imagesLeftOutStatement(f) + " Nothing was written.";
        case Fault::NoFrame: return "There is no frame " + std::to_string(f.count) + ".";
        case Fault::CannotDraw: return "The icon cannot be drawn";
        case Fault::CannotEncode:
            if (f.format == Format::Thumbnail) return "The thumbnail can not be written as PNG";
            if (f.format == Format::IconFile) return "The icon can not be written to " + path;
            return "The icon can not be written as PNG";
        case Fault::OutOfResources: return "Out of system resources";
        case Fault::MissingLibrary:
            // The format says which library is missing, path names the library file and reason
            // carries the loader's error text; any format other than SVG, JPEG and GIF is worded
            // as the metafile library.
            if (f.format == Format::Svg)
                return "SVG pictures can not be drawn: " + path + " can not be started (" + f.reason +
                       "). Install Glyphsmith again, and the package librsvg2-2.";
            if (f.format == Format::Jpeg)
                return "JPEG pictures can not be read: " + path + " can not be loaded (" + f.reason +
                       "). Install the package libjpeg62-turbo.";
            if (f.format == Format::Gif)
                return "GIF pictures can not be read: " + path + " can not be loaded (" + f.reason +
                       "). Install the package libgif7.";
            return "Metafiles can not be drawn: " + path + " can not be loaded (" + f.reason +
                   "). Install the package libwmf-0.2-7.";
        case Fault::MissingFonts:
            // An empty reason drops the " from ..." part.
            return "Metafiles can not be drawn: the fonts of libwmf are missing" +
                   (f.reason.empty() ? std::string() : " from " + f.reason) + ". Install the package fonts-urw-base35.";
        case Fault::NotAPicture: return pictureClause(f);
        case Fault::EmptyPicture: return pictureClause(f);
        case Fault::CannotReadPicture:
            // The clause comes from the nested failure; without one the message ends after the
            // colon.
            return "Can not read the picture " + path + ": " + (f.inner ? pictureClause(*f.inner) : std::string());
        case Fault::NoPicture: return "No picture to make the icon from";
        case Fault::NoSize: return "No icon size to make";
        case Fault::SizeOutOfRange:
            // For a thumbnail the size asked for is not quoted, only the range.
            if (f.format == Format::Thumbnail) return "The thumbnail size is not from 1 to " + std::to_string(f.limit);
            return "The icon size " + std::to_string(f.count) + " is not between 1 and " + std::to_string(f.limit);
        case Fault::DepthOutOfRange: return "The colour depth is not 1, 4, 8, 16, 24 or 32";
        case Fault::ImageCannotBeMade: return "The icon image of size " + std::to_string(f.count) + " cannot be made";
        case Fault::DoesNotFit: return "The icon images do not fit in one icon file";
        case Fault::NothingToWrite: return "There is no icon to write to " + path;
        // The person chose this, so the text is empty and there is nothing to show.
        case Fault::Declined: return {};
    }
    return {};
}

}  // namespace words
