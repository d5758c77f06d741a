// The Visual Studio Installer's modify command and the PowerShell runs
// around setup programs.
#include <limits>

#include "platform/utf8_text.h"
#include "platform/windows_texts.h"

namespace kelvoranth::platform {

std::string_view sdk_component_for_major(std::optional<std::uint32_t> major) noexcept {
    if (major && *major < 17) return "Microsoft.VisualStudio.Component.Windows10SDK.19041";
    if (major && *major > 17) return "Microsoft.VisualStudio.Component.Windows11SDK.26100";
    return "Microsoft.VisualStudio.Component.Windows11SDK.22621";
}

// Only the first non-blank line counts: a warning printed there means the
// version is unknown, whatever follows it.
std::optional<std::uint32_t> major_version_from_locator(std::string_view output) {
    for (const std::string& line : output_lines(output)) {
        const std::string_view trimmed = trim_white_space(line);
        if (trimmed.empty()) continue;
        const auto major =
            parse_unsigned(trimmed.substr(0, trimmed.find('.')), std::numeric_limits<std::uint32_t>::max());
        if (!major) return std::nullopt;
        return static_cast<std::uint32_t>(*major);
    }
    return std::nullopt;
}

std::optional<std::uint32_t> major_version_from_folder(const std::filesystem::path& installation) {
    const auto has_component = [&](const char* name) {
        for (const auto& component : installation)
            if (component == name) return true;
        return false;
    };
    if (has_component("2019")) return 16;
    if (has_component("18")) return 18;
    return std::nullopt;
}

std::string modify_arguments(const std::filesystem::path& installation, std::string_view sdk_component) {
    return "modify --installPath \"" + path_display_text(installation) +
           "\" --add Microsoft.VisualStudio.Component.VC.Tools.x86.x64 --add " + std::string(sdk_component) +
           " --passive --norestart";
}

std::string_view elevated_setup_script() noexcept {
    return "$p = Start-Process -FilePath $env:KELVORANTH_SETUP -ArgumentList $env:KELVORANTH_SETUP_ARGS "
           "-Verb RunAs -Wait -PassThru; exit $p.ExitCode";
}

// The folder is read from the environment, never spliced into the script:
// PowerShell ends a single-quoted string at ' and also at the typographic
// quotes, so doubling quotes inside a literal would leave a way to inject.
std::string_view stop_programs_script() noexcept {
    return "Get-Process | Where-Object { $_.Path -and "
           "$_.Path.StartsWith($env:KELVORANTH_STOP_FOLDER, [StringComparison]::OrdinalIgnoreCase) } "
           "| Stop-Process -Force -ErrorAction SilentlyContinue";
}

std::string stop_folder_text(const std::filesystem::path& folder) {
    std::string text = path_display_text(folder);
    if (!text.ends_with('\\') && !text.ends_with('/')) text += '\\';
    return text;
}

ChildCommand direct_setup_command(const std::string& program, const std::string& arguments) {
    return {.program = path_from_utf8(program), .arguments = {}, .verbatim_arguments = arguments, .added_environment = {}};
}

namespace {

ChildCommand powershell_command(std::string_view script, std::vector<EnvPair> environment) {
    return {.program = "powershell",
            .arguments = {"-NoProfile", "-NonInteractive", "-Command", std::string(script)},
            .verbatim_arguments = std::nullopt,
            .added_environment = std::move(environment)};
}

}  // namespace

ChildCommand elevated_setup_command(const std::string& program, const std::string& arguments) {
    return powershell_command(elevated_setup_script(), {{std::string(setup_program_variable), program},
                                                        {std::string(setup_arguments_variable), arguments}});
}

ChildCommand stop_programs_command(const std::filesystem::path& folder) {
    return powershell_command(stop_programs_script(), {{std::string(stop_folder_variable), stop_folder_text(folder)}});
}

// The system's messages end with a line break and some with trailing spaces.
std::string start_error_text(std::string_view system_message, std::uint32_t code) {
    std::string_view message = system_message;
    while (!message.empty() &&
           (message.back() == ' ' || message.back() == '\t' || message.back() == '\r' || message.back() == '\n'))
        message.remove_suffix(1);
    return std::string(message) + " (os error " + std::to_string(code) + ")";
}

}  // namespace kelvoranth::platform
