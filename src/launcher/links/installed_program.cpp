#include "launcher/links/installed_program.h"

#include <algorithm>
#include <system_error>

#include "install/installed.h"
#include "launcher/links/links.h"
#include "launcher/workspace/workspace.h"

namespace kelvoranth::links {

std::expected<std::filesystem::path, std::string> installed_program(const records::Project& project,
                                                                    const workspace::Workspace& workspace) {
    std::filesystem::path candidate;
    if (project.archive_exe)
        candidate = workspace.repo_dir(project.repo) / project.archive_exe->path();
    else if (project.local_exe)
        candidate = *project.local_exe;
    else
        candidate = install::installed_program_path(workspace.target_dir(project.repo));
    std::error_code ec;
    if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
    if (candidate.extension() == ".app" && std::filesystem::is_directory(candidate, ec)) return candidate;
    return std::unexpected(std::string("this project is not installed yet: press Install"));
}

void set_repo_key_listed(std::vector<std::string>& keys, std::string_view repo, bool on) {
    std::string key = repo_key(repo);
    std::erase(keys, key);
    if (on) keys.push_back(std::move(key));
}

}  // namespace kelvoranth::links
