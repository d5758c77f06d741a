#include "bench/project_ref.h"

#include <algorithm>

#include "platform/sha256.h"
#include "platform/utf8_text.h"

namespace kelvoranth::bench {
namespace {

// The community aggregate groups unlisted projects of all players by this
// reference, so the salt is the same on every machine: the reference hides a
// link from a casual reader, yet anyone who guesses the link can confirm it.
constexpr std::string_view reference_salt = "plorvex-tandem-q9r7:";

bool is_plain_repo_char(char c) noexcept {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '/';
}

std::string ascii_lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool is_plain_owner_name(std::string_view link) {
    return !link.contains("://") && std::ranges::count(link, '/') == 1 && std::ranges::all_of(link, is_plain_repo_char);
}

// Links that differ only in trailing "/", a trailing ".git" or ASCII case
// name the same repository.
std::string normalized_link(std::string_view link) {
    std::string_view text = platform::trim_white_space(link);
    while (text.ends_with('/')) text.remove_suffix(1);
    while (text.ends_with(".git")) text.remove_suffix(4);
    return ascii_lower(text);
}

}  // namespace

std::string project_ref(std::string_view link, bool listed) {
    if (listed && is_plain_owner_name(link)) return ascii_lower(link);
    const std::string digest = platform::sha256_hex(std::string(reference_salt) + normalized_link(link));
    return "h:" + digest.substr(0, 16);
}

}  // namespace kelvoranth::bench
