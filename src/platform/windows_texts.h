#pragma once
// platform/windows_texts.h: the argument texts, output readers and decision
// tables around the Windows build tools (vswhere, vcvars64 through cmd, the
// registry's SDK root, the Visual Studio Installer, PowerShell). Pure
// functions, any thread; the same on every system so they are tested here.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/build_env.h"
#include "platform/child_command.h"

namespace kelvoranth::platform {

// ---- Visual Studio and the MSVC environment

// vswhere: every install's folder, prerelease and all products included.
[[nodiscard]] std::vector<std::string> vswhere_install_paths_arguments();
// vswhere: the version of the install in `installation`.
[[nodiscard]] std::vector<std::string> vswhere_version_arguments(const std::filesystem::path& installation);
// The folders vswhere printed: lines trimmed, blank ones skipped, in order.
[[nodiscard]] std::vector<std::string> vswhere_folder_lines(std::string_view output);

// A version that may follow the vcvars64 script: digits and '.', not empty.
[[nodiscard]] bool is_sdk_version_text(std::string_view version) noexcept;
// cmd's argument text that runs the script and prints the environment it
// leaves; none when `sdk_version` is given but is no version text.
[[nodiscard]] std::optional<std::string> vcvars_command_arguments(const std::filesystem::path& script,
                                                                  std::optional<std::string_view> sdk_version);
// `set` output lines as pairs: split at the first '=', nothing trimmed; a
// line without '=' or beginning with '=' is skipped.
[[nodiscard]] BuildEnvironment vcvars_env_pairs(const std::vector<std::string>& lines);
// A pair named PATH in any ASCII case.
[[nodiscard]] bool has_path_variable(const BuildEnvironment& environment) noexcept;
// The value of the first pair named LIB in any ASCII case; empty when none.
[[nodiscard]] std::string lib_value(const BuildEnvironment& environment);
// A LIB value's folders: split at ';', trimmed, empty pieces skipped.
[[nodiscard]] std::vector<std::string> lib_folders(std::string_view lib);

inline constexpr std::string_view missing_toolset_text = "MSVC C++ x64/x86 build tools";
inline constexpr std::string_view missing_crt_text =
    "the C runtime libraries of the MSVC C++ x64/x86 build tools (msvcrt.lib)";
inline constexpr std::string_view missing_sdk_text = "a Windows 11 SDK";
inline constexpr std::string_view missing_sdk_libraries_text = "the libraries of a Windows 11 SDK (kernel32.lib)";

struct MsvcFacts {
    bool has_linker = false;          // some install has a version folder with the x64 link.exe
    bool has_crt = false;             // some version folder has link.exe and msvcrt.lib together
    bool has_sdk = false;             // some SDK version has the x64 libraries
    bool env_lacks_kernel32 = false;  // a build environment was had, its LIB lacks kernel32.lib
};
// At most one toolset text, then at most one SDK text.
[[nodiscard]] std::vector<std::string> missing_parts_texts(const MsvcFacts& facts);

// ---- Windows SDK

// reg: the KitsRoot10 value of the installed Windows Kits.
[[nodiscard]] std::vector<std::string> reg_kits_root_arguments();
// The SDK root from reg's output: the first trimmed line that begins with
// KitsRoot10 and holds REG_SZ with text after it.
[[nodiscard]] std::optional<std::string> kits_root_from_reg_output(std::string_view output);
// The parts between '.', each an unsigned 64-bit number (one leading '+'
// allowed), 0 when it is not one.
[[nodiscard]] std::vector<std::uint64_t> sdk_version_key(std::string_view version);
// Newest first by key, equal keys in discovery order; then a name equal to
// the one before it is dropped (the same folder reached through two roots).
[[nodiscard]] std::vector<std::string> order_sdk_versions(std::vector<std::string> versions);

// An unsigned decimal number with at most one leading '+'; none when empty,
// anything else or too large.
[[nodiscard]] std::optional<std::uint64_t> parse_unsigned(std::string_view text, std::uint64_t max) noexcept;

// ---- Visual Studio Installer

// The SDK component to add for the install's major version.
[[nodiscard]] std::string_view sdk_component_for_major(std::optional<std::uint32_t> major) noexcept;
// The major version in vswhere's first non-blank line (the text before its
// first '.'); none when that line is no number.
[[nodiscard]] std::optional<std::uint32_t> major_version_from_locator(std::string_view output);
// A guess from the folder's name: a component "2019" is 16, else "18" is 18.
[[nodiscard]] std::optional<std::uint32_t> major_version_from_folder(const std::filesystem::path& installation);
// The Installer's argument text that adds the x64 build tools and the SDK.
[[nodiscard]] std::string modify_arguments(const std::filesystem::path& installation, std::string_view sdk_component);

// ---- Setup programs and PowerShell

inline constexpr std::uint32_t error_elevation_required = 740;
inline constexpr std::string_view setup_program_variable = "KELVORANTH_SETUP";
inline constexpr std::string_view setup_arguments_variable = "KELVORANTH_SETUP_ARGS";
inline constexpr std::string_view stop_folder_variable = "KELVORANTH_STOP_FOLDER";

// The script that starts the setup through the administrator prompt and
// passes its exit code on. Program and arguments come only from the
// environment, so nothing in them is ever read as script.
[[nodiscard]] std::string_view elevated_setup_script() noexcept;
// The script that stops every program whose image lies under the folder held
// in `stop_folder_variable`.
[[nodiscard]] std::string_view stop_programs_script() noexcept;
// The folder as the script compares it: ends with a separator, so a sibling
// whose name merely begins the same is not matched.
[[nodiscard]] std::string stop_folder_text(const std::filesystem::path& folder);

// The direct start of a setup: `arguments` goes on the command line unchanged.
[[nodiscard]] ChildCommand direct_setup_command(const std::string& program, const std::string& arguments);
// PowerShell with the administrator prompt, for a setup refused with 740.
[[nodiscard]] ChildCommand elevated_setup_command(const std::string& program, const std::string& arguments);
[[nodiscard]] ChildCommand stop_programs_command(const std::filesystem::path& folder);

// A start failure as users read it: the system's message, then "(os error N)".
[[nodiscard]] std::string start_error_text(std::string_view system_message, std::uint32_t code);

}  // namespace kelvoranth::platform
