#pragma once
// launcher/links/links.h: a project's repository text (owner/name, a whole
// link, or a link with "#" and a sub-folder, read by net/repo_links): the
// clone links git is given, the key that compares projects, and the link
// tests that tell a Git repository from a download. Pure, or reads files
// only; any thread.

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/hosts/service_hosts.h"
#include "net/repo_links/repo_links.h"
#include "records/project.h"

namespace kelvoranth::net {
class Url;
}

namespace kelvoranth::links {

// The host names the rules know: the service hosts, lower case.
using KnownHosts = net::ServiceHosts;
[[nodiscard]] inline const KnownHosts& default_hosts() { return net::public_service_hosts(); }

// A clone link git may be pointed at (the text trimmed where it entered): a
// link `net::parse_link` reads, not beginning with "-", whose host does not
// begin with "-" (git would read such a host as an option of the program it
// runs for ssh), or, only when `allow_file` (the test hook), a file:// link.
// Fails with the sentence that asks for a clone link. The same rule reads a
// pasted link's clone link (launcher/links/pasted_link.h).
[[nodiscard]] std::expected<net::ParsedLink, std::string> admit_clone_link(std::string_view text, bool allow_file,
                                                                           const KnownHosts& hosts = default_hosts());
// A link stays as it is; any other text is lower-cased (ASCII).
[[nodiscard]] std::string repo_key(std::string_view repo);

// What a link written "scheme://user:password@host/..." must never show
// where it leaves the launcher: its "user:password" as written and its
// password alone; a user name alone too, except on ssh, where it names the
// account and is no secret. Empty for a text without such a part. Read as
// the URL Standard finds it (the last "@" before the path), without parsing.
[[nodiscard]] std::vector<std::string> link_credentials(std::string_view text);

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
