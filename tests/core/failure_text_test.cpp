// The sentences a person reads for each failure the core answers with: the words the
// windows and the command line have always shown, so that a change of wording shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/result.h"
#include "words/failure_text.h"

namespace {

using gs::Cause;
using gs::Failure;
using gs::Fault;
using gs::Format;

// Builds a failure with no cause, count, positions or other file; format and file default to
// Unknown and empty, as rows like "no picture" and "no size" need, whose sentences name no file.
// For NotValid the format alone picks the words: the Bitmap row omits its file while the JPEG,
// PNG, Metafile and SVG rows append it.
Failure failure(Fault fault, Format format = Format::Unknown, const std::string& file = {}) {
    return Failure(fault, format, file);
}
// Adds a cause and its reason text. Whether the reason reaches the sentence depends on fault and
// format: CannotOpen of an icon file, executable or bitmap with Cause::System drops kNoFile, while
// CannotCreate and CannotWrite show the reason. For MissingLibrary the reason is the loader's
// message, shown in parentheses, and for MissingFonts it is the folder searched.
Failure because(Fault fault, Format format, const std::string& file, Cause cause, const std::string& reason = {}) {
    return Failure(fault, format, file).withCause(cause, reason);
}
// Adds a count and a limit used as numbers in the sentence: TooManyImages and TooManyBytes print
// both, SizeOutOfRange prints the size with the limit as the top of the range, NoFrame prints the
// count even when negative, and NoIcon uses count 1 or 2 only to choose "this file" or "these
// files". For Format::Thumbnail the size row prints no count at all.
Failure counted(Fault fault, Format format, const std::string& file, int64_t count, int64_t limit = 0) {
    return Failure(fault, format, file).withCount(count, limit);
}
// An ImagesLeftOut failure for an icon file, carrying the positions, counted from 0, of the images
// that cannot be read. The sentence chooses "image" or "images" by how many positions there are
// and lists at most ten: twelve positions print 0 to 9 and "2 more".
Failure leftOut(const std::string& file, std::vector<size_t> positions) {
    Failure f(Fault::ImagesLeftOut, Format::IconFile, file);
    f.positions = std::move(positions);
    return f;
}
// A picture that cannot be read to make an icon, for the reason `inner`.
Failure picture(const std::string& file, const Failure& inner) {
    // x.because(outer) makes the new fault the outer failure and x its inner one, as the PNG write
    // row shows too. Inside CannotReadPicture the inner failure is shown in a short form after
    // "Can not read the picture FILE: ", e.g. a CannotOpen becomes "the file cannot be opened",
    // while MissingFonts and MissingLibrary keep their full sentences.
    return inner.because(Fault::CannotReadPicture, Format::Unknown, file);
}

// Shared by the rows for Cause::TooLarge; the icon file open puts it on a new line, the copy
// source and the picture put it after a colon.
const std::string kTooLarge = "The file is too large: the program reads files of up to 2 GiB.";
// The reason text given with Cause::System in many rows, so the table shows which sentences print
// the reason and which leave it out.
const std::string kNoFile = "No such file or directory";

// Every fault the rows build is compared word for word, so any change of wording, punctuation or
// line break fails here and names the row.
TEST(FailureText, EachFailureReadsAsItAlwaysHas) {
    // what names the case in the failure message; failure is built by the helpers above; sentence
    // is the exact text, empty where the person declined and nothing is shown.
    struct Row {
        const char* what;
        Failure failure;
        std::string sentence;
    };
    // Rows group by fault, with the formats that change its wording side by side: CannotOpen reads
    // three ways for icon file, executable and bitmap, and CannotWrite of an icon file starts like
    // an open failure. MissingLibrary names the library file, the loader's reason and a package to
    // install; the SVG row names a drawing program and a System cause instead. NotAPicture picks
    // its words by format, and Unknown lists the kinds that are read.
    const Row rows[] = {
        {"an icon file that cannot be opened", because(Fault::CannotOpen, Format::IconFile, "/w/a.ico", Cause::System, kNoFile),
         "Can not open /w/a.ico!"},
        {"an icon file too large", because(Fault::CannotOpen, Format::IconFile, "/w/a.ico", Cause::TooLarge),
         "Can not open /w/a.ico!\n" + kTooLarge},
        {"an executable that cannot be opened", because(Fault::CannotOpen, Format::Executable, "/w/app.dll", Cause::System, kNoFile),
         "Can not open file /w/app.dll"},
        {"an executable that shrank while read",
         because(Fault::CannotOpen, Format::Executable, "/w/app.dll", Cause::ShrankWhileRead,
                 "The file became shorter while it was read."),
         "Can not open file /w/app.dll\nThe file became shorter while it was read."},
        {"a bitmap file that cannot be opened", because(Fault::CannotOpen, Format::Bitmap, "/w/eitemp.bmp", Cause::System, kNoFile),
         "Cannot open file \"/w/eitemp.bmp\"."},
        {"a JPEG picture that cannot be opened", because(Fault::CannotOpen, Format::Jpeg, "/w/p.jpg", Cause::System, kNoFile),
         "Can not open file /w/p.jpg"},
        {"a copy's source that cannot be read", because(Fault::CannotRead, Format::Unknown, "/w/a.ico", Cause::System, kNoFile),
         "Cannot read /w/a.ico"},
        {"a copy's source too large", because(Fault::CannotRead, Format::Unknown, "/w/a.ico", Cause::TooLarge),
         "Cannot read /w/a.ico: " + kTooLarge},
        {"an icon image file that cannot be made",
         because(Fault::CannotCreate, Format::IconFile, "/w/ic0_0.ico", Cause::System, "File exists"),
         "Cannot create file /w/ic0_0.ico. File exists"},
        {"a scratch file that cannot be made", because(Fault::CannotCreate, Format::Unknown, "/w/x_tempxor_1", Cause::System, kNoFile),
         "Cannot create /w/x_tempxor_1: No such file or directory"},
        {"no file can be made in the folder", because(Fault::CannotCreateIn, Format::Unknown, "/w", Cause::System, "Permission denied"),
         "Cannot create a file in /w: Permission denied"},
        {"a joined icon file that cannot be written",
         because(Fault::CannotWrite, Format::IconFile, "/w/a.ico", Cause::System, "No space left on device"),
         "Can not open /w/a.ico!\nNo space left on device"},
        {"a joined icon file over a pipe", because(Fault::CannotWrite, Format::IconFile, "/w/a.ico", Cause::NotRegularFile),
         "Can not open /w/a.ico!\nNot a regular file"},
        {"a file that cannot be written", because(Fault::CannotWrite, Format::Unknown, "/w/a.bmp", Cause::System, "No space left on device"),
         "Cannot write /w/a.bmp: No space left on device"},
        {"a PNG file that cannot be written",
         because(Fault::CannotReplace, Format::Unknown, "/w/a.png", Cause::System, "Is a directory")
             .because(Fault::CannotWrite, Format::Png, "/w/a.png"),
         "Can not write file /w/a.png: Cannot replace /w/a.png: Is a directory"},
        {"a file that cannot be replaced", because(Fault::CannotReplace, Format::Unknown, "/w/a.ico", Cause::System, "Is a directory"),
         "Cannot replace /w/a.ico: Is a directory"},
        {"a pipe that is never replaced", because(Fault::CannotReplace, Format::Unknown, "/w/out.ico", Cause::NotRegularFile),
         "Cannot replace /w/out.ico: it is not a regular file"},
        {"a damaged bitmap", failure(Fault::NotValid, Format::Bitmap, "/w/a.bmp"), "Bitmap image is not valid"},
        {"a damaged JPEG picture", failure(Fault::NotValid, Format::Jpeg, "/w/p.jpg"), "JPEG picture is not valid: /w/p.jpg"},
        {"a damaged PNG picture", failure(Fault::NotValid, Format::Png, "/w/p.png"), "PNG picture is not valid: /w/p.png"},
        {"a damaged metafile", failure(Fault::NotValid, Format::Metafile, "/w/p.wmf"), "Metafile is not valid: /w/p.wmf"},
        {"a GIF image off its screen", failure(Fault::NotValid, Format::Gif), "A GIF image does not lie on its screen."},
        {"an insertion into a picture", failure(Fault::NotIconFile, Format::IconFile, "/w/p.png"),
         "/w/p.png is not an icon file; it is left as it was."},
        {"an executable without headers", failure(Fault::NoIcon, Format::Executable, "/w/p.bmp"), "There is no icon in this file!"},
        {"one source without images", counted(Fault::NoIcon, Format::IconFile, "/w/e.ico", 1), "No icon exists in this file!"},
        {"two sources without images", counted(Fault::NoIcon, Format::IconFile, "", 2), "No icon exists in these files!"},
        {"an insertion of nothing readable",
         failure(Fault::NoReadableIcon, Format::IconFile, "/w/eitemp.ico").withOther("/w/a.ico"),
         "No icon can be read from /w/eitemp.ico; /w/a.ico is left as it was."},
        {"too many images", counted(Fault::TooManyImages, Format::IconFile, "/w/a.ico", 65536, 65535),
         "Can not write /w/a.ico: an icon file holds at most 65535 images, and these are 65536."},
        {"too many bytes", counted(Fault::TooManyBytes, Format::IconFile, "/w/a.ico", 4295032836, 4294967295),
         "Can not write /w/a.ico: an icon file holds at most 4 GiB (4294967295 bytes), and these images need "
         "4295032836 bytes."},
        {"one image left out", leftOut("/w/a.ico", {4}),
         "Icon file\n/w/a.ico\nholds 1 image that cannot be read (4, counted from 0); inserting the icon would leave it "
         "out. Nothing was written."},
        {"twelve images left out", leftOut("/w/a.ico", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}),
         "Icon file\n/w/a.ico\nholds 12 images that cannot be read (0, 1, 2, 3, 4, 5, 6, 7, 8, 9 and 2 more, counted "
         "from 0); inserting the icon would leave them out. Nothing was written."},
        {"a GIF frame that is not there", counted(Fault::NoFrame, Format::Gif, "", 5), "There is no frame 5."},
        {"a GIF frame before the first", counted(Fault::NoFrame, Format::Gif, "", -1), "There is no frame -1."},
        {"an icon that cannot be drawn", failure(Fault::CannotDraw, Format::Icon), "The icon cannot be drawn"},
        {"an icon that cannot be a PNG", failure(Fault::CannotEncode, Format::Png, "/w/a.png"), "The icon can not be written as PNG"},
        {"a thumbnail that cannot be a PNG", failure(Fault::CannotEncode, Format::Thumbnail, "/w/t.png"),
         "The thumbnail can not be written as PNG"},
        {"a work icon that cannot be encoded", failure(Fault::CannotEncode, Format::IconFile, "/w/eitemp.ico"),
         "The icon can not be written to /w/eitemp.ico"},
        {"a bitmap that cannot be had", counted(Fault::OutOfResources, Format::Unknown, "", 1u << 31), "Out of system resources"},
        {"no libwmf",
         because(Fault::MissingLibrary, Format::Metafile, "libwmf-0.2.so.7", Cause::Unknown,
                 "libwmf-0.2.so.7: cannot open shared object file: No such file or directory"),
         "Metafiles can not be drawn: libwmf-0.2.so.7 can not be loaded (libwmf-0.2.so.7: cannot open shared object "
         "file: No such file or directory). Install the package libwmf-0.2-7."},
        {"no libjpeg, for a picture",
         picture("/w/p.jpg", because(Fault::MissingLibrary, Format::Jpeg, "libjpeg.so.62", Cause::Unknown, "not found")),
         "Can not read the picture /w/p.jpg: JPEG pictures can not be read: libjpeg.so.62 can not be loaded (not "
         "found). Install the package libjpeg62-turbo."},
        {"no giflib", because(Fault::MissingLibrary, Format::Gif, "libgif.so.7", Cause::Unknown, "not found"),
         "GIF pictures can not be read: libgif.so.7 can not be loaded (not found). Install the package libgif7."},
        {"no fonts in a folder", because(Fault::MissingFonts, Format::Metafile, "", Cause::Unknown, "/w/fonts"),
         "Metafiles can not be drawn: the fonts of libwmf are missing from /w/fonts. Install the package fonts-urw-base35."},
        {"no fonts anywhere", failure(Fault::MissingFonts, Format::Metafile),
         "Metafiles can not be drawn: the fonts of libwmf are missing. Install the package fonts-urw-base35."},
        {"a picture that cannot be opened", picture("/w/p.png", because(Fault::CannotOpen, Format::Unknown, "/w/p.png", Cause::System, kNoFile)),
         "Can not read the picture /w/p.png: the file cannot be opened"},
        {"a picture too large", picture("/w/p.png", because(Fault::CannotOpen, Format::Unknown, "/w/p.png", Cause::TooLarge)),
         "Can not read the picture /w/p.png: " + kTooLarge},
        {"a picture of no pixels", picture("/w/p.png", failure(Fault::EmptyPicture, Format::Unknown, "/w/p.png")),
         "Can not read the picture /w/p.png: the picture has no pixels"},
        {"a damaged PNG", picture("/w/p.png", failure(Fault::NotAPicture, Format::Png)),
         "Can not read the picture /w/p.png: the PNG picture is damaged or too large"},
        {"a damaged JPEG", picture("/w/p.jpg", failure(Fault::NotAPicture, Format::Jpeg)),
         "Can not read the picture /w/p.jpg: the JPEG picture is damaged or too large"},
        {"a damaged GIF", picture("/w/p.gif", failure(Fault::NotAPicture, Format::Gif)),
         "Can not read the picture /w/p.gif: the GIF picture is damaged or too large"},
        {"a damaged bitmap to make from", picture("/w/p.bmp", failure(Fault::NotAPicture, Format::Bitmap)),
         "Can not read the picture /w/p.bmp: the bitmap is damaged or of a kind that is not read"},
        {"an enhanced metafile", picture("/w/p.emf", failure(Fault::NotAPicture, Format::EnhancedMetafile)),
         "Can not read the picture /w/p.emf: an enhanced metafile (EMF) is not read"},
        {"a metafile that cannot be drawn", picture("/w/p.wmf", failure(Fault::NotAPicture, Format::Metafile)),
         "Can not read the picture /w/p.wmf: the metafile cannot be drawn"},
        {"no picture at all", picture("/w/p.txt", failure(Fault::NotAPicture, Format::Unknown)),
         "Can not read the picture /w/p.txt: not a picture that is read (BMP, JPEG, PNG, GIF, WMF or SVG)"},
        {"an SVG that cannot be drawn", picture("/w/p.svg", failure(Fault::NotAPicture, Format::Svg)),
         "Can not read the picture /w/p.svg: the SVG picture cannot be drawn"},
        {"a damaged SVG", failure(Fault::NotValid, Format::Svg, "/w/p.svg"), "SVG picture is not valid: /w/p.svg"},
        {"no SVG drawing program",
         because(Fault::MissingLibrary, Format::Svg, "/w/bin/glyphsmith-svg-draw", Cause::System, "No such file or directory"),
         "SVG pictures can not be drawn: /w/bin/glyphsmith-svg-draw can not be started (No such file or directory). "
         "Install Glyphsmith again, and the package librsvg2-2."},
        {"a metafile on a machine without fonts", picture("/w/p.wmf", failure(Fault::MissingFonts, Format::Metafile)),
         "Can not read the picture /w/p.wmf: Metafiles can not be drawn: the fonts of libwmf are missing. Install the "
         "package fonts-urw-base35."},
        {"no picture", failure(Fault::NoPicture), "No picture to make the icon from"},
        {"no size", failure(Fault::NoSize), "No icon size to make"},
        {"an icon size out of range", counted(Fault::SizeOutOfRange, Format::Unknown, "", 300, 256),
         "The icon size 300 is not between 1 and 256"},
        {"a negative icon size", counted(Fault::SizeOutOfRange, Format::Unknown, "", -5, 256),
         "The icon size -5 is not between 1 and 256"},
        {"a thumbnail size out of range", counted(Fault::SizeOutOfRange, Format::Thumbnail, "", 0, 4096),
         "The thumbnail size is not from 1 to 4096"},
        {"a colour depth out of range", counted(Fault::DepthOutOfRange, Format::Unknown, "", 7),
         "The colour depth is not 1, 4, 8, 16, 24 or 32"},
        {"an image that cannot be made", counted(Fault::ImageCannotBeMade, Format::Unknown, "", 48),
         "The icon image of size 48 cannot be made"},
        {"images that do not fit", failure(Fault::DoesNotFit, Format::IconFile), "The icon images do not fit in one icon file"},
        {"nothing to write", failure(Fault::NothingToWrite, Format::Unknown, "/w/eitemp.ico"),
         "There is no icon to write to /w/eitemp.ico"},
        {"a loss the person declined", failure(Fault::Declined, Format::Unknown, "/w/a.ico"), ""},
    };
    // words::sentence is the only function under test; row.what is streamed so a mismatch names
    // its row.
    for (const Row& row : rows) EXPECT_EQ(words::sentence(row.failure), row.sentence) << row.what;
}

}  // namespace
