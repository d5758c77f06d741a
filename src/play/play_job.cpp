// The play job's start, its choice of road and the program road: a built
// program that is not the runtime, started with the project's own arguments
// or with the game folder when its run command offers that.
#include "play/play_job.h"

#include <system_error>

#include "install/program_lookup.h"
#include "install/tools.h"
#include "launcher/jobs/job_steps.h"
#include "launcher/jobs/services.h"
#include "launcher/links/links.h"
#include "launcher/other_system/program_runner.h"
#include "launcher/project_files/cargo_folders.h"
#include "launcher/workspace/slug.h"
#include "launcher/workspace/workspace.h"
#include "platform/file_tests.h"
#include "platform/program_kind.h"
#include "play/fix_facts.h"
#include "play/pad_bridge_deploy.h"
#include "play/play_run.h"
#include "play/problem_finder.h"
#include "play/running_game.h"
#include "play/session_end.h"
#include "play/warm_up.h"
#include "records/known_problems.h"
#include "records/rust_install.h"

namespace kelvoranth::play {
namespace {

// The runtime's own build, or one that says it is the runtime.
bool runtime_mark(const PlayRun& run, const StartAnswer& start) {
    // An archive program that is not Quastel's own is judged by its run command alone; the install
    // record is not read for it.
    if (run.project.archive_exe && !workspace::is_quastel_program(run.project.archive_exe->path()))
        return start.archive_run;
    const std::optional<records::RustInstall> record =
        records::read_rust_install(run.workspace.target_dir(run.project.repo));
    // Without an install record the build counts as the runtime, so play_job sends it to
    // play_runtime.
    if (!record) return true;
    return record->quastel || start.archive_run;
}

// The program gets the game folder, the launcher's folders and cargo's
// PATH, as its run command asks.
void add_game_dir_run(const PlayRun& run, const StartAnswer& start, platform::Command& command) {
    // Expects the project's own arguments to be in the command already, since everything here is
    // appended: "-v" becomes "-v run --game-dir <folder>". A missing clone or manifest only means
    // that --repo is left out.
    const fs::path clone = run.workspace.repo_dir(run.project.repo);
    std::optional<fs::path> manifest_folder;
    if (platform::is_folder(clone)) {
        if (auto found = project_files::find_cargo_manifest(clone)) manifest_folder = *found;
    }
    command.args.insert(command.args.end(), {"run", "--game-dir", run.plan.game_dir});
    if (start.console && run.plan.graphics.series_s) command.args.insert(command.args.end(), {"--console", "series-s"});
    if (start.takes_repo && manifest_folder)
        command.args.insert(command.args.end(), {"--repo", manifest_folder->string()});

    const records::ToolState& tools = *run.context.services->tools;
    const std::optional<records::FoundTools> found = tools.cached_tools();
    // This cargo command is never started; it is built only for the environment changes it
    // carries, which the loop copies onto the game's command.
    const platform::Command cargo =
        install::set_tool_path_env(tools, found ? found->cargo_program : std::nullopt, "cargo");
    // A change without a value means the variable is to be unset, so it has to be carried over as
    // a removal and not skipped.
    for (const platform::EnvChange& change : cargo.env()) {
        if (change.value)
            command.set_env(change.name, *change.value);
        else
            command.remove_env(change.name);
    }
    // A saves folder set by override wins over the project's data folder. Failing to create it
    // does not stop the start: the variable is set either way.
    const fs::path data = run.workspace.saves_dir_override().value_or(run.workspace.project_data_dir(run.project.repo));
    std::error_code ignored;
    fs::create_directories(data, ignored);
    command.set_env("QUASTEL_DATA_DIR", data.string());
    command.set_env("QUASTEL_CACHE_DIR",
                    run.workspace.choose_shader_cache_dir(run.project.repo, run.plan.game_dir).string());
    run.log("This build starts the game with run --game-dir: giving it the game folder.");
}

}  // namespace

// Needs context.services with its workspace and help set, as both are dereferenced here.
// running_record is built from the members workspace and project, so the class must declare those
// two before it.
PlayRun::PlayRun(jobs::JobContext& job_context, const jobs::SaveChoice& save_choice)
    : context(job_context),
      save(save_choice),
      project(job_context.project),
      plan(job_context.settings),
      workspace(*job_context.services->workspace),
      help(*job_context.services->help),
      target(runner::run_target(job_context)),
      running_record(std::make_shared<RunningGameWatch>(workspace.project_data_dir(project.repo))) {}

// A line that cannot be logged is dropped; it never ends the run.
void PlayRun::log(std::string_view line) const { (void)jobs::append_job_line(job(), line); }

// Turns a failed step change into the job's error text, so callers can return it as their own
// outcome.
jobs::Outcome PlayRun::step(std::string_view text) const {
    if (auto stepped = jobs::set_job_step(job(), context.changed, text); !stepped)
        return std::unexpected(std::move(stepped.error().message));
    return {};
}

jobs::Outcome PlayRun::check_known_problems() const {
    if (auto stepped = step("Checking known problems"); !stepped) return stepped;
    return diagnose::fix_and_verify_job(context, fix_play_facts(context), false);
}

// Pairs with mark_game_ended: call it right before the game is started, once nothing can return
// early any more. Removing last-run.txt keeps an earlier run's file from being taken for this
// one's; a missing file is no error.
void PlayRun::mark_game_starting() const {
    if (auto held = job().lock()) {
        (*held)->stoppable = true;
        (*held)->previous_output.clear();
    }
    std::error_code ignored;
    fs::remove(workspace.project_data_dir(project.repo) / "last-run.txt", ignored);
}

bool PlayRun::pads_switch_on() const { return context.services != nullptr && context.services->ps_pads->load(); }

// Clears the running state and reads the stop request under one hold of the lock, so both belong
// to the same moment. Returns whether a stop was requested, and false when the lock cannot be had.
bool PlayRun::mark_game_ended() const {
    std::shared_ptr<const platform::HeldProcess> game;
    bool stop = false;
    if (auto held = job().lock()) {
        (*held)->stoppable = false;
        (*held)->pid.reset();
        // The job lets go of the process here while `game` keeps it for the listener below. It is
        // null when no child was recorded, and then the listener is not called.
        game = std::exchange((*held)->child, nullptr);
        stop = (*held)->stop_requested;
    }
    // The game is gone, but its session is still being written: without a new
    // step the page would go on offering Stop and showing it as playing.
    (void)step("Saving the play session");
    running_record->ended();
    // Told after the job's lock is released: the listener takes locks of its own.
    if (game && context.services != nullptr && context.services->game_watch.ended)
        context.services->game_watch.ended(game);
    return stop;
}

// Judges the kind by command.program, so that must be set before the call. The job is marked as
// running through the runner only once the runner's command has been built.
std::expected<platform::Command, std::string> for_this_system(const PlayRun& run, platform::Command command) {
    if (platform::program_file_kind(command.program) != platform::ProgramKind::Windows) return command;
    auto through = other_system::command_for_windows_program(command, run.plan.mac_runner);
    if (!through) return through;
    // Its memory would be the runner's, not the game's.
    if (auto held = run.job().lock()) (*held)->through_runner = true;
    return through;
}


// The program road: find the program, build its command, check known problems, place the bridge,
// then run it. Each failure before mark_game_starting returns with the job not yet marked
// stoppable.
jobs::Outcome play_program(const PlayRun& run, const StartAnswer& start) {
    const fs::path build = run.workspace.target_dir(run.project.repo);
    const std::optional<fs::path> chosen =
        run.project.local_exe ? std::optional<fs::path>(*run.project.local_exe) : std::nullopt;
    auto recorded = records::rust_program_path(chosen, build);
    if (!recorded) return std::unexpected(std::move(recorded.error()));
    auto program = check_program_exists(*recorded);
    if (!program) return std::unexpected(std::move(program.error()));
    const install::ProgramInFolder found = install::find_program_in_folder(*program);

    platform::Command command;
    command.program = found.program;
    command.working_dir = found.working_folder;
    // Assigned before add_game_dir_run, which appends; the other way round this would wipe out the
    // run arguments.
    command.args = run.plan.project_args;
    if (start.kind == StartKind::game_dir) add_game_dir_run(run, start, command);

    if (auto checked = run.check_known_problems(); !checked) return checked;
    // Given the game program's own path, and before for_this_system, whose command may name the
    // runner instead.
    deploy_pad_bridge(run.job(), run.pads_switch_on(), run.workspace.data_dir(), found.program);
    if (auto stepped = run.step("Playing"); !stepped) return stepped;
    auto ready = for_this_system(run, std::move(command));
    if (!ready) return std::unexpected(std::move(ready.error()));
    // No return lies between this and mark_game_ended, so a failed run clears the running state as
    // well.
    run.mark_game_starting();
    jobs::Outcome result = runner::run_logged_console(run.target, *ready, program_start_hook(run));
    (void)run.mark_game_ended();
    return result;
}

// Settles any earlier game first, then stores a fresh telemetry scan in the job, and only then
// chooses the road, so the scan is in place before either road starts a program.
jobs::Outcome play_job(jobs::JobContext& context, const jobs::SaveChoice& save) {
    const PlayRun run(context, save);
    // A game an earlier launcher started may still run: no second copy.
    std::optional<play_stats::PlayStatsStore> stats;
    // Stays empty when the job's lock cannot be had; the earlier game is settled all the same.
    if (auto held = context.job->lock()) stats = (*held)->play_stats;
    auto settled = settle_running_game(run.workspace.project_data_dir(context.project.repo), stats,
                                       links::repo_key(context.project.repo));
    if (!settled) return std::unexpected(std::move(settled.error()));
    // Settling may succeed with nothing to say; a line is logged only when it returned one.
    if (*settled) run.log(**settled);
    // A manifest that does not load leaves the run without known problems.
    std::optional<telemetry::KnownProblems> manifest;
    if (auto loaded = known_problems::load_known_problems()) manifest = std::move(loaded->entries);
    telemetry::TelemetryScan scan =
        telemetry::fresh_scan(workspace::slug(context.project.repo), context.settings.env_text,
                              context.settings.gpu_vendor, std::move(manifest), diagnosis_problem_finder());
    if (auto held = context.job->lock()) (*held)->run_telemetry = std::move(scan);

    const StartAnswer start =
        game_start_command(context.project, context.settings.project_args.size(), run.workspace, run.help);
    if (start.kind == StartKind::execute)
        run.log("This build has Quastel's run command: starting it with run and the game.");
    // The execute kind goes to the runtime without runtime_mark being asked, so play_program never
    // sees it. A game_dir start reaches play_program only when runtime_mark says no.
    if (start.kind == StartKind::execute || runtime_mark(run, start)) return play_runtime(run, start);
    return play_program(run, start);
}

// The session is finished whatever play_job returned, an error before the game started included;
// the outcome is held back until then and passed on unchanged.
jobs::Outcome play_body(jobs::JobContext& context) {
    jobs::Outcome outcome = play_job(context, context.kind.save);
    SessionEndRequest request;
    request.project_key = links::repo_key(context.project.repo);
    request.build_folder = context.services->workspace->target_dir(context.project.repo);
    request.mac_runner = false;  // no runner with MetalFX on this system
    request.memory_mode = context.settings.graphics.memory;
    request.pc = context.pc;
    request.preset = context.preset_label;
    finish_play_session(context.job, request);
    return outcome;
}

// Plays with a default save choice and, unlike play_body, does not call finish_play_session.
jobs::Outcome console_run_body(jobs::JobContext& context) { return play_job(context, jobs::SaveChoice{}); }

// Builds no PlayRun: no earlier game is settled and no telemetry scan is stored here.
jobs::Outcome warm_up_body(jobs::JobContext& context) {
    return warm_up_job(runner::run_target(context), context.project, context.settings, *context.services->help);
}

}  // namespace kelvoranth::play
