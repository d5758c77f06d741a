// The play job's start hook: everything a game's start does, in order, on
// the runner's thread.
#include "play/launch_start.h"

#include <utility>

#include "launcher/activity/build_activity.h"
#include "launcher/jobs/job_steps.h"
#include "launcher/jobs/services.h"
#include "launcher/links/links.h"
#include "launcher/workspace/workspace.h"
#include "play/play_run.h"
#include "play/running_game.h"
#include "play/session_start.h"
#include "play/window_fitting.h"

namespace kelvoranth::play {
namespace {

void note_game_started(RunningGameWatch& record, const runner::StartedProgram& started) {
    record.started(static_cast<pid_t>(started.pid));
}

}  // namespace

void record_launch(Guarded<jobs::Job>& job, const std::filesystem::path& build_folder) {
    if (auto recorded = activity::record_build_run(build_folder); !recorded)
        (void)jobs::append_job_line(job, "Could not record the launch: " + recorded.error());
}

void record_launch_in_build(Guarded<jobs::Job>& job, const records::Project& project,
                            const std::filesystem::path& build_folder) {
    if (!project.local_exe) record_launch(job, build_folder);
}

// The play session first (the first start takes the job's fresh
// telemetry into it), then the launch record, the window fitting and the
// splash, which may each take a while to show and must not delay the
// session's clock.
runner::OnStarted game_start_hook(const PlayRun& run, const fs::path& program) {
    jobs::LaunchSplashStart splash_start{run.context.job, run.plan.fullscreen, fs::path(run.plan.game_dir), 0};
    const std::shared_ptr<const jobs::JobServices>& services = run.context.services;
    return [job = run.context.job, key = links::repo_key(run.project.repo), project = run.project,
            build_folder = run.workspace.target_dir(run.project.repo), running_record = run.running_record,
            splash = services != nullptr ? services->launch_splash : jobs::LaunchSplash{},
            game_started = services != nullptr ? services->game_watch.started : jobs::GameWatch{}.started, program,
            splash_start = std::move(splash_start)](const runner::StartedProgram& started) {
        if (game_started && started.process) game_started(started.process, program);
        std::optional<telemetry::TelemetryScan> telemetry;
        if (auto held = job->lock()) telemetry = std::exchange((*held)->run_telemetry, std::nullopt);
        open_play_session(job, key, started, std::move(telemetry));
        note_game_started(*running_record, started);
        record_launch_in_build(*job, project, build_folder);
        if (splash_start.fullscreen) start_window_fitting(started.pid);
        if (splash) {
            jobs::LaunchSplashStart now = splash_start;
            now.pid = started.pid;
            splash(now);
        }
    };
}

// A plain program is no game: it has no game window to fit and no splash
// picture, but it ran the build all the same, wherever its program lives.
runner::OnStarted program_start_hook(const PlayRun& run) {
    return [job = run.context.job, key = links::repo_key(run.project.repo),
            build_folder = run.workspace.target_dir(run.project.repo),
            running_record = run.running_record](const runner::StartedProgram& started) {
        std::optional<telemetry::TelemetryScan> telemetry;
        if (auto held = job->lock()) telemetry = std::exchange((*held)->run_telemetry, std::nullopt);
        open_play_session(job, key, started, std::move(telemetry));
        note_game_started(*running_record, started);
        record_launch(*job, build_folder);
    };
}

}  // namespace kelvoranth::play
