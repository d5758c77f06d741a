#pragma once
// launcher/project_files/cargo_folders.h: where a clone keeps its Cargo
// project: at its top or one real folder down. Any thread; lists folders.

#include <expected>
#include <filesystem>
#include <string>
#include <vector>

namespace kelvoranth::project_files {

namespace fs = std::filesystem;

// `folder` when it holds a file "Cargo.toml" (links followed), else the one
// project `nested_cargo_projects` finds; fails when there is none or more
// than one, naming `folder`.
[[nodiscard]] std::expected<fs::path, std::string> find_cargo_manifest(const fs::path& folder);
// The real sub-folders (links skipped) of `folder` holding a "Cargo.toml";
// only those also holding "apps/quastel/Cargo.toml" when there are any.
// Sorted by path. Fails when the folder cannot be listed.
[[nodiscard]] std::expected<std::vector<fs::path>, std::string> nested_cargo_projects(const fs::path& folder);

}  // namespace kelvoranth::project_files
