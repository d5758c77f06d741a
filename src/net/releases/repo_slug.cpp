/*
 * Reduces a repository link, or a bare "owner/repo", to the slug used in API paths. A link has its
 * scheme, host and endings removed first; then both forms go through the same split and character
 * check.
 */
#include "net/releases/repo_slug.h"

namespace kelvoranth::release {
namespace {

bool is_slug_part(std::string_view part) {
    if (part.empty() || part == "." || part == "..") return false;
    for (const char c : part) {
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                             c == '.' || c == '_';
        if (!allowed) return false;
    }
    return true;
}

}  // namespace

std::optional<std::string> repo_slug(std::string_view link, std::string_view web_host) {
    // The bare form is not trimmed: "o/r/" is refused, and "o/r.git" keeps its ending.
    std::string_view path = link;
    if (const std::size_t scheme_end = link.find("://"); scheme_end != std::string_view::npos) {
        if (link.substr(0, scheme_end) != "https") return std::nullopt;
        const std::string_view rest = link.substr(scheme_end + 3);
        // The "/" must follow the host directly, so neither a port nor a longer host name gets
        // through.
        if (!rest.starts_with(web_host) || rest.substr(web_host.size(), 1) != "/") return std::nullopt;
        path = rest.substr(web_host.size() + 1);
        while (path.ends_with('/')) path.remove_suffix(1);
        while (path.ends_with(".git")) path.remove_suffix(4);
    }
    // Splits at the first "/"; a further one lands in the repo part, where is_slug_part refuses
    // it.
    const std::size_t slash = path.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    const std::string_view owner = path.substr(0, slash);
    const std::string_view repo = path.substr(slash + 1);
    if (!is_slug_part(owner) || !is_slug_part(repo)) return std::nullopt;
    return std::string(owner) + "/" + std::string(repo);
}

}  // namespace kelvoranth::release
