/*
 * Finds the folder whose Cargo.toml should be built. find_cargo_manifest tries the given folder
 * first and asks nested_cargo_projects for the sub-folders only when it has no manifest. Exactly
 * one nested candidate is accepted; none or several become a message for the player.
 */
#include "launcher/project_files/cargo_folders.h"

#include <fmt/format.h>

#include <algorithm>
#include <string_view>
#include <system_error>

#include "platform/child_process.h"
#include "platform/file_tests.h"
#include "platform/utf8_text.h"

namespace kelvoranth::project_files {
namespace {

constexpr std::string_view manifest_name = "Cargo.toml";

}  // namespace

std::expected<std::vector<fs::path>, std::string> nested_cargo_projects(const fs::path& folder) {
    const auto failed = [&](const std::error_code& ec) {
        return std::unexpected(fmt::format("Could not inspect {}: {}", platform::path_display_text(folder),
                                           platform::error_code_text(ec)));
    };
    std::error_code ec;
    // The error-code form reports an unreadable folder through ec instead of throwing.
    fs::directory_iterator entries(folder, ec);
    if (ec) return failed(ec);
    std::vector<fs::path> projects;
    std::vector<fs::path> runtime_projects;
    for (; entries != fs::directory_iterator(); entries.increment(ec)) {
        if (ec) return failed(ec);
        // The listing's own type: a link to a folder is not a folder here,
        // so a link cannot pull a project in from elsewhere.
        std::error_code type_error;
        // An entry whose type cannot be read has no directory type, so it is skipped; its own
        // error code keeps that from failing the whole listing.
        if (entries->symlink_status(type_error).type() != fs::file_type::directory) continue;
        const fs::path& sub_folder = entries->path();
        if (!platform::is_file(sub_folder / manifest_name)) continue;
        projects.push_back(sub_folder);
        // Kept in a second list so that runtime projects can displace the others: if "engine" has
        // the inner manifest and "tools" does not, only "engine" is returned and the choice stays
        // unambiguous.
        if (platform::is_file(sub_folder / "apps" / "quastel" / manifest_name)) runtime_projects.push_back(sub_folder);
    }
    // A failed increment turns the iterator into the end iterator, so the loop stops without
    // reaching its own check; this one catches the error.
    if (ec) return failed(ec);
    std::vector<fs::path> found = runtime_projects.empty() ? std::move(projects) : std::move(runtime_projects);
    // Directory order is unspecified; sorting makes the result repeatable.
    std::ranges::sort(found);
    return found;
}

// Returns the folder that holds the manifest, not the path of the manifest itself. A manifest at
// the top wins outright, and nested ones are then not looked at.
std::expected<fs::path, std::string> find_cargo_manifest(const fs::path& folder) {
    if (platform::is_file(folder / manifest_name)) return folder;
    auto nested = nested_cargo_projects(folder);
    if (!nested) return std::unexpected(std::move(nested.error()));
    const std::string shown = platform::path_display_text(folder);
    if (nested->empty())
        return std::unexpected(fmt::format(
            "No Cargo.toml found at {} or one folder down. The launcher builds Rust source only. This repo has no "
            "Rust source, so it cannot be built here: it may ship ready-made programs instead. Ask its maker for the "
            "source.",
            shown));
    if (nested->size() > 1)
        return std::unexpected(fmt::format(
            "Multiple nested Cargo projects found in {}. Put a workspace manifest at the repository root.", shown));
    return std::move(nested->front());
}

}  // namespace kelvoranth::project_files
