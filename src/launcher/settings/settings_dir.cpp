/*
 * Picks the settings folder from environment variables: the first one that is set and not empty
 * decides, and without any the path is relative to the working folder.
 */
#include <string>

#include "launcher/settings/settings.h"
#include "platform/env.h"

namespace kelvoranth::settings {
namespace {

std::optional<std::string> non_empty(std::string_view name) {
    auto value = platform::env_var(name);
    if (value && value->empty()) return std::nullopt;
    return value;
}

}  // namespace

std::filesystem::path user_data_home() {
    if (auto data = non_empty("XDG_DATA_HOME")) return std::filesystem::path(*data);
    // With only HOME=/home/ada set, settings_dir ends at /home/ada/.local/share/Kelvoranth.
    if (auto home = non_empty("HOME")) return std::filesystem::path(*home) / ".local" / "share";
    return std::filesystem::path(".");
}

std::filesystem::path settings_dir() {
    if (auto appdata = non_empty("APPDATA")) return std::filesystem::path(*appdata) / "Kelvoranth";
    return user_data_home() / "Kelvoranth";
}

}  // namespace kelvoranth::settings
