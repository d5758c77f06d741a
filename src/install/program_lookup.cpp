/*
 * Turns a project's program path into the file to start and its working folder, looking inside a
 * bundle when the path names one, and tells by content or permissions whether a file can be
 * started here. Disk errors become a fallback or a plain no.
 */
#include "install/program_lookup.h"

#include <algorithm>
#include <system_error>
#include <vector>

#include "launcher/workspace/workspace.h"
#include "platform/program_kind.h"
#include "records/rust_install.h"

namespace kelvoranth::install {

namespace {

// The extension test is on the text, case-sensitive: "Game.APP" and a file
// named just ".app" are no bundles.
bool names_a_bundle(const fs::path& program) {
    const fs::path name = program.filename();
    // A path ending in "/" has an empty file name, so "Game.app/" is not taken for a bundle.
    if (name.empty() || name == "..") return false;
    return name.extension() == ".app";
}

std::optional<fs::path> first_program_in_bundle(const fs::path& bundle) {
    std::error_code ec;
    if (!fs::is_directory(bundle, ec)) return std::nullopt;
    const fs::path inner = bundle / "Contents" / "MacOS";
    fs::directory_iterator entries(inner, ec);
    if (ec) return std::nullopt;
    // The listing order of a folder is the file system's whim; by name the
    // same bundle always starts the same program.
    std::vector<fs::path> names;
    for (; entries != fs::directory_iterator(); entries.increment(ec)) {
        if (ec) break;
        names.push_back(entries->path());
    }
    std::ranges::sort(names);
    for (const fs::path& entry : names) {
        // The status follows links, so a link to a file counts, while a broken link or one to a
        // folder is skipped. Execute permission is not asked for.
        const fs::file_status status = fs::status(entry, ec);
        if (ec || !fs::exists(status) || fs::is_directory(status)) continue;
        return entry;
    }
    return std::nullopt;
}

}  // namespace

ProgramInFolder find_program_in_folder(const fs::path& program) {
    // "/g/Game.app" holding Contents/MacOS/run gives that file and its MacOS folder. A bundle
    // without such a file falls through and is returned as an ordinary path.
    if (names_a_bundle(program)) {
        if (std::optional<fs::path> inner = first_program_in_bundle(program))
            return ProgramInFolder{*inner, inner->parent_path()};
    }
    ProgramInFolder found{program, std::nullopt};
    if (program.has_parent_path()) found.working_folder = program.parent_path();
    return found;
}

fs::path release_program_path(const workspace::Workspace& workspace, const records::Project& project) {
    return records::release_program_path(workspace.target_dir(project.repo));
}

bool is_this_system_program(const fs::path& file) {
    std::error_code ec;
    const fs::file_status status = fs::status(file, ec);
    // Folders carry execute bits too, so they must be ruled out before the permission test.
    if (ec || !fs::is_regular_file(status)) return false;
    // Decided before the permissions, so an ELF file counts even with no execute bit set.
    if (platform::program_file_kind(file) == platform::ProgramKind::Elf) return true;
    constexpr auto any_execute = fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
    // One bit of the three is enough, whichever user it applies to.
    return (status.permissions() & any_execute) != fs::perms::none;
}

}  // namespace kelvoranth::install
