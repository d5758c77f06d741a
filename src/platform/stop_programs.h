#pragma once
// platform/stop_programs.h: ending programs. Any thread.
//
// Every signal goes through a pidfd opened before the last check of the
// process, so a process id that was freed and reused by another program is
// never signalled.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>

#include "platform/handles.h"

namespace kelvoranth::platform {

// Kills (SIGKILL) every process other than this one whose program file or
// working folder lies inside `folder`, compared by path components exactly
// (a sibling whose name begins with the folder's name is not touched).
// Blocks until the signals are sent; reports nothing.
void stop_programs_in_folder(const std::filesystem::path& folder);

// A running program held by a pidfd. Opened while the program is known to
// be the one meant (our own child before it is reaped), the handle keeps
// naming that program: once it ends, signals through it reach nothing, even
// when its process id is given to another program.
class HeldProcess {
public:
    // None when no such process exists (or pidfds are not available).
    [[nodiscard]] static std::optional<HeldProcess> hold(pid_t pid);

    [[nodiscard]] pid_t pid() const noexcept { return pid_; }
    [[nodiscard]] bool has_ended() const;
    void signal(int signal_number) const;

private:
    HeldProcess(pid_t pid, UniqueFd pidfd) noexcept : pid_(pid), pidfd_(std::move(pidfd)) {}
    pid_t pid_ = -1;
    UniqueFd pidfd_;
};

// Ends the held program with its children: when it leads a process group
// other than ours, the whole group (signalled by group only while the
// leader has not ended, so the group id cannot have been reused); else the
// program and its descendants found in /proc. SIGTERM, then after `grace`
// SIGKILL to whatever of them still runs. Blocks.
void stop_process_tree_blocking(const HeldProcess& process, std::chrono::nanoseconds grace);

// Ends `pid` with its children: when it leads a process group other than
// ours, the whole group; else the process and its descendants found in /proc.
// SIGTERM, then after `grace` SIGKILL to whatever of them still runs. Blocks.
void stop_process_tree_blocking(pid_t pid, std::chrono::nanoseconds grace);

// The same on a detached thread with the 8 s grace; returns at once.
inline constexpr std::chrono::seconds process_tree_grace{8};
void stop_process_tree(pid_t pid);

}  // namespace kelvoranth::platform
