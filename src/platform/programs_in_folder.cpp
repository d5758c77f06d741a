// The parts of the program count that are the same on every system: the
// process walk's folder rule and the Windows query's command and answer.
#include "platform/programs_in_folder.h"

#include <limits>
#include <system_error>

#include "platform/utf8_text.h"
#include "platform/windows_texts.h"

namespace kelvoranth::platform {

namespace fs = std::filesystem;

std::optional<fs::path> walk_folder(const fs::path& folder) {
    std::error_code ec;
    fs::path resolved = fs::weakly_canonical(fs::absolute(folder, ec), ec);
    if (ec || resolved.empty()) return std::nullopt;
    return resolved;
}

bool link_target_inside(const fs::path& link, const fs::path& folder) {
    std::error_code ec;
    const fs::path target = fs::read_symlink(link, ec);
    if (ec || !target.is_absolute()) return false;
    auto part = target.begin();
    for (auto wanted = folder.begin(); wanted != folder.end(); ++wanted, ++part) {
        if (wanted->empty()) continue;  // a trailing separator
        if (part == target.end() || *part != *wanted) return false;
    }
    return true;
}

std::string program_count_folder_text(const fs::path& folder) {
    std::string text = path_display_text(fs::path(folder).make_preferred());
    while (text.ends_with('\\')) text.pop_back();
    text += '\\';
    return text;
}

// The folder is read from the environment, never spliced into the script:
// PowerShell ends a single-quoted string at ' and at the typographic quotes
// too, so doubling ' alone would leave a user name that injects script.
ChildCommand program_count_command(const fs::path& folder) {
    return {.program = "powershell",
            .arguments = {"-NoProfile", "-NonInteractive", "-Command",
                          "@(Get-Process | Where-Object { $_.Path -and "
                          "$_.Path.StartsWith($env:KELVORANTH_FOLDER, [StringComparison]::OrdinalIgnoreCase) }).Count"},
            .verbatim_arguments = std::nullopt,
            .added_environment = {{std::string(program_count_folder_variable), program_count_folder_text(folder)}}};
}

std::optional<std::uint32_t> parse_program_count(std::string_view output) {
    const auto count = parse_unsigned(trim_white_space(output), std::numeric_limits<std::uint32_t>::max());
    if (!count) return std::nullopt;
    return static_cast<std::uint32_t>(*count);
}

}  // namespace kelvoranth::platform
