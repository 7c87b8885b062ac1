#include "core/pictures/wmf_library.h"

#include <dlfcn.h>

namespace gs {

namespace {

struct Loaded {
    WmfLibrary calls;
    bool ok = false;
    std::string why;
};

template <class Function>
bool find(void* handle, const char* name, Function& out) {
    out = reinterpret_cast<Function>(dlsym(handle, name));
    return out != nullptr;
}

Loaded load() {
    Loaded l;
    void* handle = dlopen(kWmfLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* error = dlerror();
        l.why = error ? error : kWmfLibraryName;
        return l;
    }
    WmfLibrary& c = l.calls;
    l.ok = find(handle, "wmf_api_create", c.api_create) && find(handle, "wmf_api_destroy", c.api_destroy) &&
           find(handle, "wmf_mem_open", c.mem_open) && find(handle, "wmf_mem_close", c.mem_close) &&
           find(handle, "wmf_scan", c.scan) && find(handle, "wmf_display_size", c.display_size) &&
           find(handle, "wmf_play", c.play) && find(handle, "wmf_gd_function", c.gd_function) &&
           find(handle, "wmf_gd_image_pixels", c.gd_image_pixels) &&
           find(handle, "wmf_ipa_font_dir", c.ipa_font_dir) && find(handle, "wmf_ipa_font_map", c.ipa_font_map) &&
           find(handle, "wmf_ipa_font_map_set", c.ipa_font_map_set);
    if (!l.ok) {
        l.why = std::string(kWmfLibraryName) + " lacks a function this program calls";
        dlclose(handle);
    }
    // A loaded library stays loaded: its functions are used until the process ends.
    return l;
}

}  // namespace

Result<const WmfLibrary*> wmfLibrary() {
    static const Loaded loaded = load();
    if (!loaded.ok) return Failure(Fault::MissingLibrary, Format::Metafile, kWmfLibraryName).withCause(Cause::Unknown, loaded.why);
    return &loaded.calls;
}

}  // namespace gs
