#include "launcher/links/links.h"

#include <vector>

#include "launcher/workspace/text.h"
#include "net/url.h"
#include "records/release.h"

namespace kelvoranth::links {
namespace {

using workspace::ascii_lower;
using workspace::trim_unicode;

bool starts_with(std::string_view text, std::string_view prefix) { return text.starts_with(prefix); }
bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

bool is_ascii_alnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

bool valid_name_part(std::string_view part) {
    bool has_alnum = false;
    for (const char c : part) {
        if (is_ascii_alnum(c))
            has_alnum = true;
        else if (c != '-' && c != '_' && c != '.')
            return false;
    }
    return has_alnum;
}

std::string_view strip_trailing_slashes(std::string_view text) {
    while (text.ends_with('/')) text.remove_suffix(1);
    return text;
}

std::vector<std::string> split_segments(std::string_view path) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t end = path.find('/', start);
        const std::string_view part = path.substr(start, end == std::string_view::npos ? path.npos : end - start);
        if (!part.empty()) out.emplace_back(part);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return out;
}

std::string join(const std::vector<std::string>& parts, std::size_t from, std::size_t to) {
    std::string out;
    for (std::size_t i = from; i < to && i < parts.size(); ++i) {
        if (!out.empty()) out += '/';
        out += parts[i];
    }
    return out;
}

std::string host_text(const net::Url& url) { return url.host() ? ascii_lower(url.host()->serialize()) : std::string(); }

constexpr std::string_view clone_link_sentence =
    "Enter an HTTPS, HTTP, SSH or Git clone link without a password in it.";

// A local repository's link, only under the test hook: git itself refuses
// file:// everywhere else.
std::optional<ParsedLink> file_clone_link(std::string_view text) {
    const std::string_view trimmed = trim_unicode(text);
    if (!trimmed.starts_with("file://")) return std::nullopt;
    auto url = net::parse_url(trimmed);
    if (!url || url->scheme() != "file" || url->query() || url->fragment() || url->path_segments().empty())
        return std::nullopt;
    return ParsedLink{url->href(), std::nullopt};
}

bool host_reads_as_option(std::string_view repo) {
    if (!contains(repo, "://")) return false;
    auto url = net::parse_url(repo);
    return url && url->hostname().starts_with('-');
}

}  // namespace

std::optional<std::string> repo_url_parts(std::string_view input, const KnownHosts& hosts) {
    std::string_view text = strip_trailing_slashes(trim_unicode(input));
    while (text.ends_with(".git")) text.remove_suffix(4);
    for (const std::string& prefix :
         {"https://" + hosts.code_host + "/", "http://" + hosts.code_host + "/", hosts.code_host + "/"}) {
        if (starts_with(text, prefix)) {
            text.remove_prefix(prefix.size());
            break;
        }
    }
    const std::size_t slash = text.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    const std::string_view owner = text.substr(0, slash);
    std::string_view name = text.substr(slash + 1);
    name = name.substr(0, name.find('/'));
    if (!valid_name_part(owner) || !valid_name_part(name)) return std::nullopt;
    return std::string(owner) + "/" + std::string(name);
}

std::optional<std::string> normalize_repo_link(std::string_view input, const KnownHosts& hosts) {
    std::string text(trim_unicode(input));
    if (!contains(text, "://")) {
        const std::string_view first = std::string_view(text).substr(0, text.find('/'));
        if (contains(first, ".") && !starts_with(text, hosts.code_host + "/")) text = "https://" + text;
    }
    if (!contains(text, "://")) return repo_url_parts(text, hosts);
    auto parsed = net::parse_url(text);
    if (!parsed) return std::nullopt;
    net::Url url = std::move(*parsed);
    const std::string& scheme = url.scheme();
    if (scheme != "ssh" && scheme != "git" && scheme != "http" && scheme != "https") return std::nullopt;
    if (!url.host() || url.host()->kind == net::HostKind::empty) return std::nullopt;
    if (scheme != "ssh" && !url.username().empty()) return std::nullopt;
    if (!url.password().empty() || url.query() || url.fragment()) return std::nullopt;
    const std::string path(strip_trailing_slashes(url.pathname()));
    if (path.empty()) return std::nullopt;
    if (host_text(url) == hosts.code_host && (scheme == "http" || scheme == "https") && !url.port())
        return repo_url_parts(url.href(), hosts);
    url.set_pathname(path);
    return url.href();
}

