#pragma once
// download/release_files.h: small decisions about files that came with a
// download or a release: what kind of setup program a downloaded program is,
// which program of an installed release folder is the one to start, where a
// relative path a download names lands (and whether it stays inside its
// folder), whether an asset name suits a Windows PC, and whether a failed
// build failed in the desktop-app bundler's step, which needs files only the
// maker's release carries. Pure functions of their inputs and the disk (the
// path test reads no disk); any thread.

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kelvoranth::download {

namespace fs = std::filesystem;

enum class InstallerKind : unsigned char { nullsoft, inno_setup, unknown };

// By the marker in the program's first 4 MiB: "Nullsoft" first, then
// "Inno Setup" or "JR.Inno.Setup" (byte-exact). An unreadable file is unknown.
[[nodiscard]] InstallerKind detect_installer_kind(const fs::path& program);

// Whether a lower-case word of a name can tell one program from another:
// not a word that begins with a digit, nor a platform, processor or setup
// word such as "win64" or "installer".
[[nodiscard]] bool is_distinctive_word(std::string_view word) noexcept;

// The program to start among the ".exe" files directly in `folder` (not
// "unins*", no sub-folders, no links): the only one; else the largest of
// those whose name matches the asset name's leading distinctive words, else
// the largest of all; a tie goes to the name that sorts last. None when the
// folder cannot be listed or holds no program.
[[nodiscard]] std::optional<fs::path> find_release_program(const fs::path& folder, std::string_view asset_name);

// A Windows program or archive (".exe", ".zip") whose name names no other
// platform or processor ("linux", "macos", "arm64", ...). ASCII case ignored.
[[nodiscard]] bool is_windows_asset_name(std::string_view name);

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
[[nodiscard]] bool is_app_bundle_failure(std::span<const std::string> lines, std::string_view bundler = app_bundler_name);

}  // namespace kelvoranth::download
