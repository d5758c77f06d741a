// Keeping a build before an update's build, and putting it back after the
// build failed.
#include <system_error>

#include <fmt/format.h>

#include "launcher/kept_build/kept_build.h"
#include "launcher/workspace/workspace.h"
#include "platform/child_process.h"
#include "platform/file_tests.h"

namespace kelvoranth::kept_build {
namespace {

constexpr std::string_view d3d12_folder = "D3D12";

// Neither a folder nor a link: only a program that is truly a file is kept.
bool is_plain_file(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(fs::symlink_status(path, ec));
}

// Only a program inside the project's own folders is kept: the readers
// trust no other former path, so a program kept from elsewhere could never
// come back, and clearing the folder would delete it.
bool lies_in_homes(const fs::path& program, const KeptPlace& place) {
    for (const fs::path& home : place.homes)
        if (workspace::is_contained(program.parent_path(), home)) return true;
    return false;
}

std::string remove_failure(const fs::path& path, const std::error_code& ec) {
    return fmt::format("could not remove {}: {}", path.string(), platform::error_code_text(ec));
}

}  // namespace

std::expected<void, std::string> keep_previous_build(const KeptPlace& place, const fs::path& program,
                                                     const fs::path& build_folder) {
    if (auto cleared = clear_previous_build(place.folder); !cleared) return cleared;
    if (!is_plain_file(program)) return {};
    if (!program.has_filename()) return std::unexpected(fmt::format("{} has no file name", program.string()));
    const fs::path former = fs::absolute(program);
    if (!lies_in_homes(former, place)) return {};

    std::error_code ec;
    fs::create_directories(place.folder, ec);
    if (ec)
        return std::unexpected(
            fmt::format("could not make {}: {}", place.folder.string(), platform::error_code_text(ec)));
    const std::string built_from = read_text_trimmed(build_folder / "built-from.txt").value_or(std::string());
    if (auto written = write_file_or_message(place.folder / "built-from.txt", built_from); !written) return written;
    if (auto written = write_file_or_message(place.folder / "exe-path.txt", former.string()); !written) return written;

    std::vector<Move> moves{{former, place.folder / former.filename()}};
    const fs::path beside = former.parent_path() / d3d12_folder;
    if (platform::is_folder(beside)) moves.emplace_back(beside, place.folder / d3d12_folder);
    if (auto moved = move_all_or_undo(moves); !moved) {
        if (auto cleared = clear_previous_build(place.folder); !cleared) return cleared;
        return moved;
    }
    return {};
}

std::expected<void, std::string> restore_previous_build(const KeptPlace& place) {
    const std::optional<fs::path> former = read_exe_path_record(place);
    if (!former || !former->has_filename()) return clear_previous_build(place.folder);

    std::error_code ec;
    if (platform::is_file(*former)) {
        fs::remove(*former, ec);
        if (ec) return std::unexpected(remove_failure(*former, ec));
    }
    const fs::path beside = former->parent_path() / d3d12_folder;
    if (platform::is_real_folder(beside)) {
        fs::remove_all(beside, ec);
        if (ec) return std::unexpected(remove_failure(beside, ec));
    }

    std::vector<Move> moves{{place.folder / former->filename(), *former}};
    const fs::path kept_d3d12 = place.folder / d3d12_folder;
    if (platform::is_real_folder(kept_d3d12)) moves.emplace_back(kept_d3d12, beside);
    if (auto moved = move_all_or_undo(moves); !moved) return moved;
    return clear_previous_build(place.folder);
}

}  // namespace kelvoranth::kept_build
