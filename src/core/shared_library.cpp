/*
 * Opens a library with dlopen and fills each requested function pointer by its name, or returns
 * the first problem as text.
 */
#include "core/shared_library.h"

#include <dlfcn.h>

namespace gs {

std::string openLibrary(const char* file, std::initializer_list<LibraryFunction> functions) {
    void* handle = dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* error = dlerror();
        // dlerror may return null; then the file name stands as the reason.
        return error ? error : file;
    }
    for (const LibraryFunction& f : functions) {
        *f.out = dlsym(handle, f.name);
        if (!*f.out) {
            dlclose(handle);
            return std::string(file) + " lacks the function " + f.name;
        }
    }
    return {};
}

}  // namespace gs
