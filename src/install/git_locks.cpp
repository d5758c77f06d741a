#include "install/git_locks.h"

#include <fmt/format.h>

#include <cstdint>
#include <fstream>
#include <system_error>
#include <vector>

#include "platform/child_process.h"
#include "platform/clock.h"
#include "platform/file_tests.h"
#include "platform/programs_in_folder.h"
#include "platform/utf8_text.h"

namespace kelvoranth::install {
namespace {

// Git names a lock after the file it replaces: "index.lock", "shallow.lock",
// "refs/heads/main.lock". The object store is large and holds none of the
// locks a later command stops on, so it is not walked.
std::vector<fs::path> lock_files(const fs::path& git_folder) {
    std::vector<fs::path> found;
    std::error_code ec;
    fs::recursive_directory_iterator it(git_folder, fs::directory_options::none, ec);
    for (const fs::recursive_directory_iterator end; !ec && it != end; it.increment(ec)) {
        if (it.depth() == 0 && it->path().filename() == "objects") {
            it.disable_recursion_pending();
            continue;
        }
        std::error_code type_error;
        if (it->path().extension() == ".lock" && it->is_regular_file(type_error)) found.push_back(it->path());
    }
    return found;
}

std::string process_name(std::uint32_t pid) {
    std::string comm;
    std::getline(std::ifstream("/proc/" + std::to_string(pid) + "/comm"), comm);
    const std::string_view name = platform::trim_white_space(comm);
    return name.empty() ? std::string() : fmt::format(", {}", name);
}

// The programs that may hold a lock of the clone: any that works in its
// ".git" folder, and a git (git, git-remote-http, …) that works anywhere in
// it. A shell or an editor open in the project's files holds no lock and
// does not stop an update.
std::expected<std::vector<std::uint32_t>, std::string> possible_lock_holders(const fs::path& clone) {
    auto in_git_folder = platform::processes_working_in(clone / ".git");
    if (!in_git_folder) return in_git_folder;
    auto in_clone = platform::processes_working_in(clone);
    if (!in_clone) return in_clone;
    for (const std::uint32_t pid : *in_clone) {
        std::error_code ec;
        const std::string program = fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec).filename().string();
        if (!ec && program.starts_with("git")) in_git_folder->push_back(pid);
    }
    return in_git_folder;
}

}  // namespace

std::expected<void, std::string> clear_stale_git_locks(
    const fs::path& clone, const std::function<void(std::string_view)>& log, std::chrono::nanoseconds patience) {
    const fs::path git_folder = clone / ".git";
    if (!platform::is_real_folder(git_folder) || lock_files(git_folder).empty()) return {};
    constexpr std::chrono::nanoseconds step = std::chrono::milliseconds(100);
    const auto deadline = platform::clock().steady_now() + patience;
    bool told = false;
    // Bounded by the clock and by the count of steps, whichever ends first:
    // a look through every process takes its own time on a busy machine, and
    // a test clock that does not move still ends the wait.
    for (std::chrono::nanoseconds waited{0};; waited += step) {
        auto working = possible_lock_holders(clone);
        if (!working)
            return std::unexpected(fmt::format("Could not tell whether a program still works in {}: {}.",
                                               platform::path_display_text(clone), working.error()));
        if (working->empty()) break;
        const std::uint32_t pid = working->front();
        if (waited >= patience || platform::clock().steady_now() >= deadline)
            return std::unexpected(fmt::format(
                "Another program is still working in {} (process {}{}): let it finish or close it, then try again.",
                platform::path_display_text(clone), pid, process_name(pid)));
        if (!told) {
            log(fmt::format("Waiting for another program working in {} (process {}{}) to finish.",
                            platform::path_display_text(clone), pid, process_name(pid)));
            told = true;
        }
        platform::clock().sleep_for(step);
    }
    for (const fs::path& lock : lock_files(git_folder)) {
        std::error_code ec;
        if (fs::remove(lock, ec))
            log(fmt::format("Removed {}, left by a git that no longer runs.", platform::path_display_text(lock)));
        else if (ec)
            return std::unexpected(fmt::format("Could not remove {}, left by a git that no longer runs: {}.",
                                               platform::path_display_text(lock), platform::error_code_text(ec)));
    }
    return {};
}

}  // namespace kelvoranth::install
