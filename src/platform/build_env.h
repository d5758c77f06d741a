#pragma once
// platform/build_env.h: what an MSVC build of a project needs on Windows and
// the outside setup programs around it: which build parts are missing, the
// captured vcvars64 build environment (computed once per process until
// cleared), the installed Windows SDKs, the Visual Studio Installer command
// that adds the missing parts, and starting a setup program that may ask for
// administrator rights. Any thread; every call blocks until the programs it
// starts have ended.
//
// This system has none of these tools: nothing is missing, there is no
// environment, no SDK, no install and no installer command, and a setup run
// answers `not_available_text`.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvoranth::platform {

struct EnvPair {
    std::string name;
    std::string value;
    friend bool operator==(const EnvPair&, const EnvPair&) = default;
};
// In the order the `set` command printed them; always holds a PATH.
using BuildEnvironment = std::vector<EnvPair>;

// The installer program and its argument text, to be placed unchanged on the
// program's command line.
struct InstallerCommand {
    std::filesystem::path program;
    std::string arguments;
    friend bool operator==(const InstallerCommand&, const InstallerCommand&) = default;
};

// The setup program's exit code (on the administrator-prompt route
// PowerShell's, which carries the setup's), or why it could not start.
using SetupResult = std::expected<std::uint32_t, std::string>;

inline constexpr std::string_view not_available_text = "not available on this system";

// The texts of the parts still missing (at most two), empty when an MSVC
// build can run. Looks afresh every call.
[[nodiscard]] std::vector<std::string> missing_msvc_parts();
// A copy of the kept build environment, computing it on first use; none when
// none could be had (kept as well, until the cache is cleared).
[[nodiscard]] std::optional<BuildEnvironment> msvc_env();
void reset_msvc_env_cache();
// Candidate installation folders: may repeat and may hold non-installations.
[[nodiscard]] std::vector<std::filesystem::path> find_visual_studio_installs();
// Installed SDK versions with the x64 libraries, newest first.
[[nodiscard]] std::vector<std::string> windows_sdk_versions();
[[nodiscard]] std::optional<InstallerCommand> build_tools_installer_command();
// `arguments` goes on the command line unchanged after one space.
[[nodiscard]] SetupResult run_setup_elevated(const std::string& program, const std::string& arguments);

}  // namespace kelvoranth::platform
