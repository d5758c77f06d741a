#include "play/own_launcher/own_launcher_job.h"

#include <memory>
#include <optional>
#include <string>

#include "download/release_asset.h"
#include "install/own_launcher_choice.h"
#include "install/own_launcher_record.h"
#include "install/program_lookup.h"
#include "launcher/jobs/job_steps.h"
#include "launcher/jobs/services.h"
#include "launcher/links/installed_program.h"
#include "launcher/other_system/program_runner.h"
#include "launcher/workspace/workspace.h"
#include "net/releases/repo_slug.h"
#include "net/services/net_services.h"
#include "platform/captured_run.h"
#include "platform/child_process.h"
#include "platform/program_kind.h"
#include "platform/threads.h"
#include "play/own_launcher/own_launcher_fetch.h"

namespace kelvoranth::play {
namespace {

// What the release check found to download: the release's tag and the asset.
struct DueDownload {
    std::string tag;
    releases::ReleaseAsset asset;
};
using ReleaseCheck = std::expected<std::optional<DueDownload>, std::string>;

// The newest release's launcher, when it is due: none is in place, or the
// record in place names another release. A project that is taken down,
// mirrored or points at a local program, or a repository the code host
// does not know, asks nothing.
ReleaseCheck due_download(const jobs::JobContext& context, net::NetServices& net, const fs::path& build,
                          const std::optional<fs::path>& in_place) {
    const records::Project& project = context.project;
    if (project.listing.nuked || project.listing.mirror || project.local_exe) return std::nullopt;
    const std::optional<std::string> slug = release::repo_slug(project.repo, net.hosts.code_host);
    if (!slug) return std::nullopt;

    releases::ReleaseOutcome listed = releases::list_releases(net, *slug);
    if (!listed) {
        if (!in_place) return std::unexpected(std::move(listed.error()));
        (void)jobs::append_job_line(*context.job, "Could not look at its release: " + listed.error());
        return std::nullopt;
    }
    if (!*listed) return std::nullopt;
    const releases::ProjectRelease& newest = **listed;

    std::optional<releases::ReleaseAsset> chosen = install::offered_own_launcher(newest.assets, build);
    if (!chosen) return std::nullopt;

    const std::optional<install::OwnLauncherRecord> record = install::read_own_launcher_record(build);
    const bool due = !in_place || (record && record->tag != newest.tag);
    if (!due) return std::nullopt;
    return DueDownload{newest.tag, std::move(*chosen)};
}

// The command that opens the launcher: no arguments, our environment, in
// its working folder.
platform::Command open_command(const fs::path& program, const fs::path& build) {
    const install::ProgramInFolder found = install::find_program_in_folder(program);
    platform::Command command;
    command.program = found.program;
    command.working_dir = found.working_folder        ? *found.working_folder
                          : program.has_parent_path() ? program.parent_path()
                                                      : build;
    return command;
}

// A Windows program goes through the player's runner for other systems, as
// the game does; this system's own programs and scripts start directly.
std::expected<platform::Command, std::string> for_this_system(const jobs::JobContext& context,
                                                              platform::Command command) {
    if (platform::program_file_kind(command.program) != platform::ProgramKind::Windows) return command;
    return other_system::command_for_windows_program(command, context.settings.mac_runner);
}

jobs::Outcome open_launcher(jobs::JobContext& context, const fs::path& program, const fs::path& build) {
    (void)jobs::set_job_step(*context.job, context.changed, "Opening the project's own launcher");
    const platform::Command command = open_command(program, build);
    (void)jobs::append_job_line(*context.job, "Opening " + program.string() + ".");

    const std::string failed = "Could not open " + program.string() + ": ";
    auto runnable = for_this_system(context, command);
    if (!runnable) return std::unexpected(failed + runnable.error());
    // Its own session, its output nowhere: the launcher lives on without us.
    const platform::ChildStreams detached{platform::ChildStream::null_device, platform::ChildStream::null_device};
    auto started = platform::start_child(*runnable, detached, platform::ChildLifetime::outlives_launcher);
    if (!started)
        return std::unexpected(failed + std::string(platform::start_failure_reason(*runnable, started.error())));
    // Nobody waits for it; a helper collects it when it ends. Without that
    // thread it stays unreaped until the launcher exits, which harms nothing.
    const pid_t pid = started->pid;
    (void)platform::start_detached([pid] { platform::reap_child(pid); });
    return {};
}

}  // namespace

jobs::Outcome own_launcher_job(jobs::JobContext& context) {
    const workspace::Workspace& workspace = *context.services->workspace;
    const fs::path build = workspace.target_dir(context.project.repo);
    std::optional<fs::path> game;
    if (auto program = links::installed_program(context.project, workspace)) game = std::move(*program);
    std::optional<fs::path> launcher = install::find_own_launcher_program(build, game);

    const std::shared_ptr<net::NetServices> net =
        context.services->net ? context.services->net : std::make_shared<net::NetServices>();
    ReleaseCheck due = due_download(context, *net, build, launcher);
    if (!due) return std::unexpected(std::move(due.error()));
    if (*due) {
        net::http::Agent agent = download::release_asset_agent();
        // Only tests trust an authority of their own, for the code host's
        // web host and its assets alike.
        agent.trusted_authorities = net->web_agent.trusted_authorities;
        const OwnLauncherPlace place{.build = build, .launcher = own_launcher_folder(build, game)};
        auto placed = fetch_own_launcher(*context.job, context.changed, (*due)->tag, (*due)->asset, place, *net, agent);
        if (!placed) return std::unexpected(std::move(placed.error()));
        launcher = std::move(*placed);
    }

    if (!launcher) return std::unexpected(std::string("This project has no launcher of its own."));
    return open_launcher(context, *launcher, build);
}

}  // namespace kelvoranth::play
