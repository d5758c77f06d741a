#pragma once
// download/release_files.h: small decisions about files that came with a
// download or a release: where a relative path a download names lands (and
// whether it stays inside its folder), and whether a failed build failed in
// the desktop-app bundler's step, which needs files only the maker's release
// carries. Pure (the path test reads no disk); any thread.

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kelvoranth::download {

namespace fs = std::filesystem;

// `relative` placed under `start`, with "\" read as "/" and "." and ".."
// applied lexically. None when `relative` is not relative (a leading "/" or
// a drive prefix such as "C:"), when ".." climbs past the first part of
// `start`, or when the result does not begin, part by part, with `base`.
// Callers refuse wildcard paths before asking.
[[nodiscard]] std::optional<fs::path> resolve_inside_folder(const fs::path& base, const fs::path& start,
                                                           std::string_view relative);

// The desktop-app bundler whose failures the build log is searched for, by
// the name it prints in lower case.
inline constexpr std::string_view app_bundler_name = "tauri";

// Some line shows a failed bundle step: the bundler's "<name> build script
// failed", or a "resource path" / "frontendDist" that "doesn't exist".
// Case-sensitive, as the bundler prints them.
[[nodiscard]] bool is_app_bundle_failure(std::span<const std::string> lines,
                                         std::string_view bundler = app_bundler_name);

}  // namespace kelvoranth::download
