/*
 * Builds the plan a job runs with, starts the job on its own thread, and answers which job belongs
 * to a project. An install gets a record of its own in `active_builds`; the other kinds share the
 * main record and wait until the builds have ended. A start picks the record, resets it and marks
 * it running, fills a context from the state, then hands that context to a detached thread. The
 * functions touch plain state fields, so the caller holds the state lock; each job record has its
 * own lock as well.
 */
#include "launcher/state/job_start.h"

#include <algorithm>
#include <fstream>
#include <array>

#include "records/rust_install.h"
#include "launcher/jobs/job_run.h"
#include "launcher/jobs/launch_args.h"
#include "launcher/links/installed_program.h"
#include "launcher/other_system/program_runner.h"
#include "launcher/links/links.h"
#include "launcher/state/launch_texts.h"
#include "launcher/workspace/slug.h"
#include "launcher/workspace/workspace.h"
#include "platform/system.h"
#include "platform/threads.h"
#include "records/utf8.h"

namespace kelvoranth::state {
namespace {

using jobs::KindId;

// Limits only the lines carried over from a log still in memory; the text read from the file is
// taken whole.
constexpr std::size_t previous_lines_kept = 800;

// Gives an empty list when the file cannot be opened or a read breaks off, so a missing earlier
// run is no error.
std::vector<std::string> read_last_run(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return {};
    std::string bytes;
    std::array<char, 4096> chunk{};
    // The last, partly filled read reports failure but still has bytes, hence the `gcount` test. A
    // file of 5000 bytes comes as 4096, then 904, then 0, which ends the loop.
    while (in.read(chunk.data(), chunk.size()) || in.gcount() > 0)
        bytes.append(chunk.data(), static_cast<std::size_t>(in.gcount()));
    if (in.bad()) return {};
    std::vector<std::string> lines;
    std::string_view rest(bytes);
    // Splits at line feeds and drops one carriage return before each: "a\r\n\r\nb\n" gives "a", ""
    // and "b". Blank lines stay, but a final line feed adds no empty line.
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        if (line.ends_with('\r')) line.remove_suffix(1);
        lines.push_back(records::repair_utf8(line));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    return lines;
}

// The pointer leads into the settings' own map, so it holds only while that entry stays there.
// Null means the project has no launch settings of its own.
const records::ProjectLaunch* launch_entry(const settings::Saved& settings, std::string_view repo) {
    const auto found = settings.project_launch.find(links::repo_key(repo));
    return found == settings.project_launch.end() ? nullptr : &found->second;
}

// A record reset and marked running stays so until its thread ends it; with
// no thread, it is ended here so the slot is not busy for ever.
void end_unstarted(Guarded<jobs::Job>& job, const jobs::ChangeSignal& changed, const std::string& why) {
    if (auto held = job.lock()) {
        (*held)->stage = "The job could not start.";
        (*held)->log.push_back("ERROR: " + why);
        (*held)->failed = true;
        (*held)->running = false;
    }
    // Raised even when the record could not be locked, after the hold on it has ended.
    changed.raise();
}

}  // namespace

// A project's own graphics replace the general ones as a whole. Nothing is merged field by field,
// so a later change to the general settings does not reach such a project.
records::GraphicsSettings project_launch_for(const settings::Saved& settings, std::string_view repo) {
    if (const records::ProjectLaunch* entry = launch_entry(settings, repo); entry != nullptr && entry->graphics)
        return *entry->graphics;
    return records::GraphicsSettings{settings.series_s,   settings.render_scale, settings.fix_8gb,
                                     settings.bright_shadows, settings.fullscreen, settings.output,
                                     settings.memory};
}

// The selected name alone is not enough: the preset must have a repository script, list this
// project's key and hold exactly the project's switches. One edited character in the switches
// makes this false, although the name is still selected.
bool preset_in_effect(const settings::Saved& settings, std::string_view repo) {
    const records::ProjectLaunch* entry = launch_entry(settings, repo);
    if (entry == nullptr || !entry->selected_preset || !entry->switches) return false;
    const std::string key = links::repo_key(repo);
    return std::ranges::any_of(settings.launch_presets, [&](const records::LaunchPreset& preset) {
        return preset.name == *entry->selected_preset && preset.repo_script &&
               std::ranges::find(preset.projects, key) != preset.projects.end() && preset.switches &&
               *preset.switches == *entry->switches;
    });
}

// Looks only at the name and the script, not at the switches, so a label can show while
// `preset_in_effect` is false. No selection gives no label; a selected name without a matching
// script preset gives "custom".
std::optional<std::string> preset_label(const settings::Saved& settings, std::string_view repo) {
    const records::ProjectLaunch* entry = launch_entry(settings, repo);
    if (entry == nullptr || !entry->selected_preset) return std::nullopt;
    const bool known = std::ranges::any_of(settings.launch_presets, [&](const records::LaunchPreset& preset) {
        return preset.name == *entry->selected_preset && preset.repo_script.has_value();
    });
    return known ? *entry->selected_preset : std::string("custom");
}

jobs::JobSettings job_settings_for(const LauncherState& state, const records::Project& project) {
    const settings::Saved& s = state.settings;
    const records::ProjectLaunch* entry = launch_entry(s, project.repo);
    jobs::JobSettings out;
    out.pc_summary = jobs::pc_summary(state.pc);
    out.game_dir = s.game_dir;
    LaunchTexts texts = project_env_text(s, project.repo);
    out.env_text = std::move(texts.switch_lines);
    out.args = std::move(texts.args);
    // `args` already holds the project's arguments or, failing those, the general ones.
    // `project_args` is filled only from the project's own, so the two can be told apart.
    if (entry != nullptr && entry->args) out.project_args = jobs::split_launch_args(*entry->args);
    out.fsr_dll = s.fsr_dll;
    out.gpu_vendor = jobs::gpu_vendor(state.pc);
    out.graphics = project_launch_for(s, project.repo);
    // Taken from the effective graphics, as are `series_s`, `fullscreen` and `output` below;
    // reading them from `s` would ignore the project's own choice.
    out.render_scale = out.graphics.render_scale;
    out.save_protection = s.save_protection;
    out.series_s = out.graphics.series_s;
    out.switches_and_options = entry != nullptr && entry->switches && entry->script_options;
    out.brackwing_script = entry != nullptr && entry->confirmed_repo_script == "play-brackwing";
    out.preset_in_effect = preset_in_effect(s, project.repo);
    out.keep_game_settings = entry != nullptr && entry->keep_game_settings;
    out.fullscreen = out.graphics.fullscreen;
    out.warm_before_play = s.warm_before_play;
    out.warm_pipelines = s.warm_pipelines;
    // The three developer flags keep their saved values but count only while `developer()` holds.
    out.keep_log_history = s.keep_log_history && s.developer();
    out.verbose_builds = s.verbose_builds && s.developer();
    out.diagnostics_builds = s.diagnostics_builds && s.developer();
    out.standalone = links::project_standalone(project, *state.workspace);
    out.output = out.graphics.output;
    out.runs_on_windows = platform::is_windows_system;
    out.mac_runner = s.mac_runner;
    return out;
}

// Success does not mean that a job began: when another job is in the way, this returns without an
// error and leaves the running one alone. Errors are kept for a record that cannot be locked and a
// thread that cannot start.
std::expected<void, InternalError> start_job(LauncherState& state, const jobs::ChangeSignal& changed,
                                             records::Project project, jobs::JobKind kind) {
    {
        // A running main job holds back every kind, installs too. The block ends this hold before
        // the same record may be locked again below.
        auto main = state.main_job->lock();
        if (!main) return std::unexpected(main.error());
        if ((*main)->running) return {};
    }
    // The runner record follows the settings' choice before any job may
    // start a Windows program; what is missing shows in the settings view.
    if (state.runner_slot) (void)other_system::runner_command(*state.runner_slot, state.settings.mac_runner);
    const std::uint64_t generation = ++state.job_generation;
    const std::string key = workspace::job_key(project.repo);

    jobs::SharedJob chosen;
    if (kind.id == KindId::Install) {
        // A second install of a project whose build still runs does nothing; a finished build is
        // replaced. Builds of other projects are not checked, so several can run side by side.
        if (const jobs::SharedJob existing = jobs::find_active_build(state.active_builds, project.repo)) {
            auto held = existing->lock();
            if (!held) return std::unexpected(held.error());
            if ((*held)->running) return {};
        }
        chosen = jobs::make_job();
        // Marked running before it enters the map, so no reader finds the new build there as idle.
        if (auto held = chosen->lock()) {
            (*held)->repo = project.repo;
            (*held)->generation = generation;
            (*held)->running = true;
        }
        state.active_builds[key] = chosen;
    } else {
        if (jobs::count_running_builds(state.active_builds) != 0) return {};
        // `project_job` looks among the builds first, so a finished build left here would hide the
        // main record this job is about to use.
        if (const auto found = state.active_builds.find(key); found != state.active_builds.end())
            state.active_builds.erase(found);
        chosen = state.main_job;
    }

    // A repository text that is no plain folder name never becomes a path.
    const bool safe_key = workspace::is_safe_repo_key(project.repo);
    const workspace::Workspace& ws = *state.workspace;
    const bool update = kind.id == KindId::Install && safe_key && records::project_installed(ws.target_dir(project.repo));
    // With save protection off, an update or a restore does not read the earlier run from the
    // file. Lines still in the record's log are carried over all the same.
    const bool skip_previous = !state.settings.save_protection && (update || kind.id == KindId::Restore);

    {
        auto held = chosen->lock();
        if (!held) return std::unexpected(held.error());
        jobs::Job& job = **held;
        std::vector<std::string> previous;
        // A new install record has an empty log, so its earlier output can come only from the
        // file. The main record's log counts only if it belongs to this project.
        if (!job.log.empty() && job.repo == project.repo) {
            // With 1000 lines, `from` is 200 and the last 800 are kept; with 500 it is 0. The test
            // keeps the unsigned subtraction from wrapping round.
            const std::size_t from = job.log.size() > previous_lines_kept ? job.log.size() - previous_lines_kept : 0;
            previous.assign(job.log.begin() + static_cast<std::ptrdiff_t>(from), job.log.end());
        } else if (!skip_previous && safe_key) {
            previous = read_last_run(ws.project_data_dir(project.repo) / "last-run.txt");
        }
        // A whole new record clears what the last job left, such as its log and failure mark. The
        // earlier lines were copied out above, before this replaces them.
        jobs::Job fresh;
        fresh.stage = "Starting";
        fresh.previous_output = std::move(previous);
        fresh.repo = project.repo;
        if (kind.id == KindId::Play) fresh.play_stats = state.settings.play_stats;
        fresh.generation = generation;
        fresh.running = true;
        fresh.console_run = kind.id == KindId::DevRun || kind.id == KindId::Harness;
        job = std::move(fresh);
    }

    // The thread's closure holds only this context, not the state, so whatever the job needs has
    // to be put in here.
    jobs::JobContext context;
    context.settings = job_settings_for(state, project);
    context.pc = jobs::probed_pc_profile(state.pc);
    context.private_values = redaction_extra_values(state);
    // For "/games/demo/run" this adds "/games/demo"; a bare "run" has no parent folder and adds
    // nothing.
    if (project.local_exe) {
        const std::filesystem::path folder = std::filesystem::path(*project.local_exe).parent_path();
        if (!folder.empty()) context.private_values.push_back(folder.native());
    }
    context.preset_label = preset_label(state.settings, project.repo);
    // Moved only now, since the steps above still read `project`.
    context.project = std::move(project);
    context.kind = std::move(kind);
    context.job = chosen;
    context.changed = changed;
    context.update_checks = state.update_checks;
    context.installed_cache = state.installed_cache;
    context.update = update;
    context.services = state.job_services;

    // `mutable` lets the body move the context out of the closure; otherwise it would be const and
    // be copied.
    auto started = platform::start_detached([context = std::move(context)]() mutable {
        jobs::run_job(std::move(context));
    });
    if (!started) {
        end_unstarted(*chosen, changed, started.error());
        return std::unexpected(InternalError{"internal error: " + started.error()});
    }
    return {};
}

// True means the caller now owns the main record and must clear `running` when done, since nothing
// here does. False means a build or the main job is busy. The test and the claim share one hold,
// so no other claim fits between them.
std::expected<bool, std::string> claim_main_job(LauncherState& state, std::string_view stage) {
    if (jobs::count_running_builds(state.active_builds) != 0) return false;
    auto held = state.main_job->lock();
    if (!held) return std::unexpected(held.error().message);
    if ((*held)->running) return false;
    **held = jobs::Job{};
    (*held)->stage = std::string(stage);
    (*held)->running = true;
    return true;
}

std::expected<JobStatus, InternalError> job_status(const LauncherState& state) {
    auto main = state.main_job->lock();
    if (!main) return std::unexpected(main.error());
    JobStatus status{(*main)->running, (*main)->stage};
    // The stage still comes from the main record, so it may be an old text while only a build is
    // busy.
    if (!status.busy) status.busy = jobs::count_running_builds(state.active_builds) != 0;
    return status;
}

// A build of the project comes before the main record, which is matched by the exact repository
// text and may belong to a finished job. Null also covers a main record that cannot be locked.
jobs::SharedJob project_job(const LauncherState& state, std::string_view repo) {
    if (jobs::SharedJob build = jobs::find_active_build(state.active_builds, repo)) return build;
    auto main = state.main_job->lock();
    if (main && (*main)->repo == repo) return state.main_job;
    return nullptr;
}

std::optional<ProjectJobStatus> project_job_status(const LauncherState& state, std::string_view repo) {
    const jobs::SharedJob job = project_job(state, repo);
    if (!job) return std::nullopt;
    auto held = job->lock();
    if (!held) return std::nullopt;
    return ProjectJobStatus{(*held)->stage, (*held)->running, (*held)->failed};
}

}  // namespace kelvoranth::state
