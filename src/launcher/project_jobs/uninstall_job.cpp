/*
 * Takes a project off the disk in one job body: it refuses a build that came from a local exe,
 * runs the release's own uninstaller, then clears the clone, build and cache folders. The
 * uninstaller has to run first, because its program or package lies inside the build folder that
 * is cleared afterwards. Each folder is renamed into the trash if possible and deleted in place if
 * not, and the trash emptier starts once after the last folder. Renaming, stopping programs,
 * elevation and deletion go through UninstallSteps, so a caller can replace them.
 */
#include "launcher/project_jobs/uninstall_job.h"

#include <chrono>
#include <system_error>
#include <vector>

#include "launcher/jobs/job_run.h"
#include "launcher/jobs/job_steps.h"
#include "launcher/pad_bridge/pad_bridge_folders.h"
#include "launcher/workspace/workspace.h"
#include "platform/build_env.h"
#include "platform/clock.h"
#include "platform/file_tests.h"
#include "platform/stop_programs.h"
#include "records/utf8.h"

namespace kelvoranth::project_jobs {
namespace {

namespace fs = std::filesystem;

void log_line(const jobs::JobContext& context, const std::string& line) {
    (void)jobs::append_job_line(*context.job, line);
}

// Nothing here fails the job: without a readable record or a matching uninstaller it returns
// silently, and a failed run or a nonzero exit code only adds a log line, after which the folders
// are still cleared.
void run_release_uninstaller(const jobs::JobContext& context, const fs::path& build_folder, const UninstallSteps& steps) {
    const std::optional<release::Record> record = release::read_record_file(build_folder);
    if (!record) return;
    steps.stop_programs_in_folder(build_folder / "from-release" / "app");
    const std::optional<Uninstaller> uninstaller = choose_uninstaller(build_folder, *record);
    if (!uninstaller) return;
    const auto ran = steps.run_setup_elevated(*uninstaller);
    if (!ran)
        log_line(context, "Could not run the uninstaller of " + record->asset + ": " + ran.error());
    else if (*ran == 0)
        log_line(context, "Ran the uninstaller of " + record->asset);
    else
        log_line(context, "The uninstaller of " + record->asset + " ended with exit code " + std::to_string(*ran));
}

}  // namespace

std::optional<Uninstaller> choose_uninstaller(const fs::path& build_folder, const release::Record& record) {
    const fs::path app = build_folder / "from-release" / "app";
    switch (record.kind) {
        case release::InstallKind::setup:
            // `_?=` has to be the last argument and takes the path without quotes, even with
            // spaces in it. It keeps the uninstaller running from its own folder instead of a
            // temporary copy, so the exit code belongs to the real work.
            if (platform::is_file(app / "uninstall.exe"))
                return Uninstaller{app / "uninstall.exe", "/S _?=" + app.string()};
            if (platform::is_file(app / "unins000.exe"))
                return Uninstaller{app / "unins000.exe", "/VERYSILENT /SUPPRESSMSGBOXES /NORESTART"};
            return std::nullopt;
        case release::InstallKind::msi: {
            const fs::path msi = build_folder / "from-release" / "download" / record.asset;
            // The asset name becomes part of a path and of a quoted argument, so a record with
            // unsafe names or no asset gets no uninstaller.
            if (!record.has_safe_names() || record.asset.empty() || !platform::is_file(msi)) return std::nullopt;
            return Uninstaller{"msiexec", "/x \"" + msi.string() + "\" /passive /norestart"};
        }
        default: return std::nullopt;
    }
}

// A folder `repos/owner/game` at 5 nanoseconds gives `owner-game-5`. The time keeps apart folders
// whose last two names are the same, as those of a clone and a build may be.
std::string trash_name(const fs::path& folder) {
    const auto since_epoch = platform::clock().system_now().time_since_epoch();
    const auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(since_epoch).count();
    return records::repair_utf8(folder.parent_path().filename().string()) + "-" +
           records::repair_utf8(folder.filename().string()) + "-" + std::to_string(nanos);
}

UninstallSteps system_uninstall_steps() {
    UninstallSteps steps;
    steps.run_setup_elevated = [](const Uninstaller& uninstaller) -> std::expected<int, std::string> {
        const platform::SetupResult ran =
            platform::run_setup_elevated(uninstaller.program.string(), uninstaller.arguments);
        if (!ran) return std::unexpected(ran.error());
        return static_cast<int>(*ran);
    };
    // An empty error code means success, so the body reads `!steps.rename(...)` as "it was moved".
    steps.rename = [](const fs::path& from, const fs::path& to) {
        std::error_code ec;
        fs::rename(from, to, ec);
        return ec;
    };
    steps.stop_programs_in_folder = [](const fs::path& folder) { platform::stop_programs_in_folder(folder); };
    steps.removal = workspace::system_removal_steps();
    return steps;
}

jobs::JobBody make_uninstall_body(std::shared_ptr<std::atomic<bool>> emptier_running, UninstallSteps steps) {
    return [emptier_running = std::move(emptier_running),
            steps = std::move(steps)](jobs::JobContext& context) -> jobs::Outcome {
        if (context.project.local_exe) return std::unexpected(std::string(not_ours_text));
        if (auto stepped = jobs::set_job_step(*context.job, context.changed, "Uninstalling"); !stepped)
            return std::unexpected(stepped.error().message);

        const auto& ws = context.services->workspace;
        const std::string& repo = context.project.repo;
        const fs::path clone = ws->repo_dir(repo);
        const fs::path build = ws->target_dir(repo);
        pad_bridge::sync_pad_bridge_folders(ws->data_dir(), {clone, build});
        run_release_uninstaller(context, build, steps);

        const fs::path trash = ws->trash_dir();
        bool trashed = false;
        for (const fs::path& folder : {clone, build, ws->project_cache_dir(repo)}) {
            // An absent folder sets the error and is skipped. The link itself is looked at, not
            // its target, so a dangling link still counts as present.
            std::error_code ec;
            (void)fs::symlink_status(folder, ec);
            if (ec) continue;
            if (auto line =
                    jobs::append_job_line_and_signal(*context.job, context.changed, "\tremoving " + folder.string());
                !line)
                return std::unexpected(line.error().message);
            std::error_code made;
            fs::create_directories(trash, made);
            // Without a trash folder, or a last name to build the trash name from, the folder goes
            // straight to removal in place.
            if (!made && folder.has_filename()) {
                const fs::path target = trash / trash_name(folder);
                if (!steps.rename(folder, target)) {
                    trashed = true;
                    continue;
                }
                // A running program can hold the folder, so its programs are stopped and the move
                // is tried once more, under a newly timed name.
                steps.stop_programs_in_folder(folder);
                if (!steps.rename(folder, trash / trash_name(folder))) {
                    trashed = true;
                    continue;
                }
            }
            auto removed = workspace::remove_folder_retrying(
                folder, [&](std::string_view message) { log_line(context, std::string(message)); }, steps.removal);
            // Ends the job at once; folders later in the list stay where they are.
            if (!removed) return std::unexpected(removed.error());
        }
        if (trashed) workspace::start_trash_emptier(*ws, emptier_running, steps.removal);
        return {};
    };
}

}  // namespace kelvoranth::project_jobs
