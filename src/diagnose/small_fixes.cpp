/*
 * Carries out three repairs, each ending in a sentence for the player or an error text. The driver
 * page step only picks an address and hands it to the opener. The two folder steps ask the
 * workspace for their folders, change them, and then look at the disk again, so success rests on
 * what is found there and not on the change alone.
 */
#include "diagnose/small_fixes.h"

#include <fmt/format.h>

#include <filesystem>
#include <system_error>

#include "diagnose/known_problem_diagnosis.h"
#include "launcher/jobs/job_steps.h"

namespace kelvoranth::diagnose {
namespace {

namespace fs = std::filesystem;

// The host points into the DriverPages the caller passed, so a DriverPage must not outlive it. A
// null host stands for the Windows Update page.
struct DriverPage {
    const std::string* host = nullptr;
    std::string_view path;
};

// An unset maker is unequal to each of the words, so it falls through to Windows Update just like
// an unknown one.
DriverPage driver_page_for(const std::optional<std::string>& maker, const DriverPages& pages) {
    if (maker == "nvidia") return {&pages.nvidia_host, "/Download/index.aspx"};
    if (maker == "amd") return {&pages.amd_host, "/en/support"};
    if (maker == "intel") return {&pages.intel_host, "/content/www/us/en/download-center/home.html"};
    return {nullptr, "/en-us/windows/windows-update"};
}

// Gone when the file system says there is no such entry; a folder we merely
// cannot look at may still be there.
bool is_missing(const fs::path& path) {
    // symlink_status does not follow links, so a link whose target is gone still counts as
    // present. A denied look gives another type than not_found.
    std::error_code ec;
    return fs::symlink_status(path, ec).type() == fs::file_type::not_found;
}

}  // namespace

FixResult open_driver_page(const std::optional<std::string>& maker, const LinkOpener& open, const DriverPages& pages,
                           bool has_windows_update) {
    const DriverPage page = driver_page_for(maker, pages);
    if (page.host == nullptr && !has_windows_update)
        return std::unexpected(std::string("Could not open the link: Windows Update is not available on this system."));
    // Host and path are joined as they stand, which is why each path above starts with a slash.
    const std::string address =
        fmt::format("https://{}{}", page.host != nullptr ? *page.host : pages.windows_update_host, page.path);
    if (auto opened = open(address); !opened) return std::unexpected(std::move(opened.error()));
    return fmt::format("Opened {}; install what the maker offers.", address);
}

FixResult clear_cache_folder(std::string_view repo, Guarded<jobs::Job>& job, std::string_view game_dir,
                             const workspace::Workspace& workspace, const workspace::RemovalSteps& steps) {
    const fs::path cache = workspace.choose_shader_cache_dir(repo, game_dir);
    if (is_missing(cache)) return std::string("The cache folder was already gone.");

    // A broken job record only loses the retry line; the removal goes on.
    const auto to_job_log = [&job](std::string_view line) { (void)jobs::append_job_line(job, line); };
    if (auto removed = workspace::remove_folder_retrying(cache, to_job_log, steps); !removed)
        return std::unexpected(std::move(removed.error()));

    std::error_code ec;
    const fs::directory_iterator left(cache, ec);
    // An iterator equal to the default one has no entries, so an empty folder left behind counts
    // as deleted, while a single remaining entry leads to the failure below.
    if (is_missing(cache) || ec || left == fs::directory_iterator())
        return fmt::format("Deleted {}; it is rebuilt on the next Play.", cache.string());
    return std::unexpected(fmt::format("{} is still not empty.", cache.string()));
}

FixResult make_folders_writable(std::string_view repo, std::string_view game_dir, const workspace::Workspace& workspace) {
    const fs::path saves = workspace.project_saves_dir(repo);
    const fs::path cache = workspace.choose_shader_cache_dir(repo, game_dir);
    // Nothing is concluded from the clearing itself; the probes below decide whether the step
    // worked.
    workspace::clear_readonly_tree(saves);
    workspace::clear_readonly_tree(cache);
    for (const fs::path& folder : {saves, cache}) {
        // The continue belongs to the for loop and moves on to the next folder; the other two
        // cases return at once, so the closing message is reached only when both probes succeeded.
        switch (probe_folder_write(folder)) {
            case FolderWrite::writable: continue;
            // Clearing marks cannot help a drive without room, and "not
            // writable" would send the player to the wrong cure.
            case FolderWrite::drive_full:
                return std::unexpected(fmt::format(
                    "The drive is full, so the launcher could not write in {}. Free space on that drive (Settings "
                    "\u203a Storage shows where each folder is), then press Play again.",
                    folder.string()));
            case FolderWrite::refused:
                return std::unexpected(fmt::format("{} is still not writable.", folder.string()));
        }
    }
    return fmt::format("Cleared read-only flags and wrote a probe in {} and {}.", saves.string(), cache.string());
}

}  // namespace kelvoranth::diagnose
