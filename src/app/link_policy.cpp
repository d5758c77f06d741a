/*
 * Decides from an address's text alone whether it may go to the desktop or belongs to the page's
 * own origin. The outward test refuses blanks and control characters first, then takes the scheme
 * in lower case and applies that scheme's own rule. The origin test is a case-sensitive prefix
 * comparison with a check on what follows.
 */
#include "app/link_policy.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace kelvoranth::app {
namespace {

std::string lower_scheme(std::string_view address) {
    const auto colon = address.find(':');
    if (colon == std::string_view::npos || colon == 0) return {};
    std::string scheme(address.substr(0, colon));
    for (char c : scheme)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return {};
    std::ranges::transform(scheme, scheme.begin(),
                           [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    return scheme;
}

// Without the cast, bytes of non-ASCII text could be negative and count as control characters.
bool has_control_or_space(std::string_view text) {
    return std::ranges::any_of(text, [](char c) { return static_cast<unsigned char>(c) <= 0x20 || c == 0x7f; });
}

}  // namespace

bool is_openable_externally(std::string_view address) {
    if (has_control_or_space(address)) return false;
    const std::string scheme = lower_scheme(address);
    // The clamp keeps substr from throwing on an empty address.
    const std::string_view rest = address.substr(std::min(address.size(), scheme.size() + 1));
    if (scheme == "http" || scheme == "https") {
        if (!rest.starts_with("//")) return false;
        const std::string_view authority = rest.substr(2, rest.find_first_of("/?#", 2) - 2);
        const std::string_view host =
            authority.substr(authority.rfind('@') == std::string_view::npos ? 0 : authority.rfind('@') + 1);
        return !host.empty() && !host.starts_with(':');
    }
    if (scheme == "mailto" || scheme == "tel") return !rest.empty();
    return false;
}

bool is_own_page_address(std::string_view address) {
    if (!address.starts_with(page_origin)) return false;
    const std::string_view after = address.substr(page_origin.size());
    return after.empty() || after.front() == '/' || after.front() == '?' || after.front() == '#';
}

}  // namespace kelvoranth::app
