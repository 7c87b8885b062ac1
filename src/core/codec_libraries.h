#pragma once
// libjpeg and giflib, opened when the first JPEG or GIF picture is read (or the first
// optimized palette made) rather than when the program starts: the main window needs
// neither, and a library the program is linked with is loaded before its first line
// runs. Only their headers are used at build time; their functions are looked up in
// the loaded libraries, as libwmf's are (pictures/wmf_library).
//
// Each library is loaded by the first call and kept for the life of the process; the
// calls are safe from several threads. When a library cannot be loaded, or lacks a
// function this program calls, the call fails as Fault::MissingLibrary (the loader's
// reason).
#include <cstddef>
#include <cstdio>  // jpeglib.h uses FILE without including its header

#include <gif_lib.h>
#include <jpeglib.h>

#include "core/result.h"

namespace gs {

// The libjpeg functions the program calls, by their libjpeg names without "jpeg_".
// The header's jpeg_create_compress(c) is CreateCompress(c, JPEG_LIB_VERSION,
// sizeof *c), and likewise for decompression.
struct JpegLibrary {
    decltype(&::jpeg_std_error) std_error = nullptr;
    decltype(&::jpeg_CreateCompress) CreateCompress = nullptr;
    decltype(&::jpeg_CreateDecompress) CreateDecompress = nullptr;
    decltype(&::jpeg_destroy_compress) destroy_compress = nullptr;
    decltype(&::jpeg_destroy_decompress) destroy_decompress = nullptr;
    decltype(&::jpeg_mem_dest) mem_dest = nullptr;
    decltype(&::jpeg_mem_src) mem_src = nullptr;
    decltype(&::jpeg_set_defaults) set_defaults = nullptr;
    decltype(&::jpeg_set_quality) set_quality = nullptr;
    decltype(&::jpeg_start_compress) start_compress = nullptr;
    decltype(&::jpeg_write_scanlines) write_scanlines = nullptr;
    decltype(&::jpeg_finish_compress) finish_compress = nullptr;
    decltype(&::jpeg_read_header) read_header = nullptr;
    decltype(&::jpeg_start_decompress) start_decompress = nullptr;
    decltype(&::jpeg_read_scanlines) read_scanlines = nullptr;
    decltype(&::jpeg_finish_decompress) finish_decompress = nullptr;
};

// The giflib functions the GIF reader calls, by their giflib names.
struct GifLibrary {
    decltype(&::DGifOpen) DGifOpen = nullptr;
    decltype(&::DGifCloseFile) DGifCloseFile = nullptr;
    decltype(&::DGifGetRecordType) DGifGetRecordType = nullptr;
    decltype(&::DGifGetImageDesc) DGifGetImageDesc = nullptr;
    decltype(&::DGifGetLine) DGifGetLine = nullptr;
    decltype(&::DGifGetCode) DGifGetCode = nullptr;
    decltype(&::DGifGetCodeNext) DGifGetCodeNext = nullptr;
    decltype(&::DGifGetExtension) DGifGetExtension = nullptr;
    decltype(&::DGifGetExtensionNext) DGifGetExtensionNext = nullptr;
    decltype(&::DGifExtensionToGCB) DGifExtensionToGCB = nullptr;
};

// The shared libraries' file names, as the dynamic loader finds them: those of the
// versions whose headers the program is built with.
extern const char* const kJpegLibraryName;
extern const char* const kGifLibraryName;

Result<const JpegLibrary*> jpegLibrary();
Result<const GifLibrary*> gifLibrary();

}  // namespace gs
