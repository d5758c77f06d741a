#pragma once
// install/git_links.h: what the git steps read from a project's links: the
// address to clone, the sub-folder a link names after "#", whether a
// project is an archive import with nothing built yet, and the check that
// a path from a repository's own files stays inside it. Pure; any thread.

#include <optional>
#include <string>
#include <string_view>

#include "launcher/links/links.h"
#include "records/project.h"

namespace kelvoranth::install {

// The listing's mirror when there is one; "https://<code host>/owner/name.git"
// for an "owner/name" project; else the link without its "#" and sub-folder
// (a link ending in a lone "#" keeps it).
[[nodiscard]] std::string project_clone_url(const records::Project& project,
                                            const links::KnownHosts& hosts = links::default_hosts());
// The sub-folder after the first "#" of a link (a text with "://"); none
// when nothing follows the "#".
[[nodiscard]] std::optional<std::string> link_branch(std::string_view repo);
// An "archive://" project with no program recorded yet.
[[nodiscard]] bool is_unbuilt_archive_import(const records::Project& project);
// Not empty, not rooted at "/" or "\", no ":", no ".." piece between the
// separators "/" and "\".
[[nodiscard]] bool is_safe_relative_path(std::string_view path);

}  // namespace kelvoranth::install
