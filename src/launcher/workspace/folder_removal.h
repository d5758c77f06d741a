#pragma once
// launcher/workspace/folder_removal.h: removing folders that programs may
// still hold, and the background emptier of the workspace's trash.
//
// remove_folder_retrying runs on its caller's thread (a job thread) and can
// block it for 22 s; the trash emptier runs on a detached thread of its own.

#include <atomic>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace kelvoranth::workspace {

class Workspace;

// The steps folder removal takes; tests replace them to make a folder stay
// busy. The defaults remove for real and stop programs through /proc.
struct RemovalSteps {
    std::function<std::error_code(const std::filesystem::path&)> remove_all;
    std::function<void(const std::filesystem::path&)> stop_programs_in_folder;
};
[[nodiscard]] RemovalSteps system_removal_steps();

// Removes the folder with everything in it; between ten retries it stops the
// programs running from inside it, clears read-only marks and waits n x 400
// ms, reporting "still busy (n/10): <error>" to `progress`. A folder whose
// metadata cannot be read counts as gone only when it does not exist; any
// other failure to read it is a failure to remove it.
[[nodiscard]] std::expected<void, std::string> remove_folder_retrying(
    const std::filesystem::path& folder, const std::function<void(std::string_view)>& progress,
    const RemovalSteps& steps = system_removal_steps());

// Gives the owner write permission on every entry below the folder and on
// the folder itself; links are neither followed nor changed. Errors ignored.
void clear_readonly_tree(const std::filesystem::path& folder);

// Starts the trash emptier unless one runs. `running` is the process's one
// emptier flag, shared by handle; the workspace gives the trash folder, read
// here on the caller's thread so the emptier reads neither the workspace's
// folder choices nor the environment while it runs.
void start_trash_emptier(const Workspace& workspace, std::shared_ptr<std::atomic<bool>> running,
                         RemovalSteps steps = system_removal_steps());

// The emptier's body, on the calling thread; the flag is cleared at its end.
void empty_trash(const std::filesystem::path& trash, std::atomic<bool>& running, const RemovalSteps& steps);

}  // namespace kelvoranth::workspace
