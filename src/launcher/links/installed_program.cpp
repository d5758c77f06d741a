#include "launcher/links/installed_program.h"

#include <algorithm>
#include <system_error>

#include "launcher/links/links.h"
#include "launcher/workspace/slug.h"
#include "launcher/workspace/workspace.h"
#include "records/rust_install.h"

namespace kelvoranth::links {

std::expected<std::filesystem::path, std::string> installed_program(const records::Project& project,
                                                                    const workspace::Workspace& workspace) {
    std::filesystem::path candidate;
    if (std::optional<std::filesystem::path> archive = project_program_path(project, workspace))
        candidate = std::move(*archive);
    else if (project.local_exe)
        candidate = *project.local_exe;
    else
        candidate = records::installed_program_path(workspace.target_dir(project.repo));
    std::error_code ec;
    if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
    if (candidate.extension() == ".app" && std::filesystem::is_directory(candidate, ec)) return candidate;
    return std::unexpected(std::string(not_installed_sentence));
}

std::optional<std::filesystem::path> project_program_path(const records::Project& project,
                                                          const workspace::Workspace& workspace) {
    if (!project.archive_exe) return std::nullopt;
    return workspace.repo_dir(project.repo) / project.archive_exe->path();
}

bool project_standalone(const records::Project& project, const workspace::Workspace& workspace) {
    if (project.archive_exe && !workspace::is_quastel_program(project.archive_exe->path())) return true;
    if (!workspace::is_safe_repo_key(project.repo)) return false;
    const auto record = records::read_rust_install(workspace.target_dir(project.repo));
    return record && !record->quastel;
}

void set_repo_key_listed(std::vector<std::string>& keys, std::string_view repo, bool on) {
    std::string key = repo_key(repo);
    std::erase(keys, key);
    if (on) keys.push_back(std::move(key));
}

}  // namespace kelvoranth::links
