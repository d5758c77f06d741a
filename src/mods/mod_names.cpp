// Which file names are mods, and what a mod entry names.
#include <fmt/format.h>

#include "launcher/workspace/text.h"
#include "mods/mods_folder.h"

namespace kelvoranth::mods {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view on_suffix = ".dll";
constexpr std::string_view off_suffix = ".dll.off";

std::string not_a_mod_dll(std::string_view name) { return fmt::format("{} is not the name of a mod DLL.", name); }

}  // namespace

std::optional<ModFileParts> mod_file_parts(std::string_view file_name) {
    const std::string lower = workspace::ascii_lower(file_name);
    // The strict size test refuses a bare ".dll", which would leave a mod without a name.
    if (lower.size() > on_suffix.size() && lower.ends_with(on_suffix))
        return ModFileParts{std::string(file_name), true};
    if (lower.size() > off_suffix.size() && lower.ends_with(off_suffix))
        return ModFileParts{std::string(file_name.substr(0, file_name.size() - 4)), false};
    return std::nullopt;
}

std::expected<std::string, std::string> check_mod_name(std::string_view name) {
    const bool has_separator = name.find_first_of("/:\\") != std::string_view::npos;
    const std::string lower = workspace::ascii_lower(name);
    // The name gets joined to the mods folder, so anything that could lead out of it is refused.
    // Backslash and colon are refused too, though Linux allows them in file names.
    if (name.empty() || has_separator || name == "." || name == ".." || fs::path(name).filename() != fs::path(name) ||
        !lower.ends_with(on_suffix) || lower == on_suffix)
        return std::unexpected(not_a_mod_dll(name));
    return std::string(name);
}

std::expected<FoundMod, std::string> find_mod_file(const fs::path& mods_folder, std::string_view entry) {
    const std::optional<ModFileParts> parts = mod_file_parts(entry);
    // Checking the name without ".off" lets both forms pass the same test, and "a/b.dll.off" is
    // refused before any path is built.
    if (!parts || !check_mod_name(parts->name)) return std::unexpected(not_a_mod_dll(entry));
    // Joins the entry as given, since the file on disk still carries its ".off".
    fs::path path = mods_folder / fs::path(entry);
    std::error_code ec;
    // This test follows links, unlike `list_mods`; a failed lookup reads as an absent mod.
    if (!fs::is_regular_file(path, ec))
        return std::unexpected(fmt::format("The mod {} is not in the mods folder.", parts->name));
    return FoundMod{parts->name, parts->on, std::move(path)};
}

std::string copy_failed_message(std::string_view file_name, std::string_view error) {
    return fmt::format("Could not copy {}: {}", file_name, error);
}

}  // namespace kelvoranth::mods
