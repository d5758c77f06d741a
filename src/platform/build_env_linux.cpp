// This system has no Visual Studio, Windows SDK or administrator prompt: a
// build uses the native toolchain, so nothing is missing for it.
#include "platform/build_env.h"

namespace kelvoranth::platform {

std::vector<std::string> missing_msvc_parts() { return {}; }
std::optional<BuildEnvironment> msvc_env() { return std::nullopt; }
void reset_msvc_env_cache() {}
std::vector<std::filesystem::path> find_visual_studio_installs() { return {}; }
std::vector<std::string> windows_sdk_versions() { return {}; }
std::optional<InstallerCommand> build_tools_installer_command() { return std::nullopt; }

SetupResult run_setup_elevated(const std::string&, const std::string&) {
    return std::unexpected(std::string(not_available_text));
}

}  // namespace kelvoranth::platform
