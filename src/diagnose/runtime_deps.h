#pragma once
// diagnose/runtime_deps.h: which of the system libraries the game runtime's
// builds need are present, and what kind of program a project's program file
// is. Caller's thread; only looks at files (nothing is loaded or run).

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kelvoranth::diagnose {

struct RuntimeDep {
    std::string id;
    std::string name;
    bool found = false;
    std::optional<std::string> detail;
    // A library that is not required and not found is shown as absent, not missing.
    bool required = false;
};

struct RuntimeLibrary {
    std::string name;
    std::optional<std::string> path;
};

struct RuntimeDepsReport {
    std::string system;
    std::vector<RuntimeDep> deps;
    // Both set only when the program named an existing file.
    std::optional<std::string> program;
    std::optional<std::string> program_kind;
    std::vector<RuntimeLibrary> libraries;
    std::vector<std::string> notes;
};

// This system's report. Never fails: what cannot be checked is not found.
[[nodiscard]] RuntimeDepsReport check_runtime_dlls(const std::optional<std::filesystem::path>& program);

// The Windows report: Direct3D 12, DXGI, the Visual C++ runtime and the
// Vulkan loader looked for in `system_root`/System32 (C:\Windows\System32
// when there is no system root).
[[nodiscard]] RuntimeDepsReport check_windows_dlls(const std::optional<std::string>& system_root,
                                                   const std::optional<std::filesystem::path>& program);

// The report of a system without the Windows libraries: only the Vulkan
// loader (libvulkan.so.1), looked for in these library folders in turn.
[[nodiscard]] RuntimeDepsReport check_linux_libraries(std::span<const std::filesystem::path> library_folders,
                                                      const std::optional<std::filesystem::path>& program);

// Compact JSON with the report's keys in their fixed order.
[[nodiscard]] std::string runtime_deps_json(const RuntimeDepsReport& report);

}  // namespace kelvoranth::diagnose
