#pragma once
// platform/stop_programs.h: ending programs. Any thread.
//
// Every signal goes through a pidfd opened before the last check of the
// process, so a process id that was freed and reused by another program is
// never signalled.

#include <sys/types.h>

#include <chrono>
#include <filesystem>

namespace kelvoranth::platform {

// Kills (SIGKILL) every process other than this one whose program file or
// working folder lies inside `folder`, compared by path components exactly
// (a sibling whose name begins with the folder's name is not touched).
// Blocks until the signals are sent; reports nothing.
void stop_programs_in_folder(const std::filesystem::path& folder);

// Ends `pid` with its children: when it leads a process group other than
// ours, the whole group; else the process and its descendants found in /proc.
// SIGTERM, then after `grace` SIGKILL to whatever of them still runs. Blocks.
void stop_process_tree_blocking(pid_t pid, std::chrono::nanoseconds grace);

// The same on a detached thread with the 8 s grace; returns at once.
inline constexpr std::chrono::seconds process_tree_grace{8};
void stop_process_tree(pid_t pid);

}  // namespace kelvoranth::platform
