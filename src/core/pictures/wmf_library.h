#pragma once
// libwmf, opened when the first metafile is drawn rather than when the program
// starts: it brings X11, xcb, freetype and their kin with it, which nothing else
// needs, and loading them would slow every command down. Only libwmf's headers are
// used at build time; its functions are looked up in the loaded library.
#include <string>

#include <libwmf/api.h>
#include <libwmf/font.h>
#include <libwmf/gd.h>

#include "core/result.h"

namespace gs {

// The libwmf functions the metafile reader calls, by their libwmf names.
struct WmfLibrary {
    decltype(&::wmf_api_create) api_create = nullptr;
    decltype(&::wmf_api_destroy) api_destroy = nullptr;
    decltype(&::wmf_mem_open) mem_open = nullptr;
    decltype(&::wmf_mem_close) mem_close = nullptr;
    decltype(&::wmf_scan) scan = nullptr;
    decltype(&::wmf_display_size) display_size = nullptr;
    decltype(&::wmf_play) play = nullptr;
    decltype(&::wmf_gd_function) gd_function = nullptr;
    decltype(&::wmf_gd_image_pixels) gd_image_pixels = nullptr;
    decltype(&::wmf_ipa_font_dir) ipa_font_dir = nullptr;
    decltype(&::wmf_ipa_font_map) ipa_font_map = nullptr;
    decltype(&::wmf_ipa_font_map_set) ipa_font_map_set = nullptr;
};

// The shared library's file name, as the dynamic loader finds it.
inline constexpr const char* kWmfLibraryName = "libwmf-0.2.so.7";

// libwmf, loaded by the first call and kept for the life of the process; fails as
// Fault::MissingLibrary (the loader's reason) when it cannot be loaded or lacks one of
// the functions. Safe to call from several threads.
Result<const WmfLibrary*> wmfLibrary();

}  // namespace gs
