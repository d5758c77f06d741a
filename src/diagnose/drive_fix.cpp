/*
 * Deletes the cache folders of projects other than the given one, one at a time in name order, to
 * win back disk space. A cache's folder name is also looked up under `repos` and `target`, and a
 * program running from either place keeps that cache. A failed deletion is logged and passed over,
 * so the verdict rests on the free space measured after the loop, not on how many caches went.
 */
#include "diagnose/drive_fix.h"

#include <fmt/format.h>

#include <algorithm>
#include <system_error>
#include <utility>

#include "launcher/jobs/job.h"
#include "launcher/jobs/job_steps.h"
#include "launcher/jobs/services.h"
#include "launcher/workspace/folder_removal.h"
#include "launcher/workspace/slug.h"
#include "launcher/workspace/text.h"
#include "launcher/workspace/workspace.h"
#include "platform/child_process.h"
#include "platform/utf8_text.h"

namespace kelvoranth::diagnose {
namespace {

namespace fs = std::filesystem;

// A folder of its own type: a link could lead anywhere, even into a folder
// of the current project.
bool is_own_folder(const fs::path& path) {
    std::error_code ec;
    // The status of the path itself is asked for, so a link is not a folder here; a path that is
    // missing or cannot be read gives false as well.
    return fs::is_directory(fs::symlink_status(path, ec));
}

bool is_gone(const fs::path& path) {
    std::error_code ec;
    // An unreadable path has another type than `not_found`, so a failed look never passes for a
    // finished deletion.
    return fs::symlink_status(path, ec).type() == fs::file_type::not_found;
}

// A count that cannot be had counts as in use: keeping a cache costs disk
// space, deleting one under a running game can break it.
bool runs_programs(const fs::path& folder, const ProgramCount& count) {
    const auto running = count(folder);
    return !running || *running != 0;
}

// The game may run from its clone or its build; once one is in use the other
// is not asked about.
bool is_in_use(const fs::path& data_dir, const fs::path& name, const ProgramCount& count) {
    // The folder test comes first, so a clone or build that does not exist is never counted. With
    // neither present the cache is free to go.
    for (const fs::path& candidate : {data_dir / "repos" / name, data_dir / "target" / name})
        if (is_own_folder(candidate) && runs_programs(candidate, count)) return true;
    return false;
}

double gigabytes(std::uint64_t bytes) {
    // Divides by 2^30, the unit of the 6 GiB minimum: 6,442,450,944 bytes become 6.0.
    return static_cast<double>(bytes) / static_cast<double>(std::uint64_t{1} << 30);
}

}  // namespace

std::vector<std::string> other_cache_folders(const fs::path& cache_root, std::string_view slug) {
    const std::string own = workspace::ascii_lower(slug);
    std::vector<std::string> names;
    std::error_code ec;
    fs::directory_iterator it(cache_root, ec);
    // An error while listing ends the loop, and the names gathered so far are still returned.
    for (const fs::directory_iterator end; !ec && it != end; it.increment(ec)) {
        std::error_code entry_error;
        const fs::file_status status = it->symlink_status(entry_error);
        if (entry_error || !fs::is_directory(status)) continue;
        std::string name = platform::path_display_text(it->path().filename());
        if (name == "agility" || workspace::ascii_lower(name) == own) continue;
        names.push_back(std::move(name));
    }
    return names;
}

FreeBytes free_bytes_measure(const jobs::JobServices& services) {
    // An empty function means the services bring no measure of their own.
    if (services.drive_free_bytes) return services.drive_free_bytes;
    return platform::drive_free_bytes;
}

FixResult free_install_drive(std::string_view repo, Guarded<jobs::Job>& job, const workspace::Workspace& workspace,
                             const ProgramCount& count, const FreeBytes& free_bytes) {
    const fs::path data_dir = workspace.data_dir();
    const fs::path cache_root = workspace.cache_dir();
    std::vector<std::string> names = other_cache_folders(cache_root, workspace::slug(repo));
    // Directory order is unspecified; sorting gives the deletions and their log lines a repeatable
    // order.
    std::ranges::sort(names);

    std::size_t removed = 0;
    std::size_t kept = 0;  // in use, or not deletable
    for (const std::string& name : names) {
        const fs::path folder_name = platform::path_from_utf8(name);
        // Asked right before each deletion, not once for all names, so a game started while
        // earlier caches were being deleted is still noticed.
        if (is_in_use(data_dir, folder_name, count)) {
            (void)jobs::append_job_line(job, fmt::format("Kept the cache of {}: its game is running.", name));
            ++kept;
            continue;
        }
        const fs::path cache = cache_root / folder_name;
        // Has to come before the removal, because a read-only entry can make a deletion fail.
        workspace::clear_readonly_tree(cache);
        std::error_code error;
        fs::remove_all(cache, error);
        // Something else may have removed it meanwhile: gone is what counts.
        if (!error || is_gone(cache)) {
            ++removed;
            continue;
        }
        (void)jobs::append_job_line(job,
                                    fmt::format("Skipped the cache of {}: {}", name, platform::error_code_text(error)));
        ++kept;
    }

    // The leading blank lets the note follow a full stop directly; with nothing kept it adds
    // nothing to the sentence.
    const std::string note = kept == 0 ? std::string() : fmt::format(" {} in use were left alone.", kept);
    const std::optional<std::uint64_t> free = free_bytes(data_dir);
    // An unknown amount of free space counts as success, as there is no figure to fail on.
    if (!free) return fmt::format("Removed {} old shader cache(s).{}", removed, note);
    if (*free >= install_drive_free_minimum)
        return fmt::format("Removed {} old shader cache(s); the install drive now has {:.1f} GB free.{}", removed,
                           gigabytes(*free), note);
    return std::unexpected(fmt::format(
        "removed {} old shader cache(s), but the install drive still has only {:.1f} GB free.{} Free space on it, "
        "then run Fix and verify again.",
        removed, gigabytes(*free), note));
}

}  // namespace kelvoranth::diagnose
