#pragma once
// platform/stop_programs.h: ending programs. Any thread.
//
// Every signal goes through a pidfd opened before the last check of the
// process, so a process id that was freed and reused by another program is
// never signalled.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/handles.h"

namespace kelvoranth::platform {

// Kills (SIGKILL) every process other than this one whose program file lies
// inside `folder`, compared by path components exactly (a sibling whose name
// begins with the folder's name is not touched). A process that only works
// in the folder (a shell, an editor) is left alone.
// Blocks until the signals are sent; reports nothing.
void stop_programs_in_folder(const std::filesystem::path& folder);

// A running program held by a pidfd. Opened while the program is known to
// be the one meant (our own child before it is reaped), the handle keeps
// naming that program: once it ends, signals through it reach nothing, even
// when its process id is given to another program.
class HeldProcess {
public:
    // Who reaps the program. A child that only its holder reaps (`reap`)
    // keeps its process and group ids for as long as it is not reaped, even
    // after it ended, so its group can still be signalled then: the group
    // may hold programs it left behind.
    enum class Reaping : unsigned char { elsewhere, by_holder };

    // None when no such process exists (or pidfds are not available).
    [[nodiscard]] static std::optional<HeldProcess> hold(pid_t pid, Reaping reaping = Reaping::elsewhere);

    [[nodiscard]] pid_t pid() const noexcept { return pid_; }
    [[nodiscard]] bool has_ended() const;
    void signal(int signal_number) const;

    // Signals the process group this program leads, when it leads one other
    // than ours and its id cannot have passed to another group: the program
    // still runs, or it is a child reaped by its holder that is not reaped
    // yet. True when the signal went out.
    bool signal_group(int signal_number) const;

    // For the holder of an ended child (Reaping::by_holder): collects it and
    // marks it reaped, under the lock that `signal_group` takes, so no group
    // signal can follow the release of its ids. Once only.
    void reap() const;

private:
    struct ReapMark {
        std::mutex mutex;
        bool is_reaped = false;  // under mutex
    };
    HeldProcess(pid_t pid, UniqueFd pidfd, Reaping reaping)
        : pid_(pid), pidfd_(std::move(pidfd)), reaping_(reaping), mark_(std::make_unique<ReapMark>()) {}
    pid_t pid_ = -1;
    UniqueFd pidfd_;
    Reaping reaping_ = Reaping::elsewhere;
    std::unique_ptr<ReapMark> mark_;
};

// Ends the held program with its children: when it leads a process group
// other than ours, the whole group (signalled by group only while its id is
// sure to be the program's, see `signal_group`); else the program and its
// descendants found in /proc. SIGTERM, then after `grace`
// SIGKILL to whatever of them still runs. Blocks.
void stop_process_tree_blocking(const HeldProcess& process, std::chrono::nanoseconds grace);

// Ends `pid` with its children: when it leads a process group other than
// ours, the whole group; else the process and its descendants found in /proc.
// SIGTERM, then after `grace` SIGKILL to whatever of them still runs. Blocks.
void stop_process_tree_blocking(pid_t pid, std::chrono::nanoseconds grace);

// The same on a detached thread with the 8 s grace; returns at once.
inline constexpr std::chrono::seconds process_tree_grace{8};
void stop_process_tree(pid_t pid);
// The held program's tree on a detached thread; returns at once. A thread
// that cannot start leaves the program running.
void stop_process_tree(std::shared_ptr<const HeldProcess> process, std::chrono::nanoseconds grace = process_tree_grace);

}  // namespace kelvoranth::platform
