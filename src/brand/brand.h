#pragma once
// brand/brand.h: the product's names and addresses, and the project trackers
// its list comes from. Constants only; any thread.

#include <array>
#include <string>
#include <string_view>

#include "net/hosts/service_hosts.h"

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

// A tracker whose feed document lists projects. Its host is a setting, so
// the table holds which of the service hosts serves it and the document's
// path on it.
struct ProjectSource {
    std::string_view name;  // shown only in failure texts
    std::string net::ServiceHosts::*host;
    std::string_view path;

    [[nodiscard]] std::string url(const net::ServiceHosts& hosts) const {
        return "https://" + hosts.*host + std::string(path);
    }
};

// Asked in this order; the first usable list wins.
inline constexpr std::array<ProjectSource, 2> PROJECT_SOURCES{{
    {"Brannimore", &net::ServiceHosts::portal, "/api/launcher"},
    {"Wendrift", &net::ServiceHosts::tracker, "/data/tracker.json"},
}};

}  // namespace kelvoranth::brand
