// Finding Visual Studio installs, their MSVC toolsets, and the Installer
// command that adds what is missing.
#include <algorithm>
#include <system_error>

#include "platform/build_env_logic.h"
#include "platform/env.h"
#include "platform/utf8_text.h"
#include "platform/windows_texts.h"

namespace kelvoranth::platform {
namespace {

namespace fs = std::filesystem;

// The folder under which Visual Studio keeps its Installer and vswhere.
std::optional<fs::path> installer_folder() {
    // Without this variable there is no Installer folder, and the functions that need it go
    // without vswhere or return none.
    const auto root = env_var("ProgramFiles(x86)");
    if (!root) return std::nullopt;
    return path_from_utf8(*root) / "Microsoft Visual Studio" / "Installer";
}

// The entries of a folder in listing order; an unlistable folder has none.
std::vector<fs::path> entries_of(const fs::path& folder) {
    std::vector<fs::path> entries;
    std::error_code ec;
    // The `error_code` overloads keep a missing or unreadable folder from throwing. If the listing
    // fails partway, the entries already read are kept.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) entries.push_back(it->path());
    return entries;
}

bool is_folder(const fs::path& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

// Asks vswhere for the version of one installation. None when vswhere is absent, cannot be run or
// prints nothing usable; `build_tools_installer_command` then reads the version from the folder
// instead.
std::optional<std::uint32_t> locator_major_version(const RunCapture& run, const fs::path& installation) {
    const auto folder = installer_folder();
    if (!folder) return std::nullopt;
    const fs::path locator = *folder / "vswhere.exe";
    if (!is_existing_file(locator)) return std::nullopt;
    const auto output = run({.program = locator,
                             .arguments = vswhere_version_arguments(installation),
                             .verbatim_arguments = std::nullopt,
                             .added_environment = {}});
    if (!output) return std::nullopt;
    return major_version_from_locator(output->standard_output);
}

}  // namespace

bool is_existing_file(const fs::path& path) {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    // Accepts whatever exists and is not a folder. `status` follows symbolic links, so a link
    // counts by its target, and a path that cannot be read counts as absent.
    return !ec && fs::exists(status) && !fs::is_directory(status);
}

// Lists candidates, those from vswhere first and then those found by scanning the disk. An install
// found both ways appears twice, and the order matters to `build_tools_installer_command`, which
// takes the first that fits.
std::vector<fs::path> find_visual_studio_installs(const RunCapture& run) {
    std::vector<fs::path> installs;
    if (const auto folder = installer_folder()) {
        const fs::path vswhere = *folder / "vswhere.exe";
        if (is_existing_file(vswhere)) {
            // The exit status is not looked at: what it printed still counts.
            const auto output = run({.program = vswhere,
                                     .arguments = vswhere_install_paths_arguments(),
                                     .verbatim_arguments = std::nullopt,
                                     .added_environment = {}});
            if (output)
                for (const std::string& line : vswhere_folder_lines(output->standard_output))
                    installs.push_back(path_from_utf8(line));
        }
    }
    // Runs whether or not vswhere answered. It takes everything two levels below "Microsoft Visual
    // Studio" unchecked, which includes the contents of the Installer folder, so callers must test
    // a candidate before relying on it.
    for (const char* variable : {"ProgramFiles", "ProgramFiles(x86)"}) {
        const auto root = env_var(variable);
        if (!root) continue;
        for (const fs::path& year_folder : entries_of(path_from_utf8(*root) / "Microsoft Visual Studio"))
            for (fs::path& candidate : entries_of(year_folder)) installs.push_back(std::move(candidate));
    }
    return installs;
}

bool msvc_toolset_complete(const fs::path& toolset, bool with_crt) {
    // Requires the x64 linker that runs on an x64 host; `with_crt` asks for the x64 C runtime
    // import library as well.
    if (!is_existing_file(toolset / "bin" / "Hostx64" / "x64" / "link.exe")) return false;
    return !with_crt || is_existing_file(toolset / "lib" / "x64" / "msvcrt.lib");
}

bool msvc_toolset_present(const fs::path& installation, bool with_crt) {
    // One toolset must hold everything asked for: a linker in one version folder and msvcrt.lib in
    // another do not add up. A missing MSVC folder lists as empty and gives false.
    return std::ranges::any_of(entries_of(installation / "VC" / "Tools" / "MSVC"),
                               [&](const fs::path& toolset) { return msvc_toolset_complete(toolset, with_crt); });
}

fs::path vcvars64_bat_path(const fs::path& installation) {
    // Only builds the path; whether the file exists is left to the caller.
    return installation / "VC" / "Auxiliary" / "Build" / "vcvars64.bat";
}

std::optional<InstallerCommand> build_tools_installer_command(const RunCapture& run) {
    const auto folder = installer_folder();
    if (!folder) return std::nullopt;
    fs::path program = *folder / "setup.exe";
    // vs_installer.exe is the fallback when setup.exe is not there; the second check covers
    // whichever was picked.
    if (!is_existing_file(program)) program = *folder / "vs_installer.exe";
    if (!is_existing_file(program)) return std::nullopt;

    const std::vector<fs::path> installs = find_visual_studio_installs(run);
    // A VC or Common7 folder marks a real installation and drops the stray entries the disk scan
    // brings in. VC alone is not required, since an install without the C++ tools is one this
    // command can extend.
    const auto chosen = std::ranges::find_if(installs, [](const fs::path& installation) {
        return is_folder(installation / "VC") || is_folder(installation / "Common7");
    });
    if (chosen == installs.end()) return std::nullopt;

    // The version vswhere reports comes first, and the folder is read only when there is none. The
    // version decides which SDK component the command asks for.
    auto major = locator_major_version(run, *chosen);
    if (!major) major = major_version_from_folder(*chosen);
    return InstallerCommand{std::move(program), modify_arguments(*chosen, sdk_component_for_major(major))};
}

}  // namespace kelvoranth::platform
