#include "launcher/links/links.h"

#include <vector>

#include "launcher/workspace/text.h"
#include "net/repo_links/repo_links.h"
#include "net/url.h"
#include "records/release.h"

namespace kelvoranth::links {
namespace {

using net::host_text;
using net::split_segments;
using net::strip_trailing_slashes;
using workspace::ascii_lower;

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

}  // namespace

std::string repo_key(std::string_view repo) {
    if (contains(repo, "://")) return std::string(repo);
    return ascii_lower(repo);
}

std::vector<std::string> link_credentials(std::string_view text) {
    const std::size_t separator = text.find("://");
    if (separator == std::string_view::npos) return {};
    const std::string_view scheme = text.substr(0, separator);
    std::string_view authority = text.substr(separator + 3);
    // A backslash ends the host too in the links git and browsers read.
    authority = authority.substr(0, authority.find_first_of("/\\?#"));
    const std::size_t at = authority.rfind('@');
    if (at == std::string_view::npos || at == 0) return {};
    const std::string_view user_info = authority.substr(0, at);
    const std::size_t colon = user_info.find(':');
    if (colon == std::string_view::npos) {
        if (ascii_lower(scheme) == "ssh") return {};
        return {std::string(user_info)};
    }
    std::vector<std::string> hidden{std::string(user_info)};
    if (colon + 1 < user_info.size()) hidden.emplace_back(user_info.substr(colon + 1));
    return hidden;
}

std::optional<std::string> link_extension(std::string_view text) {
    const std::size_t slash = text.rfind('/');
    const std::string_view last = slash == std::string_view::npos ? text : text.substr(slash + 1);
    const std::size_t dot = last.rfind('.');
    if (dot == std::string_view::npos) return std::nullopt;
    return ascii_lower(last.substr(dot + 1));
}

bool is_download_extension(std::string_view extension) noexcept {
    for (const std::string_view known : {"7z", "zip", "exe", "msi", "rar", "json", "appimage"})
        if (extension == known) return true;
    return false;
}

bool is_git_repository_link(const net::Url& link, const KnownHosts& hosts) {
    const std::string path(strip_trailing_slashes(link.pathname()));
    if (path.size() >= 4 && path.ends_with(".git")) return true;
    if (!link.host() || link.host()->kind == net::HostKind::empty) return false;
    if (!hosts.is_forge(host_text(link))) return false;
    const std::vector<std::string> segments = split_segments(path);
    for (const std::string& segment : segments)
        for (const std::string_view stop : {"raw", "blob", "archive", "uploads", "releases", "download"})
            if (segment == stop) return false;
    if (segments.size() < 2) return false;
    if (auto extension = link_extension(segments.back())) {
        if (*extension == "gz" || is_download_extension(*extension)) return false;
    }
    if (segments.size() == 2) return true;
    for (const std::string& segment : segments)
        if (segment == "tree" || segment == "src") return true;
    return false;
}

bool is_download_project(const records::Project& project, const std::filesystem::path& build_folder,
                         const KnownHosts& hosts) {
    if (project.download) return true;
    if (auto record = release::read_record_file(build_folder); record && record->source) return true;
    if (!contains(project.repo, "://")) return false;
    auto parsed = net::parse_url(project.repo);
    if (!parsed || (parsed->scheme() != "https" && parsed->scheme() != "http")) return false;
    if (is_git_repository_link(*parsed, hosts)) return false;
    const std::string host = host_text(*parsed);
    if (host.ends_with(hosts.drive_web) || host.ends_with(hosts.dropbox) || host == hosts.drive_download) return true;
    if (auto extension = link_extension(parsed->pathname()); extension && is_download_extension(*extension))
        return true;
    if (hosts.is_forge(host)) return contains(parsed->pathname(), "/releases");
    return false;
}

bool builds_from_source(const records::Project& project, const std::filesystem::path& build_folder,
                        const KnownHosts& hosts) {
    if (project.local_exe) return false;
    if (auto record = release::read_record_file(build_folder)) return release::is_built_from_files(record->kind);
    return !is_download_project(project, build_folder, hosts);
}

}  // namespace kelvoranth::links
