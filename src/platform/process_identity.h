#pragma once
// platform/process_identity.h: what tells a running process from a later one
// given the same id once it has ended: when it started (clock ticks after the
// machine's boot) and its program file. Any thread; reads /proc here.

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>

namespace kelvoranth::platform {

struct ProcessIdentity {
    std::uint64_t start_ticks = 0;
    std::filesystem::path program;  // empty when it cannot be read (another user's process)
    friend bool operator==(const ProcessIdentity&, const ProcessIdentity&) = default;
};

// None when no such process runs: a zombie has ended, and a process that
// cannot be read is not known to run.
[[nodiscard]] std::optional<ProcessIdentity> process_identity(pid_t pid);

}  // namespace kelvoranth::platform
