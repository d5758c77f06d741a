/*
 * Resolves shared libraries and their functions at run time. A failure of either step prints one
 * line to standard error and aborts, so callers get a non-null pointer.
 */
#include "platform/required_library.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace kelvoranth::platform {

void* open_required_library(const char* file, const char* what) noexcept {
    // RTLD_NOW resolves the library's own references here, so a missing dependency fails at the
    // open.
    void* opened = ::dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (opened == nullptr) {
        const char* reason = ::dlerror();
        std::fprintf(stderr, "kelvoranth: %s could not be loaded: %s\n", what, reason != nullptr ? reason : file);
        std::abort();
    }
    return opened;
}

void* required_symbol(void* library, const char* file, const char* name) noexcept {
    void* const found = ::dlsym(library, name);
    if (found == nullptr) {
        std::fprintf(stderr, "kelvoranth: %s lacks %s, which this program needs\n", file, name);
        std::abort();
    }
    return found;
}

}  // namespace kelvoranth::platform
