/*
 * Loads libwmf at most once per process and hands out its table of functions. load opens the
 * library and fills each WmfLibrary pointer by name. wmfLibrary keeps that outcome, so every later
 * call gets the same table or the same MissingLibrary failure.
 */
#include "core/pictures/wmf_library.h"

#include <string>

#include "core/shared_library.h"

namespace gs {

namespace {

LoadedLibrary<WmfLibrary> load() {
    LoadedLibrary<WmfLibrary> l;
    WmfLibrary& c = l.calls;
    // openLibrary returns an empty string only when the library opened and all twelve names were
    // found; otherwise result() refuses the table because why is not empty.
    l.why = openLibrary(kWmfLibraryName,
                        {libraryFunction("wmf_api_create", c.api_create),
                         libraryFunction("wmf_api_destroy", c.api_destroy),
                         libraryFunction("wmf_mem_open", c.mem_open),
                         libraryFunction("wmf_mem_close", c.mem_close),
                         libraryFunction("wmf_scan", c.scan),
                         libraryFunction("wmf_display_size", c.display_size),
                         libraryFunction("wmf_play", c.play),
                         libraryFunction("wmf_gd_function", c.gd_function),
                         libraryFunction("wmf_gd_image_pixels", c.gd_image_pixels),
                         libraryFunction("wmf_ipa_font_dir", c.ipa_font_dir),
                         libraryFunction("wmf_ipa_font_map", c.ipa_font_map),
                         libraryFunction("wmf_ipa_font_map_set", c.ipa_font_map_set)});
    return l;
}

}  // namespace

Result<const WmfLibrary*> wmfLibrary() {
    // A function-local static is initialised once, even when several threads call at the same
    // time, and a failed load is never retried.
    static const LoadedLibrary<WmfLibrary> loaded = load();
    return loaded.result(Format::Metafile, kWmfLibraryName);
}

}  // namespace gs
