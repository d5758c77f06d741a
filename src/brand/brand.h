#pragma once
// brand/brand.h: the product's names and addresses. Constants only; any
// thread.

#include <string_view>

namespace kelvoranth::brand {

inline constexpr std::string_view product_name = "Kelvoranth";
inline constexpr std::string_view product_version = "2.2.1";
// Addresses of the build: the maker's portal, the launcher's own repository
// and its releases, and the code host's web base for `owner/name` projects.
inline constexpr std::string_view portal_site = "https://brannimore.org";
inline constexpr std::string_view portal_site_label = "brannimore.org";
inline constexpr std::string_view source_repository = "https://github.com/brannimore/kelvoranth";
inline constexpr std::string_view code_host_web_base = "https://github.com/";
inline constexpr std::string_view platform_word = "linux";

inline constexpr std::string_view team_text = "Brannimore team";
inline constexpr std::string_view removed_from_list_note = "Removed from Brannimore. The installed copy is kept.";

}  // namespace kelvoranth::brand
