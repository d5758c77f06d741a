#pragma once
// platform/process_ancestry.h: whether a process belongs to the tree of a
// program this launcher started, told by walking its parents in the process
// file system. Any thread; reads files only.

#include <filesystem>

#include "platform/process_memory.h"

namespace kelvoranth::platform {

class HeldProcess;

// True when `pid` is `root` or one of its descendants: the parent fields of
// the /proc/<pid>/stat files under `proc_root` lead from it to the root.
// A walk that meets an unreadable process, process 0 or 1, a loop, or more
// generations than any real tree has, answers false.
[[nodiscard]] bool is_in_process_tree(ProcessId pid, ProcessId root, const std::filesystem::path& proc_root = "/proc");

// The same for a held root: false once it has ended, so a reused id never
// passes for the program that had it.
[[nodiscard]] bool is_in_process_tree(ProcessId pid, const HeldProcess& root,
                                      const std::filesystem::path& proc_root = "/proc");

}  // namespace kelvoranth::platform
