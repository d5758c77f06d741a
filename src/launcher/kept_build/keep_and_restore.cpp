// Keeping a build before an update's build, putting it back after the build
// failed or was cut short, and letting go of what stayed in place once the
// new build is good.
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

std::string keep_failure(const fs::path& from, const fs::path& to, const std::error_code& ec) {
    return fmt::format("could not keep {} as {}: {}", from.string(), to.string(), platform::error_code_text(ec));
}

// A second name for the file where the drive has them (no bytes copied, and
// the build in place stays whole), else a copy.
std::expected<void, std::string> link_or_copy_file(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::create_hard_link(from, to, ec);
    if (!ec) return {};
    ec.clear();
    fs::copy_file(from, to, ec);
    if (ec) return std::unexpected(keep_failure(from, to, ec));
    return {};
}

// The same for a folder: its files linked (else copied) into a new folder.
std::expected<void, std::string> link_or_copy_tree(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    if (workspace::is_contained(to, from))
        return std::unexpected(keep_failure(from, to, std::make_error_code(std::errc::invalid_argument)));
    constexpr auto tree = fs::copy_options::recursive | fs::copy_options::copy_symlinks;
    fs::copy(from, to, tree | fs::copy_options::create_hard_links, ec);
    if (!ec) return {};
    ec.clear();
    fs::remove_all(to, ec);
    fs::copy(from, to, tree, ec);
    if (ec) return std::unexpected(keep_failure(from, to, ec));
    return {};
}

std::expected<void, std::string> cleared_after(const KeptPlace& place, std::expected<void, std::string> failed) {
    if (auto cleared = clear_previous_build(place.folder); !cleared) return cleared;
    return failed;
}

bool same_file(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    return fs::equivalent(a, b, ec);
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

    // The build in place stays whole until cargo replaces it. The program
    // comes last: until it is there, the folder holds no kept build at all.
    const fs::path beside = former.parent_path() / d3d12_folder;
    if (platform::is_folder(beside))
        if (auto kept = link_or_copy_tree(beside, place.folder / d3d12_folder); !kept)
            return cleared_after(place, std::move(kept));
    if (auto kept = link_or_copy_file(former, place.folder / former.filename()); !kept)
        return cleared_after(place, std::move(kept));
    return {};
}

std::expected<void, std::string> restore_previous_build(const KeptPlace& place) {
    const std::optional<fs::path> former = read_exe_path_record(place);
    if (!former || !former->has_filename()) return clear_previous_build(place.folder);

    // The newer program is replaced by the rename itself, so no moment
    // passes without a program at its place.
    std::error_code ec;
    const fs::path beside = former->parent_path() / d3d12_folder;
    const fs::path kept_d3d12 = place.folder / d3d12_folder;
    const bool has_kept_d3d12 = platform::is_real_folder(kept_d3d12);
    if (platform::is_real_folder(beside)) {
        fs::remove_all(beside, ec);
        if (ec) return std::unexpected(remove_failure(beside, ec));
    }

    std::vector<Move> moves{{place.folder / former->filename(), *former}};
    if (has_kept_d3d12) moves.emplace_back(kept_d3d12, beside);
    if (auto moved = move_all_or_undo(moves); !moved) return moved;
    return clear_previous_build(place.folder);
}

std::expected<bool, std::string> return_kept_build(const KeptPlace& place) {
    if (!previous_build_info(place)) return false;
    const std::optional<fs::path> former = read_exe_path_record(place);
    const fs::path kept = place.folder / former->filename();
    std::error_code ec;
    const fs::path beside = former->parent_path() / d3d12_folder;
    const fs::path kept_d3d12 = place.folder / d3d12_folder;
    bool changed = false;
    if (platform::is_real_folder(kept_d3d12) && !fs::exists(fs::symlink_status(beside, ec))) {
        if (auto back = link_or_copy_tree(kept_d3d12, beside); !back) return std::unexpected(back.error());
        changed = true;
    }
    if (same_file(kept, *former)) return changed;

    // Made whole beside the program first, then renamed over it.
    const fs::path incoming(former->native() + ".returning");
    fs::remove(incoming, ec);
    if (auto back = link_or_copy_file(kept, incoming); !back) return std::unexpected(back.error());
    fs::rename(incoming, *former, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(incoming, ignored);
        return std::unexpected(fmt::format("could not move {} to {}: {}", incoming.string(), former->string(),
                                           platform::error_code_text(ec)));
    }
    return true;
}

std::expected<void, std::string> drop_replaced_build(const KeptPlace& place, const fs::path& current_program) {
    if (!previous_build_info(place)) return {};
    const std::optional<fs::path> former = read_exe_path_record(place);
    std::error_code ec;
    if (*former != current_program && same_file(*former, place.folder / former->filename())) {
        fs::remove(*former, ec);
        if (ec) return std::unexpected(remove_failure(*former, ec));
    }
    const fs::path beside = former->parent_path() / d3d12_folder;
    if (platform::is_real_folder(place.folder / d3d12_folder) && platform::is_real_folder(beside)) {
        fs::remove_all(beside, ec);
        if (ec) return std::unexpected(remove_failure(beside, ec));
    }
    return {};
}

}  // namespace kelvoranth::kept_build
