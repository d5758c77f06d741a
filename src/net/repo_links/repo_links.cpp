/*
 * Reads a pasted repository text into a clone link or "owner/name" and, for a forge's web page, a
 * branch and a sub-folder. Both parse_link overloads enter parse_read_link, which first works out
 * a plain answer through normalize_repo_link or, for a text with a scheme, normalize_url. It then
 * compares the path's segments with the page layouts it knows: an unknown layout returns the plain
 * answer, a known one with a bad branch or folder returns none. Plain web links on the code host
 * end in repo_url_parts as the short form. No state is kept between calls.
 */
#include "net/repo_links/repo_links.h"

#include <vector>

#include "net/url.h"

namespace kelvoranth::net {
namespace {

// Changes ASCII letters only and leaves other bytes alone, so the result does not depend on the
// locale.
std::string lowered(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool starts_with(std::string_view text, std::string_view prefix) { return text.starts_with(prefix); }
bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

bool is_ascii_alnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// At least one letter or digit is required, which also refuses "." and "..".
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

std::string join(const std::vector<std::string>& parts, std::size_t from, std::size_t to) {
    std::string out;
    for (std::size_t i = from; i < to && i < parts.size(); ++i) {
        if (!out.empty()) out += '/';
        out += parts[i];
    }
    return out;
}

// git's scp-like address, `user@host:path` with no "://" and no "/" before
// the ":", read as the ssh link that means the same to git. git hands the
// path to the server as written, so a relative one starts at the login's
// home: `ssh://user@host/~/path`, which git reads back as that same path. A
// path written from the root, or from a home ("~" or "~user"), keeps its
// start. The forges serve every repository from the root whatever the login,
// and their own ssh links say so: there the path is rooted as written.
std::optional<std::string> scp_like_as_ssh(std::string_view text, const ServiceHosts& hosts) {
    if (contains(text, "://")) return std::nullopt;
    const std::size_t at = text.find('@');
    const std::size_t colon = text.find(':');
    // The user and the host need at least one character each: in "u@h:p" the "@" is at 1 and the
    // ":" at 3, the smallest distance allowed. A ":" before the "@" fails the same test.
    if (at == std::string_view::npos || colon == std::string_view::npos || at == 0 || colon < at + 2)
        return std::nullopt;
    const std::string_view path = text.substr(colon + 1);
    if (text.substr(0, colon).find('/') != std::string_view::npos || path.empty()) return std::nullopt;
    const std::string_view login = text.substr(0, colon);
    // Searches from the right, so a user name that itself contains "@" does not become part of the
    // host.
    const std::string_view host = login.substr(login.rfind('@') + 1);
    // For the path "dir/app" the link continues "/~/dir/app", or "/dir/app" on a forge; "~bob/app"
    // becomes "/~bob/app" and "/srv/app" stays as it is.
    std::string_view start = "/~/";
    if (path.front() == '/')
        start = "";
    else if (path.front() == '~' || hosts.is_forge(lowered(host)))
        start = "/";
    return "ssh://" + std::string(login) + std::string(start) + std::string(path);
}

}  // namespace

std::string_view strip_trailing_slashes(std::string_view text) {
    while (text.ends_with('/')) text.remove_suffix(1);
    return text;
}

// Empty pieces are dropped, so "/a//b/" gives "a" and "b", and "/" gives an empty list.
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

std::string host_text(const net::Url& url) { return url.host() ? lowered(url.host()->serialize()) : std::string(); }

std::optional<std::string> repo_url_parts(std::string_view input, const ServiceHosts& hosts) {
    // Slashes go before ".git", so that "o/n.git/" also comes down to "o/n".
    std::string_view text = strip_trailing_slashes(input);
    while (text.ends_with(".git")) text.remove_suffix(4);
    // At most one prefix is removed; a text with none of them is taken as the short form.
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
    // Whatever follows the second part is ignored: "o/n/issues/3" gives "o/n".
    name = name.substr(0, name.find('/'));
    if (!valid_name_part(owner) || !valid_name_part(name)) return std::nullopt;
    return std::string(owner) + "/" + std::string(name);
}

namespace {

// The normalised clone link of a link read as a URL.
std::optional<std::string> normalize_url(net::Url url, const ServiceHosts& hosts) {
    const std::string& scheme = url.scheme();
    if (scheme != "ssh" && scheme != "git" && scheme != "http" && scheme != "https") return std::nullopt;
    if (!url.host() || url.host()->kind == net::HostKind::empty) return std::nullopt;
    // A user name is part of how ssh logs in, so it is kept there and refused for the other
    // schemes.
    if (scheme != "ssh" && !url.username().empty()) return std::nullopt;
    if (!url.password().empty() || url.query() || url.fragment()) return std::nullopt;
    const std::string path(strip_trailing_slashes(url.pathname()));
    // A link that names a host but no path has no repository in it.
    if (path.empty()) return std::nullopt;
    // An ssh or git link to the code host, or one with a port, does not take the short form, since
    // "owner/name" could not carry those details.
    if (host_text(url) == hosts.code_host && (scheme == "http" || scheme == "https") && !url.port())
        return repo_url_parts(url.href(), hosts);
    url.set_pathname(path);
    return url.href();
}

}  // namespace

std::optional<std::string> normalize_repo_link(std::string_view input, const ServiceHosts& hosts) {
    std::string text(input);
    // Must come first: the rewritten text contains "://" and so passes by both scheme-less cases
    // below.
    if (auto ssh = scp_like_as_ssh(text, hosts)) text = std::move(*ssh);
    if (!contains(text, "://")) {
        const std::string_view first = std::string_view(text).substr(0, text.find('/'));
        // A dot in the first segment marks it as a host. Without the added scheme,
        // "h.org/team/app" would reach repo_url_parts and be read as owner "h.org" and name
        // "team". The code host's own prefix is left alone because repo_url_parts removes it.
        if (contains(first, ".") && !starts_with(text, hosts.code_host + "/")) text = "https://" + text;
    }
    if (!contains(text, "://")) return repo_url_parts(text, hosts);
    auto parsed = net::parse_url(text);
    if (!parsed) return std::nullopt;
    return normalize_url(std::move(*parsed), hosts);
}

// Narrower than git's own rules, which allow more characters; git too refuses ".." and a ".lock"
// ending. A leading "-" could be taken for an option on a git command line. The emptiness test has
// to stay first, since front() and back() need a character.
bool valid_branch_name(std::string_view name) noexcept {
    if (name.empty() || name.size() > 200) return false;
    if (name.front() == '-' || name.front() == '/' || name.back() == '.' || name.back() == '/') return false;
    if (name.ends_with(".lock") || contains(name, "..") || contains(name, "//")) return false;
    for (const char c : name)
        if (!is_ascii_alnum(c) && c != '-' && c != '.' && c != '/' && c != '_') return false;
    return true;
}

// Each "/"-separated part is checked by itself, so ".." cannot lead out of the repository. An
// empty path and a leading, trailing or doubled "/" all produce an empty part and fail.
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

namespace {

// A link with a scheme is read as a URL once, here or by the caller, for
// both its clone link and its web page's parts.
std::optional<ParsedLink> parse_read_link(std::string_view input, const std::expected<Url, UrlError>* read,
                                          const ServiceHosts& hosts) {
    const bool has_scheme = contains(input, "://");
    // Holds the result when the URL is parsed here; `read` then points into it, so it has to live
    // as long as the function runs.
    std::optional<std::expected<Url, UrlError>> own;
    if (has_scheme && read == nullptr) read = &own.emplace(net::parse_url(input));
    std::optional<std::string> repo;
    if (!has_scheme)
        repo = normalize_repo_link(input, hosts);
    else if (*read)
        repo = normalize_url(**read, hosts);
    if (!repo) return std::nullopt;
    // The answer for a link that turns out not to be a known web page: the repository with no
    // branch.
    const ParsedLink plain{*repo, std::nullopt};
    // A text without a scheme gets one just for this second look; if it still can't be parsed, the
    // plain answer stands.
    std::expected<Url, UrlError> parsed = has_scheme ? *read : net::parse_url("https://" + std::string(input));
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
    // Gives none past the end instead of an empty string, which valid_subfolder_path would refuse,
    // so a page at the repository's top stays valid.
    const auto rest_from = [&](std::size_t i) -> std::optional<std::string> {
        if (i >= segments.size()) return std::nullopt;
        return join(segments, i, segments.size());
    };
    const auto at = [&](std::size_t i) -> std::optional<std::string> {
        if (i >= segments.size()) return std::nullopt;
        return segments[i];
    };

    // A "-" segment is GitLab's divider between the repository and the page, and groups can nest
    // before it. For "g/sub/app/-/tree/main/src/lib" the marker is 3: the repository is the first
    // three segments, the branch "main" and the folder "src/lib".
    std::size_t marker = segments.size();
    for (std::size_t i = 0; i < segments.size(); ++i)
        if (segments[i] == "-") {
            marker = i;
            break;
        }
    if (marker < segments.size()) {
        // At least a group and a project must precede the marker, and the bounds test has to run
        // before segments[marker + 1] is read.
        if (marker < 2 || marker + 1 >= segments.size() ||
            (segments[marker + 1] != "tree" && segments[marker + 1] != "blob"))
            return plain;
        repo_end = marker;
        // The branch is taken as one segment, because the address does not show where a name
        // containing "/" would end.
        branch = at(marker + 2);
        subfolder = rest_from(marker + 3);
    } else {
        // Without the marker, the repository is the first two segments and the third tells the
        // kind of page.
        if (segments.size() < 3) return plain;
        repo_end = 2;
        const std::string& kind = segments[2];
        const auto third = at(3);
        if (kind == "src" && third && (*third == "branch" || *third == "tag")) {
            // In "o/n/src/branch/main/docs" the branch is segment 4, "main", and the folder starts
            // at 5.
            branch = at(4);
            if (branch) subfolder = rest_from(5);
        } else if (kind == "src" && third && *third == "commit") {
            // Segment 4 is the commit, which is no branch, so the branch stays empty and only the
            // folder is taken.
            subfolder = rest_from(5);
        } else if (kind == "src") {
            // A bare "src" is read as a page on the Bitbucket host alone; elsewhere it may be an
            // ordinary path segment.
            if (host != hosts.bitbucket) return plain;
            branch = third;
            subfolder = rest_from(4);
        } else if (kind == "tree" && host == hosts.sourcehut) {
            branch = third;
            // This layout puts "item" between branch and folder, as in
            // "~u/app/tree/main/item/docs"; without it no folder is taken.
            if (at(4) == std::optional<std::string>("item")) subfolder = rest_from(5);
        } else if (kind == "tree" || kind == "blob") {
            branch = third;
            subfolder = rest_from(4);
        } else {
            return plain;
        }
    }
    // None is returned here rather than the plain answer, so a player who pasted a branch's page
    // does not silently get the repository without that branch.
    if (branch && !valid_branch_name(*branch)) return std::nullopt;
    if (subfolder && !valid_subfolder_path(*subfolder)) return std::nullopt;
    url.set_pathname("/" + join(segments, 0, repo_end));
    ParsedLink result;
    result.branch = std::move(branch);
    if (subfolder) {
        // With a folder the repository stays a full link even on the code host, since "#" and the
        // folder are added to the URL and not to the short form.
        result.repo = std::string(strip_trailing_slashes(url.href())) + "#" + *subfolder;
    } else {
        // Normalising again brings a code-host link back to "owner/name" now that the page's part
        // of the path is gone.
        auto normal = normalize_repo_link(url.href(), hosts);
        if (!normal) return std::nullopt;
        result.repo = std::move(*normal);
    }
    return result;
}

}  // namespace

std::optional<ParsedLink> parse_link(std::string_view input, const ServiceHosts& hosts) {
    return parse_read_link(input, nullptr, hosts);
}

std::optional<ParsedLink> parse_link(std::string_view input, const std::expected<Url, UrlError>& read,
                                     const ServiceHosts& hosts) {
    return parse_read_link(input, &read, hosts);
}

}  // namespace kelvoranth::net
