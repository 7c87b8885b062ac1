#include "core/codec_libraries.h"

#include <dlfcn.h>

#include <initializer_list>
#include <string>
#include <utility>

#include "core/error.h"

namespace gs {

// The names follow the libraries' interface versions in their headers; a header of
// another version needs its own name here.
static_assert(JPEG_LIB_VERSION == 62, "libjpeg's file name below is that of the version 6b interface");
static_assert(GIFLIB_MAJOR == 5 && GIFLIB_MINOR >= 1, "giflib's file name below is that of giflib 5.1 and 5.2");
const char* const kJpegLibraryName = "libjpeg.so.62";
const char* const kGifLibraryName = "libgif.so.7";

namespace {

template <class Calls>
struct Loaded {
    Calls calls;
    std::string why;  // empty when loaded
};

// A function found by name, stored into `out`.
struct Lookup {
    const char* name;
    void** out;
};

template <class Function>
Lookup entry(const char* name, Function& out) {
    return {name, reinterpret_cast<void**>(&out)};
}

// Opens `file` and finds every function of `lookups`; what went wrong otherwise.
std::string openLibrary(const char* file, std::initializer_list<Lookup> lookups) {
    void* handle = dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* error = dlerror();
        return error ? error : file;
    }
    for (const Lookup& l : lookups) {
        *l.out = dlsym(handle, l.name);
        if (!*l.out) {
            dlclose(handle);
            return std::string(file) + " lacks the function " + l.name;
        }
    }
    // A loaded library stays loaded: its functions are used until the process ends.
    return {};
}

Loaded<JpegLibrary> loadJpeg() {
    Loaded<JpegLibrary> l;
    JpegLibrary& c = l.calls;
    l.why = openLibrary(kJpegLibraryName,
                 {entry("jpeg_std_error", c.std_error), entry("jpeg_CreateCompress", c.CreateCompress),
                  entry("jpeg_CreateDecompress", c.CreateDecompress),
                  entry("jpeg_destroy_compress", c.destroy_compress),
                  entry("jpeg_destroy_decompress", c.destroy_decompress), entry("jpeg_mem_dest", c.mem_dest),
                  entry("jpeg_mem_src", c.mem_src), entry("jpeg_set_defaults", c.set_defaults),
                  entry("jpeg_set_quality", c.set_quality), entry("jpeg_start_compress", c.start_compress),
                  entry("jpeg_write_scanlines", c.write_scanlines),
                  entry("jpeg_finish_compress", c.finish_compress), entry("jpeg_read_header", c.read_header),
                  entry("jpeg_start_decompress", c.start_decompress),
                  entry("jpeg_read_scanlines", c.read_scanlines),
                  entry("jpeg_finish_decompress", c.finish_decompress)});
    return l;
}

Loaded<GifLibrary> loadGif() {
    Loaded<GifLibrary> l;
    GifLibrary& c = l.calls;
    l.why = openLibrary(kGifLibraryName,
                 {entry("DGifOpen", c.DGifOpen), entry("DGifCloseFile", c.DGifCloseFile),
                  entry("DGifGetRecordType", c.DGifGetRecordType), entry("DGifGetImageDesc", c.DGifGetImageDesc),
                  entry("DGifGetLine", c.DGifGetLine), entry("DGifGetCode", c.DGifGetCode),
                  entry("DGifGetCodeNext", c.DGifGetCodeNext), entry("DGifGetExtension", c.DGifGetExtension),
                  entry("DGifGetExtensionNext", c.DGifGetExtensionNext),
                  entry("DGifExtensionToGCB", c.DGifExtensionToGCB)});
    return l;
}

template <class Calls>
const Calls& orThrow(const Loaded<Calls>& loaded, const char* what) {
    if (!loaded.why.empty()) throw Error(std::string("Can not load ") + what + ": " + loaded.why);
    return loaded.calls;
}

}  // namespace

const JpegLibrary& jpegLibrary() {
    static const Loaded<JpegLibrary> loaded = loadJpeg();
    return orThrow(loaded, "the JPEG library");
}

const GifLibrary& gifLibrary() {
    static const Loaded<GifLibrary> loaded = loadGif();
    return orThrow(loaded, "the GIF library");
}

}  // namespace gs
