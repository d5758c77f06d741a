/*
 * Binds the launcher's subsystems into the service records the state starts with.
 * launcher_start_services builds a fresh record, has add_launcher_jobs fill its job part, then
 * attaches the callbacks for start-up work and controller keys. One network set, when given, is
 * shared by the portal feed, the job services and the update check. Most of what is stored here is
 * a callable that runs later, so the lambdas hold their own handles or take what they need as
 * arguments.
 */
#include "app/job_bodies.h"

#include "devmode/harness/run.h"
#include "diagnose/fix_jobs.h"
#include "diagnose/new_build_check.h"
#include "install/install_job.h"
#include "install/restore_job.h"
#include "install/tool_discovery.h"
#include "install/update_check.h"
#include "launcher/settings/settings.h"
#include "net/services/net_services.h"
#include "play/controller/key_hook.h"
#include "play/controller/key_hook_system.h"
#include "play/fix_facts.h"
#include "play/own_launcher/own_launcher_job.h"
#include "play/play_job.h"
#include "saves/save_trees.h"
#include "selfupdate/updater.h"

namespace kelvoranth::app {
namespace {

// The kind's numeric value is its index, so `bodies` needs a slot for each kind passed here. A
// slot already filled wins and the new body is dropped, which makes a second call harmless.
void fill(jobs::JobServices& services, jobs::KindId kind, jobs::JobBody body) {
    jobs::JobBody& slot = services.bodies[static_cast<std::size_t>(kind)];
    if (!slot) slot = std::move(body);
}

// Workspace and tools are dereferenced here, so both must be set by the time a check runs, though
// not when the check is registered. `net` may be null and is only borrowed for the call.
jobs::UpdateCheck check_with_git(const records::Project& project, const jobs::JobServices& services,
                                 net::NetServices* net) {
    return install::check_project_update(project, install::UpdateCheckTools{*services.workspace, *services.tools,
                                                                            services.allow_file_remotes,
                                                                            update_check_git_limit, net});
}

}  // namespace

void add_launcher_jobs(jobs::JobServices& services, std::shared_ptr<net::NetServices> net) {
    fill(services, jobs::KindId::Install, install::install_job);
    fill(services, jobs::KindId::Restore, install::restore_job);
    fill(services, jobs::KindId::Play, play::play_body);
    fill(services, jobs::KindId::DevRun, play::console_run_body);
    fill(services, jobs::KindId::WarmUp, play::warm_up_body);
    fill(services, jobs::KindId::FixAndVerify, play::fix_and_verify_job_body);
    fill(services, jobs::KindId::ClearShaderCache, diagnose::clear_shader_cache_body);
    fill(services, jobs::KindId::OwnLauncher, play::own_launcher_job);
    fill(services, jobs::KindId::Harness, harness::harness_body);
    // The play facts are worked out from the job's context on each call, not once at registration.
    if (!services.check_new_build)
        services.check_new_build = [](jobs::JobContext& context, const std::filesystem::path& program) {
            diagnose::check_new_build(context, program, play::fix_play_facts(context));
        };
    // The install job's releases and links share the window's code-host
    // client (its rate-limit horizon and answer cache).
    if (!services.net) services.net = net;
    // The lambda's copy of `net` keeps the network set alive for as long as the check is
    // registered. It uses that set even when `services.net` was filled beforehand. The services
    // arrive as an argument, so no reference to this function's parameter is kept.
    if (!services.follow_ups.check_project_update)
        services.follow_ups.check_project_update = [net](const records::Project& project, const jobs::JobServices& with) {
            return check_with_git(project, with, net.get());
        };
}

state::StartServices launcher_start_services(std::shared_ptr<net::NetServices> net) {
    state::StartServices services;
    auto feed = std::make_shared<net::portal::PortalFeed>();
    // Must come before `net` is moved into add_launcher_jobs below; without a network set the feed
    // keeps its default hosts.
    if (net) feed->hosts = net->hosts;
    services.portal_feed = std::move(feed);
    services.start_self_update = selfupdate::start_self_update;
    services.clear_dead_work = [](const workspace::Workspace& workspace) {
        saves::clear_dead_save_work(workspace.data_dir(), workspace.saves_dir_override());
    };
    add_launcher_jobs(services.jobs, std::move(net));
    services.jobs.probe_memory = settings::settings_dir() / "toolchain-probe.txt";
    // add_launcher_jobs does not create `tools`, so a new StartServices must already hold one. The
    // two probe memories are separate files in the settings folder.
    services.jobs.tools->set_probe_memory(settings::settings_dir() / "tool-probe.txt");
    // One hook for the launcher's life; the state installs the saved keys
    // into it at start-up and again after every change, and the play job
    // tells it which game runs.
    auto hook = play::controller::ControllerKeyHook::make(play::controller::system_key_hook());
    // The hook is captured by value here and in both game callbacks, because they run after this
    // function's local is gone.
    services.controller.install_bindings = [hook](bool on, const play::controller::KeyBindings& bindings) {
        hook->install(on, bindings);
    };
    services.controller.keys_available = play::controller::controller_keys_available();
    services.jobs.game_watch.started = [hook](std::shared_ptr<const platform::HeldProcess> game,
                                              const std::filesystem::path& program) {
        hook->game_started(std::move(game), program.string());
    };
    services.jobs.game_watch.ended = [hook](const std::shared_ptr<const platform::HeldProcess>& game) {
        hook->game_ended(game);
    };
    services.start_tool_discovery = [](const std::shared_ptr<records::ToolState>& tools,
                                       const jobs::SharedJob& main_job, const jobs::ChangeSignal& signal) {
        // Without a thread the tools stay not looked for, which the page shows.
        (void)install::start_tool_discovery(tools, main_job, signal);
    };
    return services;
}

}  // namespace kelvoranth::app
