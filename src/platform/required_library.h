#pragma once

// A shared library the program was built against but opens only on its
// first call: its shim defines the library's own function names, and each
// looks its function up once and calls it. Without the library (or with one
// that lacks a function the program calls) nothing it serves can work at all,
// so the process ends with one line naming what is missing, as it would have
// at its start had the library been linked.

namespace kelvoranth::platform {

// Opens the library by its file name ("libzip.so.4"); `what` names it in
// the line ("the ZIP library"). Call it once, from a function-local static.
[[nodiscard]] void* open_required_library(const char* file, const char* what) noexcept;

// The address of `name` in a library opened above (`file` names it again).
[[nodiscard]] void* required_symbol(void* library, const char* file, const char* name) noexcept;

template <typename Function>
[[nodiscard]] Function required_function(void* library, const char* file, const char* name) noexcept {
    return reinterpret_cast<Function>(required_symbol(library, file, name));
}

}  // namespace kelvoranth::platform

// The function `name` of the library that `open_library()` returns, looked
// up on its first use and kept, typed as the library's header declares it.
#define KV_REQUIRED_FUNCTION(open_library, file, name)                                                 \
    ([] {                                                                                              \
        static const auto function =                                                                   \
            ::kelvoranth::platform::required_function<decltype(&::name)>(open_library(), file, #name); \
        return function;                                                                               \
    }())
