// app/link_policy.h: which addresses leave the window for the desktop's own
// programs, and which belong to our page origin. Pure; any thread.
#pragma once

#include <string_view>

namespace kelvoranth::app {

inline constexpr std::string_view page_scheme = "kelvoranth";
inline constexpr std::string_view page_origin = "kelvoranth://localhost";
inline constexpr std::string_view page_start_address = "kelvoranth://localhost/";
inline constexpr std::string_view asset_scheme = "asset";
inline constexpr std::string_view splash_scheme = "kvosplash";

// http and https with a host, mailto and tel: the only addresses the opener
// hands to the desktop (a file, smb or custom-scheme address could start a
// local handler).
[[nodiscard]] bool is_openable_externally(std::string_view address);

// An address of our own page origin (scheme and host exactly ours).
[[nodiscard]] bool is_own_page_address(std::string_view address);

}  // namespace kelvoranth::app
