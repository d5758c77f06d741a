#pragma once
// platform/build_env_logic.h: how the Windows build environment is found,
// written over std::filesystem, the `env` seam and an injected child runner,
// so that it runs here on temporary folder trees with a fake runner.
// Windows wires these to its real runner behind platform/build_env.h. Any
// thread; nothing reports an error: a folder that cannot be listed, a file
// test that fails or a tool that cannot start means "not there".

#include <filesystem>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/build_env.h"
#include "platform/child_command.h"

namespace kelvoranth::platform {

// Exists (links followed) and is no folder.
[[nodiscard]] bool is_existing_file(const std::filesystem::path& path);

// vswhere's folders (when ProgramFiles(x86) holds the locator), then every
// second-level entry under "Microsoft Visual Studio" of ProgramFiles and of
// ProgramFiles(x86). Nothing sorted or removed.
[[nodiscard]] std::vector<std::filesystem::path> find_visual_studio_installs(const RunCapture& run);
// The x64 linker in this version folder, and msvcrt.lib beside it when `with_crt`.
[[nodiscard]] bool msvc_toolset_complete(const std::filesystem::path& toolset, bool with_crt);
// Some version folder of the installation is complete.
[[nodiscard]] bool msvc_toolset_present(const std::filesystem::path& installation, bool with_crt);
[[nodiscard]] std::filesystem::path vcvars64_bat_path(const std::filesystem::path& installation);
// The environment the script leaves; none when the version is no version
// text, cmd cannot start, ends with a code other than 0, or prints no PATH.
[[nodiscard]] std::optional<BuildEnvironment> capture_vcvars_env(
    const RunCapture& run, const std::filesystem::path& script, std::optional<std::string_view> sdk_version);
// Some folder of the LIB value holds kernel32.lib.
[[nodiscard]] bool lib_dirs_have_kernel32(std::string_view lib);

[[nodiscard]] std::vector<std::string> windows_sdk_versions(const RunCapture& run);

// The build environment kept for the process: not computed, none, or an
// environment. One lock, held through the whole computation, so concurrent
// callers wait for one computation and read its result.
class MsvcEnvSlot {
public:
    [[nodiscard]] std::optional<BuildEnvironment> get(const RunCapture& run);
    void reset();

private:
    enum class State { NotComputed, None, Environment };
    std::mutex mutex_;
    State state_ = State::NotComputed;
    BuildEnvironment environment_;
};
[[nodiscard]] MsvcEnvSlot& process_msvc_env_slot();

// Looks afresh each call; clears the slot when its environment lacks
// kernel32.lib, so the next `get` computes again.
[[nodiscard]] std::vector<std::string> missing_msvc_parts(const RunCapture& run, MsvcEnvSlot& slot);

[[nodiscard]] std::optional<InstallerCommand> build_tools_installer_command(const RunCapture& run);

}  // namespace kelvoranth::platform
