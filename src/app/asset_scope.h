// app/asset_scope.h: which local files the page may load through the asset
// protocol, checked on canonical paths so that neither ".." nor a symbolic
// link leads out of a scope folder. Touches the file system; any thread.
#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kelvoranth::app {

// Each root stands for the pattern "<root>/**": every file below it, at any depth.
struct AssetScope {
    std::vector<std::filesystem::path> roots;
};

// The four background folders with the user's folders put in: the local and
// the roaming data folder (each LOCALAPPDATA or APPDATA when set and not
// empty, else the XDG data home).
[[nodiscard]] AssetScope launcher_asset_scope();

// The file to serve for a decoded absolute path, or the refusal sentence.
[[nodiscard]] std::expected<std::filesystem::path, std::string> check_asset_path(const AssetScope& scope,
                                                                                 std::string_view decoded_path);

}  // namespace kelvoranth::app