std::expected<ParsedLink, std::string> admit_clone_link(std::string_view text, bool allow_file,
                                                        const KnownHosts& hosts) {
    // Text that begins with "-" would read as an option wherever it ends up
    // on a command line, whatever it otherwise looks like.
    if (trim_unicode(text).starts_with('-')) return std::unexpected(std::string(clone_link_sentence));
    std::optional<ParsedLink> link = parse_link(text, hosts);
    if (!link && allow_file) link = file_clone_link(text);
    if (!link || host_reads_as_option(link->repo)) return std::unexpected(std::string(clone_link_sentence));
    return std::move(*link);
}

bool valid_branch_name(std::string_view name) noexcept {
    if (name.empty() || name.size() > 200) return false;
    if (name.front() == '-' || name.front() == '/' || name.back() == '.' || name.back() == '/') return false;
    if (name.ends_with(".lock") || contains(name, "..") || contains(name, "//")) return false;
    for (const char c : name)
        if (!is_ascii_alnum(c) && c != '-' && c != '.' && c != '/' && c != '_') return false;
    return true;
}

bool valid_subfolder_path(std::string_view path) noexcept {
    std::size_t start = 0;
    while (true) {
        const std::size_t end = path.find('/', start);
        const std::string_view part = path.substr(start, end == std::string_view::npos ? path.npos : end - start);
        if (part.empty() || part == "." || part == "..") return false;
        for (const char c : part)
            if (!is_ascii_alnum(c) && c != '-' && c != '.' && c != '_') return false;
        if (end == std::string_view::npos) return true;
        start = end + 1;
    }
}

std::optional<ParsedLink> parse_link(std::string_view input, const KnownHosts& hosts) {
    auto repo = normalize_repo_link(input, hosts);
    if (!repo) return std::nullopt;
    const ParsedLink plain{*repo, std::nullopt};
    std::string text(trim_unicode(input));
    if (!contains(text, "://")) text = "https://" + text;
    auto parsed = net::parse_url(text);
    if (!parsed) return plain;
    net::Url url = std::move(*parsed);
    if (url.scheme() != "http" && url.scheme() != "https") return plain;
    const std::string host = host_text(url);
    const std::string path = url.pathname();
    if (path.empty() || path.front() != '/') return plain;
    const std::vector<std::string> segments = split_segments(path);
    if (segments.empty()) return plain;

    std::size_t repo_end = 0;
    std::optional<std::string> branch;
    std::optional<std::string> subfolder;
    const auto rest_from = [&](std::size_t i) -> std::optional<std::string> {
        if (i >= segments.size()) return std::nullopt;
        return join(segments, i, segments.size());
    };
    const auto at = [&](std::size_t i) -> std::optional<std::string> {
        if (i >= segments.size()) return std::nullopt;
        return segments[i];
    };

    std::size_t marker = segments.size();
    for (std::size_t i = 0; i < segments.size(); ++i)
        if (segments[i] == "-") {
            marker = i;
            break;
        }
    if (marker < segments.size()) {
        if (marker < 2 || marker + 1 >= segments.size() ||
            (segments[marker + 1] != "tree" && segments[marker + 1] != "blob"))
            return plain;
        repo_end = marker;
        branch = at(marker + 2);
        subfolder = rest_from(marker + 3);
    } else {
        if (segments.size() < 3) return plain;
        repo_end = 2;
        const std::string& kind = segments[2];
        const auto third = at(3);
        if (kind == "src" && third && (*third == "branch" || *third == "tag")) {
            branch = at(4);
            if (branch) subfolder = rest_from(5);
        } else if (kind == "src" && third && *third == "commit") {
            subfolder = rest_from(5);
        } else if (kind == "src") {
            if (host != hosts.bitbucket) return plain;
            branch = third;
            subfolder = rest_from(4);
        } else if (kind == "tree" && host == hosts.sourcehut) {
            branch = third;
            if (at(4) == std::optional<std::string>("item")) subfolder = rest_from(5);
        } else if (kind == "tree" || kind == "blob") {
            branch = third;
            subfolder = rest_from(4);
        } else {
            return plain;
        }
    }
    if (branch && !valid_branch_name(*branch)) return std::nullopt;
    if (subfolder && !valid_subfolder_path(*subfolder)) return std::nullopt;
    url.set_pathname("/" + join(segments, 0, repo_end));
    ParsedLink result;
    result.branch = std::move(branch);
    if (subfolder) {
        result.repo = std::string(strip_trailing_slashes(url.href())) + "#" + *subfolder;
    } else {
        auto normal = normalize_repo_link(url.href(), hosts);
        if (!normal) return std::nullopt;
        result.repo = std::move(*normal);
    }
    return result;
}

std::string repo_key(std::string_view repo) {
    if (contains(repo, "://")) return std::string(repo);
    return ascii_lower(repo);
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
