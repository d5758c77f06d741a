#pragma once
// net/repo_links/repo_links.h: a project's repository text read from what a
// player pasted (trimmed once where it entered): "owner/name" on the code
// host, other hosts' clone links normalised, and a branch and sub-folder
// taken from a web page's address. Pure; any thread.

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/hosts/service_hosts.h"
#include "net/url.h"

namespace kelvoranth::net {

struct ParsedLink {
    std::string repo;
    std::optional<std::string> branch;
    friend bool operator==(const ParsedLink&, const ParsedLink&) = default;
};

// "owner/name" of a code-host link or of the short form; none for anything else.
[[nodiscard]] std::optional<std::string> repo_url_parts(std::string_view text,
                                                        const ServiceHosts& hosts = public_service_hosts());
// The repository text a link stands for: the short form on the code host,
// else the normalised clone link (https, http, ssh or git, no password).
[[nodiscard]] std::optional<std::string> normalize_repo_link(std::string_view text,
                                                             const ServiceHosts& hosts = public_service_hosts());
// The repository, with a branch and a "#sub/folder" when a web page's address names them.
[[nodiscard]] std::optional<ParsedLink> parse_link(std::string_view text,
                                                   const ServiceHosts& hosts = public_service_hosts());
// The same for a text its caller has already read as a URL (`read` is
// `parse_url(text)`), so the text is not read again.
[[nodiscard]] std::optional<ParsedLink> parse_link(std::string_view text, const std::expected<Url, UrlError>& read,
                                                   const ServiceHosts& hosts = public_service_hosts());
// Pieces of a link's text the link readers share: the text without its
// trailing slashes, a path's non-empty segments, a URL's host lower-cased
// (empty without one).
[[nodiscard]] std::string_view strip_trailing_slashes(std::string_view text);
[[nodiscard]] std::vector<std::string> split_segments(std::string_view path);
[[nodiscard]] std::string host_text(const Url& url);

[[nodiscard]] bool valid_branch_name(std::string_view name) noexcept;
[[nodiscard]] bool valid_subfolder_path(std::string_view path) noexcept;

}  // namespace kelvoranth::net
