#pragma once
// platform/system.h: which system this build runs on, for the few rules that
// depend on it in shared code (the one place that asks the compiler).

namespace kelvoranth::platform {

#if defined(_WIN32)
inline constexpr bool is_windows_system = true;
#else
inline constexpr bool is_windows_system = false;
#endif

}  // namespace kelvoranth::platform
