/*
 * Derives clone addresses and sub-folders from a project's repo text, and tests paths by their
 * text alone. One rule splits the two kinds of repo: with "://" it is a full link, otherwise an
 * "owner/name" on the configured code host.
 */
#include "install/git_links.h"

namespace kelvoranth::install {
namespace {

bool is_link(std::string_view text) { return text.find("://") != std::string_view::npos; }

}  // namespace

std::string project_clone_url(const records::Project& project, const links::KnownHosts& hosts) {
    if (project.listing.mirror) return *project.listing.mirror;
    const std::string_view repo = project.repo;
    if (!is_link(repo)) return "https://" + hosts.code_host + "/" + project.repo + ".git";
    const std::size_t hash = repo.find('#');
    if (hash != std::string_view::npos && hash + 1 < repo.size()) return std::string(repo.substr(0, hash));
    return project.repo;
}

std::optional<std::string> link_branch(std::string_view repo) {
    if (!is_link(repo)) return std::nullopt;
    const std::size_t hash = repo.find('#');
    if (hash == std::string_view::npos || hash + 1 == repo.size()) return std::nullopt;
    return std::string(repo.substr(hash + 1));
}

bool is_unbuilt_archive_import(const records::Project& project) {
    return project.repo.starts_with("archive://") && !project.local_exe && !project.archive_exe;
}

bool is_safe_relative_path(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.front() == '\\') return false;
    if (path.find(':') != std::string_view::npos) return false;
    // Whole pieces are compared, so "a/../b" is refused while "a..b/c" passes. Empty pieces, as in
    // "a//b" or "a/", pass too.
    std::size_t start = 0;
    while (true) {
        const std::size_t end = path.find_first_of("/\\", start);
        const std::string_view piece = path.substr(start, end == std::string_view::npos ? path.npos : end - start);
        if (piece == "..") return false;
        if (end == std::string_view::npos) return true;
        start = end + 1;
    }
}

}  // namespace kelvoranth::install
