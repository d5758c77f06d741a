#pragma once
// platform/child_lifetime_linux.h: what keeps a child from outliving the
// launcher, behind `start_child` only.
//
// Two parts. The kernel's parent-death signal ends a child whose parent is
// gone, but "parent" means the thread that forked it: a child forked on a
// job's worker thread would be ended when that thread finishes. So every
// child is forked on one spawning thread that lives as long as the process.
// That signal reaches only the child itself, not the programs it starts
// (cargo's compilers and build scripts, git's helpers); those share the
// child's process group, and the group keeper, a small process of its own,
// ends every group it was told of once the launcher's end of its socket
// closes, which happens however the launcher ends.

#include <sys/types.h>

#include <functional>

namespace kelvoranth::platform {

// Runs `work` on the spawning thread (started at the first call) and returns
// once it has run; false, with `work` unrun, when no thread could be made.
// `work` must not throw. All signals are blocked on that thread, so a child
// forked there starts with every signal blocked and no handler of ours can
// run in it before it resets them.
[[nodiscard]] bool run_on_spawning_thread(const std::function<void()>& work);

// Starts the group keeper unless it was tried before. Spawning thread only,
// before a child is forked, so the keeper holds none of that child's pipes.
void start_child_group_keeper();

// Tells the keeper of the group `leader` leads. Spawning thread, right after
// the fork.
void keep_child_group(pid_t leader);

// In a forked child, before its exec or its own work: every signal back to
// its default handling and none blocked (the launcher's handlers are its
// own, and an ignored or blocked signal would survive an exec). System calls
// only.
void reset_signals_in_forked_child() noexcept;

// A child that outlives the launcher must not die of the launcher's end
// either: a program whose output pipe loses its last reader is killed by
// SIGPIPE (or fails its next write) the moment it writes a line. So each
// such child gets an heir of its output, a small process of its own that
// holds a copy of the pipes' read ends, reads nothing while the launcher
// lives, and once the launcher has ended (however it ended) reads and drops
// what the child writes until the child lets go of its pipes. Spawning
// thread, right after the child's fork; `reads` are the pipes' read ends
// (-1 for none). It ends by itself when the child does.
void start_output_heir(int output_read, int error_read);

// Tells the keeper to leave the group alone; called before its leader is
// reaped, so the keeper never signals a group id that was given away. Any
// thread; does nothing for a group it was never told of.
void release_child_group(pid_t leader);

}  // namespace kelvoranth::platform
