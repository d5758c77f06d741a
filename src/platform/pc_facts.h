#pragma once
// platform/pc_facts.h: the facts of this PC as one compact JSON object with
// the keys "gpus", "adapters", "ram", "installed", "cpu", "cpu_cores",
// "build", "version", "drivers" (in this order; a fact not found is left
// out), and the system's commit figures. Caller's thread; blocks while the
// facts are gathered.
//
// On Windows the object is what the probe script prints through PowerShell
// (at most about 8 seconds); here it is built from /proc, /sys, udev's data
// and pci.ids, so that the same reading rules serve both.

#include <filesystem>
#include <optional>
#include <string>

namespace kelvoranth::platform {

// The object text; never fails: an empty text when nothing could be learnt
// (Windows), else whatever facts were found.
[[nodiscard]] std::string probe_pc_facts();

// System commit limit and committed memory, in bytes.
struct CommitMemory {
    double limit_bytes = 0;
    double used_bytes = 0;
};

// None when the system does not tell both, or tells a limit of 0.
[[nodiscard]] std::optional<CommitMemory> commit_memory();

#if !defined(_WIN32)
// The same, reading every file under `root` instead of "/" (fixture trees),
// and NVIDIA cards' memory from the NVML library `nvml_library` (a path or
// a name as dlopen takes it; none when not given).
[[nodiscard]] std::string probe_pc_facts(const std::filesystem::path& root);
[[nodiscard]] std::string probe_pc_facts(const std::filesystem::path& root, const std::filesystem::path& nvml_library);
[[nodiscard]] std::optional<CommitMemory> commit_memory(const std::filesystem::path& root);
#endif

}  // namespace kelvoranth::platform
