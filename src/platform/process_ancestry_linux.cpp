#include "platform/process_ancestry.h"

#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "platform/proc_file.h"
#include "platform/stop_programs.h"

namespace kelvoranth::platform {
namespace {

// Deeper than any launcher, shell and game chain; a longer walk is a loop
// the visited check has not closed yet or a tree changing under us.
constexpr int most_generations = 64;

std::optional<ProcessId> parent_of(ProcessId pid, const std::filesystem::path& proc_root) {
    const std::optional<std::string> text = proc_file_text(proc_root / std::to_string(pid) / "stat");
    if (!text) return std::nullopt;
    return stat_parent(*text);
}

}  // namespace

bool is_in_process_tree(ProcessId pid, ProcessId root, const std::filesystem::path& proc_root) {
    if (root <= 1) return false;
    for (int generation = 0; generation < most_generations; ++generation) {
        if (pid == root) return true;
        if (pid <= 1) return false;
        const std::optional<ProcessId> parent = parent_of(pid, proc_root);
        if (!parent || *parent == pid) return false;
        pid = *parent;
    }
    return false;
}

bool is_in_process_tree(ProcessId pid, const HeldProcess& root, const std::filesystem::path& proc_root) {
    if (root.pid() <= 1) return false;
    const bool found = is_in_process_tree(pid, static_cast<ProcessId>(root.pid()), proc_root);
    // Checked after the walk: while the root had not ended, its id named it.
    return found && !root.has_ended();
}

}  // namespace kelvoranth::platform
