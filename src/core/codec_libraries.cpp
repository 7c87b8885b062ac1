/*
 * Names the libjpeg and giflib shared objects and loads each one the first time it is asked for,
 * filling the JpegLibrary or GifLibrary table with the listed functions. openLibrary's answer is
 * kept in `why` beside the table. A function-local static holds each load, so it runs once per
 * process and every later call answers from the same stored outcome, a failure included, with no
 * retry. What callers receive is built by result() from that stored load, the picture format and
 * the library's file name.
 */
#include "core/codec_libraries.h"

#include <string>

#include "core/shared_library.h"

namespace gs {

// The names follow the libraries' interface versions in their headers; a header of
// another version needs its own name here.
static_assert(JPEG_LIB_VERSION == 62, "libjpeg's file name below is that of the version 6b interface");
// Minor versions 1 and above of giflib 5 are accepted under the one file name below.
static_assert(GIFLIB_MAJOR == 5 && GIFLIB_MINOR >= 1, "giflib's file name below is that of giflib 5.1 and 5.2");
// These file names hold only for the header versions checked above; a build against other headers
// stops at the static_asserts instead of loading a mismatched library.
const char* const kJpegLibraryName = "libjpeg.so.62";
const char* const kGifLibraryName = "libgif.so.7";

namespace {

LoadedLibrary<JpegLibrary> loadJpeg() {
    LoadedLibrary<JpegLibrary> l;
    JpegLibrary& c = l.calls;
    // Each entry pairs an exported symbol name with the field of c meant to hold its address;
    // `why` keeps openLibrary's answer for result().
    l.why = openLibrary(kJpegLibraryName,
                        {libraryFunction("jpeg_std_error", c.std_error),
                         libraryFunction("jpeg_CreateCompress", c.CreateCompress),
                         libraryFunction("jpeg_CreateDecompress", c.CreateDecompress),
                         libraryFunction("jpeg_destroy_compress", c.destroy_compress),
                         libraryFunction("jpeg_destroy_decompress", c.destroy_decompress),
                         libraryFunction("jpeg_mem_dest", c.mem_dest),
                         libraryFunction("jpeg_mem_src", c.mem_src),
                         libraryFunction("jpeg_set_defaults", c.set_defaults),
                         libraryFunction("jpeg_set_quality", c.set_quality),
                         libraryFunction("jpeg_start_compress", c.start_compress),
                         libraryFunction("jpeg_write_scanlines", c.write_scanlines),
                         libraryFunction("jpeg_finish_compress", c.finish_compress),
                         libraryFunction("jpeg_read_header", c.read_header),
                         libraryFunction("jpeg_start_decompress", c.start_decompress),
                         libraryFunction("jpeg_read_scanlines", c.read_scanlines),
                         libraryFunction("jpeg_finish_decompress", c.finish_decompress)});
    // c is a reference into l, so the table is filled in before l is returned.
    return l;
}

LoadedLibrary<GifLibrary> loadGif() {
    LoadedLibrary<GifLibrary> l;
    GifLibrary& c = l.calls;
    l.why = openLibrary(kGifLibraryName,
                        {libraryFunction("DGifOpen", c.DGifOpen),
                         libraryFunction("DGifCloseFile", c.DGifCloseFile),
                         libraryFunction("DGifGetRecordType", c.DGifGetRecordType),
                         libraryFunction("DGifGetImageDesc", c.DGifGetImageDesc),
                         libraryFunction("DGifGetLine", c.DGifGetLine),
                         libraryFunction("DGifGetCode", c.DGifGetCode),
                         libraryFunction("DGifGetCodeNext", c.DGifGetCodeNext),
                         libraryFunction("DGifGetExtension", c.DGifGetExtension),
                         libraryFunction("DGifGetExtensionNext", c.DGifGetExtensionNext),
                         libraryFunction("DGifExtensionToGCB", c.DGifExtensionToGCB)});
    return l;
}

}  // namespace

Result<const JpegLibrary*> jpegLibrary() {
    // The language initializes a function-local static once, even when several threads make the
    // first call together.
    static const LoadedLibrary<JpegLibrary> loaded = loadJpeg();
    return loaded.result(Format::Jpeg, kJpegLibraryName);
}

Result<const GifLibrary*> gifLibrary() {
    static const LoadedLibrary<GifLibrary> loaded = loadGif();
    return loaded.result(Format::Gif, kGifLibraryName);
}

}  // namespace gs
