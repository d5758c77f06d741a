/*
 * Swaps the running program and its window module for a downloaded pair and starts the result.
 * Control runs in one direction: re-check the files, stage copies, clear old backups, move the
 * current pair aside, move the new pair in, spawn. Each step records what it did in the two
 * SwapFile entries, and from staging onward a failure goes through undo, which reads those records
 * to decide what to reverse. The array order matters throughout: the program is entry 0 and the
 * module entry 1, so walking it backwards handles the module first.
 */
#include "selfupdate/apply.h"

#include <unistd.h>

#include <array>
#include <optional>

#include "selfupdate/file_io.h"
#include "selfupdate/spawn.h"

namespace kelvoranth::selfupdate {
namespace {

namespace fs = std::filesystem;

// One file of the pair as the swap sees it.
struct SwapFile {
    // Refers into the caller's DownloadedUpdate, which must outlive the swap.
    const UpdateFile& update;
    fs::path target;
    fs::path staged;
    fs::path backup;
    // The checked contents, written out by stage so that the download is not read a second time
    // after its digest matched.
    std::string bytes = {};
    platform::UniqueFd staged_fd = {};
    // True only while a file made by this attempt sits under the staged name; undo removes nothing
    // else there.
    bool staged_created = false;
    // With no earlier file there is no backup to restore, so undo deletes the placed file instead.
    bool had_target = true;
    bool moved_aside = false;
    bool placed = false;
};

// Puts back what this attempt changed, module first so the pair stays
// together, and removes its staged files.
std::string undo(std::array<SwapFile, 2>& files, std::string sentence) {
    std::error_code ignored;
    for (auto it = files.rbegin(); it != files.rend(); ++it) {
        if (it->moved_aside)
            sentence = restore_previous_exe_or_message(it->backup, it->target, std::move(sentence));
        else if (it->placed && !it->had_target)
            fs::remove(it->target, ignored);
        it->staged_fd.reset();
        if (it->staged_created) fs::remove(it->staged, ignored);
    }
    return sentence;
}

// Re-reads and checks each file; nothing outside the update folder changes.
std::expected<void, std::string> check_again(std::array<SwapFile, 2>& files) {
    for (SwapFile& file : files) {
        // Asking for one byte more than expected exposes a file that grew: for a size of 100, up
        // to 101 bytes come back and the size comparison fails.
        auto bytes = detail::read_at_most(file.update.path, file.update.size + 1);
        if (!bytes) {
            if (!bytes.error().opened)
                return std::unexpected("Could not open the downloaded update: " + bytes.error().text);
            return std::unexpected(bytes.error().text);
        }
        if (!matches_size_and_sha256(*bytes, file.update.size, file.update.sha256))
            return std::unexpected(
                std::string("The downloaded update changed on disk. Check for updates and download it again."));
        file.bytes = std::move(*bytes);
    }
    return {};
}

std::optional<std::string> stage(std::array<SwapFile, 2>& files) {
    for (SwapFile& file : files) {
        // Creation is exclusive, so a file already using the staged name ends the attempt, and
        // staged_created stays false so undo leaves that file alone.
        auto fd = detail::create_executable(file.staged, true);
        if (!fd) return "Could not stage the update beside Kelvoranth: " + fd.error();
        file.staged_fd = std::move(*fd);
        file.staged_created = true;
    }
    for (SwapFile& file : files) {
        if (auto wrote = detail::write_and_flush(file.staged_fd, file.bytes); !wrote)
            return "Could not save the staged update: " + wrote.error();
        // Flushed already: closing can no longer lose what was written.
        file.staged_fd.reset();
    }
    return std::nullopt;
}

}  // namespace

std::expected<ProgramPlace, std::string> running_program() {
    std::error_code error;
    // On Linux this link names the executable of the calling process, whatever the working
    // directory or argv say.
    fs::path program = fs::read_symlink("/proc/self/exe", error);
    if (error) return std::unexpected(error.message());
    return ProgramPlace{std::move(program), ::getpid()};
}

std::string restore_previous_exe_or_message(const fs::path& backup, const fs::path& program, std::string sentence) {
    std::error_code error;
    // A rename replaces whatever is at the program path, so a new file already placed there needs
    // no removal first.
    fs::rename(backup, program, error);
    if (!error) return sentence;
    return sentence + " Could not restore the previous version: " + error.message() + ". Backup: " + backup.string();
}

std::expected<pid_t, std::string> apply_update(const DownloadedUpdate& update) {
    auto place = running_program();
    if (!place) return std::unexpected(std::move(place.error()));
    return apply_update(update, *place);
}

std::expected<pid_t, std::string> apply_update(const DownloadedUpdate& update, const ProgramPlace& place) {
    const fs::path folder = place.program.parent_path();
    const std::string pid = std::to_string(place.pid);
    // Staged files and backups share the program's folder, so each rename stays within one
    // directory. For pid 4321 the staged names are kelvoranth-4321.tmp and
    // kelvoranth-window-4321.tmp.
    std::array<SwapFile, 2> files{
        SwapFile{update.program, place.program, folder / ("kelvoranth-" + pid + ".tmp"), folder / program_backup},
        SwapFile{update.window_module, folder / window_module_file, folder / ("kelvoranth-window-" + pid + ".tmp"),
                 folder / window_module_backup}};

    // Nothing has been created or moved yet, so this failure needs no undo.
    if (auto checked = check_again(files); !checked) return std::unexpected(std::move(checked.error()));
    if (auto failed = stage(files)) return std::unexpected(undo(files, std::move(*failed)));

    std::error_code error;
    for (SwapFile& file : files) {
        // Removing a missing file is not an error, so a first update without backups passes.
        fs::remove(file.backup, error);
        if (error)
            return std::unexpected(undo(files, "Could not remove the previous update backup: " + error.message()));
    }
    for (SwapFile& file : files) {
        // A program started without its window module (a headless copy) has
        // no module to keep; the new one still goes in beside it.
        file.had_target = fs::exists(fs::symlink_status(file.target, error));
        if (!file.had_target) continue;
        fs::rename(file.target, file.backup, error);
        if (error) return std::unexpected(undo(files, "Could not move the running launcher aside: " + error.message()));
        file.moved_aside = true;
    }
    // The module first: the program path never holds a new program beside an old module.
    for (auto it = files.rbegin(); it != files.rend(); ++it) {
        fs::rename(it->staged, it->target, error);
        if (error) return std::unexpected(undo(files, "Could not put the update in place: " + error.message()));
        it->placed = true;
        // The rename used up the staged name, so undo has nothing to delete there.
        it->staged_created = false;
    }
    // The backups stay in place after a successful start; a failed start still moves them back.
    auto started = detail::spawn_detached(place.program, updated_switch);
    if (!started) return std::unexpected(undo(files, "Could not start the new version: " + started.error()));
    return *started;
}

}  // namespace kelvoranth::selfupdate
