#include "cli/window_check.h"

#include <unistd.h>

#include <charconv>
#include <optional>
#include <system_error>

namespace kelvoranth::cli {
namespace {

namespace fs = std::filesystem;

std::optional<pid_t> entry_pid(const fs::path& entry) {
    const std::string name = entry.filename().native();
    pid_t pid = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), pid);
    if (name.empty() || error != std::errc() || end != name.data() + name.size()) return std::nullopt;
    return pid;
}

// A program file replaced while it runs (a rebuild, a self-update) reads as
// "<path> (deleted)"; it is still the same program.
std::string_view program_file_name(std::string_view target) {
    constexpr std::string_view deleted = " (deleted)";
    if (target.ends_with(deleted)) target.remove_suffix(deleted.size());
    const std::size_t slash = target.rfind('/');
    return slash == std::string_view::npos ? target : target.substr(slash + 1);
}

}  // namespace

std::expected<bool, std::string> other_instance_running(const fs::path& proc, pid_t own_pid,
                                                        std::string_view program_name) {
    std::error_code error;
    fs::directory_iterator entries(proc, error);
    if (error) return std::unexpected(std::string(process_list_unreadable));
    for (; entries != fs::directory_iterator(); entries.increment(error)) {
        const fs::path entry = entries->path();
        const std::optional<pid_t> pid = entry_pid(entry);
        if (!pid || *pid == own_pid) continue;
        // Another user's processes and processes that just ended cannot be
        // read; they are skipped like a line that does not parse.
        std::error_code link_error;
        const fs::path program = fs::read_symlink(entry / "exe", link_error);
        if (link_error) continue;
        if (program_file_name(program.native()) == program_name) return true;
    }
    if (error) return std::unexpected(std::string(process_list_unreadable));
    return false;
}

std::expected<bool, std::string> other_instance_running() {
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    if (error) return std::unexpected(std::string(process_list_unreadable));
    return other_instance_running("/proc", getpid(), program_file_name(self.native()));
}

}  // namespace kelvoranth::cli
