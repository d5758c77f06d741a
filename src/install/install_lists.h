#pragma once
// install/install_lists.h: small list builders of the install and build
// pipeline: the package-manager steps that install missing developer tools,
// the filter that tells a project's saved patch files in the shared patches
// folder, the NAME=value lines of a project's notes, and a folder's files
// by extension. Any thread; the two folder readers never report an error
// (unreadable entries are passed over).

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/command.h"

namespace kelvoranth::install {

namespace fs = std::filesystem;

// One program run of the tool install, with the label its progress shows.
struct ToolInstallStep {
    std::string label;
    platform::Command command;
};

// "--exact", "--source", "winget", "--accept-package-agreements",
// "--accept-source-agreements".
[[nodiscard]] std::vector<std::string> winget_common_args();
// Appends a `winget` run of "install", "--id", `package_id`, `common_args`,
// `extra_args`.
void push_winget_step(std::span<const std::string> common_args, std::vector<ToolInstallStep>& steps,
                      std::string_view label, std::string_view package_id, std::span<const std::string> extra_args);
// The steps for the missing tools among "Git", "C++ build tools" and "Rust"
// (the labels of `records::missing_build_tools`), always in that order.
[[nodiscard]] std::vector<ToolInstallStep> winget_steps_for(std::span<const std::string> missing_labels);

// A saved patch of one project: "<key>-<8 digits>-<9 digits>.patch".
struct SavedPatchFile {
    fs::path path;
    std::string stamp;  // the 18 characters after the key's hyphen
};
// The entry when it is a regular file (not a link) named as one of the
// project's saved patches; `key` is the project's patch name stem.
[[nodiscard]] std::optional<SavedPatchFile> saved_patch_entry(const fs::directory_entry& entry, std::string_view key);

// The NAME=value pairs of the lines (LF or CRLF) that hold "=", split at the
// first one, neither side trimmed.
[[nodiscard]] std::vector<std::pair<std::string, std::string>> switch_line_pairs(std::string_view text);

// The entries of `folder` whose name's extension (the text after its last
// ".", none for ".." or a name whose only "." is its first character)
// equals `extension` (given without the dot), in listing order; nothing
// when the folder cannot be listed.
[[nodiscard]] std::vector<fs::path> files_with_extension(const fs::path& folder, std::string_view extension);

}  // namespace kelvoranth::install
