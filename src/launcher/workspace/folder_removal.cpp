/*
 * Deletes folders that may still be in use, and empties a trash folder on a background thread.
 * remove_folder_retrying starts with a plain removal and turns to stopping programs and clearing
 * read-only marks only after that fails. empty_trash applies the same routine to each entry it
 * lists, pass after pass. The steps that act on the system arrive through RemovalSteps, so the
 * retry logic stays separate from them. The atomic flag is claimed in start_trash_emptier and
 * released at the end of empty_trash.
 */
#include "launcher/workspace/folder_removal.h"

#include <fmt/format.h>

#include <chrono>
#include <thread>
#include <vector>

#include "launcher/workspace/workspace.h"
#include "platform/clock.h"
#include "platform/stop_programs.h"

namespace kelvoranth::workspace {
namespace {

// Gone only when the file system says "no such entry": a folder we cannot
// look at (permissions, I/O error) may still be there, so it is not removed.
bool is_gone(const fs::path& folder) {
    std::error_code ec;
    (void)fs::symlink_status(folder, ec);
    return ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory;
}

void make_writable(const fs::path& path, const fs::file_status& status) {
    std::error_code ec;
    // An entry its owner can already write keeps its mode. Otherwise bits are only added: 0444
    // becomes 0744.
    if ((status.permissions() & fs::perms::owner_write) == fs::perms::none)
        fs::permissions(path, fs::perms::owner_write | fs::perms::owner_exec,
                        fs::perm_options::add | fs::perm_options::nofollow, ec);
}

}  // namespace

RemovalSteps system_removal_steps() {
    return RemovalSteps{
        .remove_all =
            [](const fs::path& folder) {
                std::error_code ec;
                fs::remove_all(folder, ec);
                return ec;
            },
        .stop_programs_in_folder = [](const fs::path& folder) { platform::stop_programs_in_folder(folder); },
    };
}

void clear_readonly_tree(const fs::path& folder) {
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) return;
    for (const fs::directory_iterator end; it != end; it.increment(ec)) {
        if (ec) break;
        const fs::path entry = it->path();
        const fs::file_status status = fs::symlink_status(entry, ec);
        if (ec || fs::is_symlink(status)) continue;
        // A folder must be writable before its entries can be removed.
        make_writable(entry, status);
        if (fs::is_directory(status)) clear_readonly_tree(entry);
    }
    const fs::file_status own = fs::status(folder, ec);
    if (!ec) make_writable(folder, own);
}

std::expected<void, std::string> remove_folder_retrying(
    const fs::path& folder, const std::function<void(std::string_view)>& progress, const RemovalSteps& steps) {
    std::error_code error = steps.remove_all(folder);
    // An error still counts as success when the folder is gone, for instance because another
    // process removed it in the meantime.
    if (!error || is_gone(folder)) return {};
    for (int n = 1; n <= 10; ++n) {
        steps.stop_programs_in_folder(folder);
        clear_readonly_tree(folder);
        error = steps.remove_all(folder);
        if (!error || is_gone(folder)) return {};
        if (progress) progress(fmt::format("still busy ({}/10): {}", n, error.message()));
        // The waits run 400, 800, ... 4000 ms, 400 x 55 = 22,000 ms in all; the tenth failure is
        // followed by a wait too.
        platform::clock().sleep_for(std::chrono::milliseconds(400) * n);
    }
    return std::unexpected(fmt::format("could not remove {}: {}", folder.string(), error.message()));
}

void empty_trash(const fs::path& trash, std::atomic<bool>& running, const RemovalSteps& steps) {
    while (true) {
        // The listing is complete before the first removal, because changing a folder under an
        // open directory_iterator leaves its further results unspecified.
        std::vector<fs::path> entries;
        std::error_code ec;
        for (fs::directory_iterator it(trash, ec), end; !ec && it != end; it.increment(ec))
            entries.push_back(it->path());
        bool removed_any = false;
        for (const fs::path& entry : entries)
            if (remove_folder_retrying(entry, {}, steps)) removed_any = true;
        // Another pass picks up entries added meanwhile. A pass that removes nothing ends the
        // loop, so a stuck entry cannot keep it running forever.
        if (entries.empty() || !removed_any) break;
    }
    std::error_code ec;
    fs::remove(trash, ec);  // only succeeds when empty
    running.store(false);
}

void start_trash_emptier(const Workspace& workspace, std::shared_ptr<std::atomic<bool>> running, RemovalSteps steps) {
    // exchange tests and claims the flag in one step, so of two simultaneous callers just one goes
    // on.
    if (running->exchange(true)) return;
    std::thread([trash = workspace.trash_dir(), running = std::move(running), steps = std::move(steps)] {
        empty_trash(trash, *running, steps);
    }).detach();
}

}  // namespace kelvoranth::workspace
