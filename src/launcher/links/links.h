#pragma once
// launcher/links/links.h: a project's repository text (owner/name, a whole
// link, or a link with "#" and a sub-folder): reading pasted links into it,
// the key that compares projects, and the link tests that tell a Git
// repository from a download. Pure, or reads files only; any thread.

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "net/hosts/service_hosts.h"
#include "records/project.h"

namespace kelvoranth::net {
class Url;
}

namespace kelvoranth::links {

// The host names the rules know: the service hosts, lower case.
using KnownHosts = net::ServiceHosts;
[[nodiscard]] inline const KnownHosts& default_hosts() { return net::public_service_hosts(); }

struct ParsedLink {
    std::string repo;
    std::optional<std::string> branch;
    friend bool operator==(const ParsedLink&, const ParsedLink&) = default;
};

[[nodiscard]] std::optional<std::string> repo_url_parts(std::string_view text, const KnownHosts& hosts = default_hosts());
[[nodiscard]] std::optional<std::string> normalize_repo_link(std::string_view text,
                                                             const KnownHosts& hosts = default_hosts());
[[nodiscard]] std::optional<ParsedLink> parse_link(std::string_view text, const KnownHosts& hosts = default_hosts());
// A clone link git may be pointed at: a link `parse_link` reads, not
// beginning with "-", whose host does not begin with "-" (git would read
// such a host as an option of the program it runs for ssh), or, only when `allow_file` (the test hook), a
// file:// link. Fails with the sentence that asks for a clone link.
[[nodiscard]] std::expected<ParsedLink, std::string> admit_clone_link(std::string_view text, bool allow_file,
                                                                      const KnownHosts& hosts = default_hosts());
[[nodiscard]] bool valid_branch_name(std::string_view name) noexcept;
[[nodiscard]] bool valid_subfolder_path(std::string_view path) noexcept;
// A link stays as it is; any other text is lower-cased (ASCII).
[[nodiscard]] std::string repo_key(std::string_view repo);

// The lower-cased extension of the last "/" segment; none without a ".".
[[nodiscard]] std::optional<std::string> link_extension(std::string_view text);
[[nodiscard]] bool is_download_extension(std::string_view extension) noexcept;
[[nodiscard]] bool is_git_repository_link(const net::Url& link, const KnownHosts& hosts = default_hosts());

// `build_folder` is the project's target folder (release.json lives there).
[[nodiscard]] bool is_download_project(const records::Project& project, const std::filesystem::path& build_folder,
                                       const KnownHosts& hosts = default_hosts());
[[nodiscard]] bool builds_from_source(const records::Project& project, const std::filesystem::path& build_folder,
                                      const KnownHosts& hosts = default_hosts());

}  // namespace kelvoranth::links
