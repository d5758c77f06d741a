/*
 * Answers what runs in the job slots, claims the main job, and gathers the settings a job starts
 * with. A project's launch entry is looked up by its repository key and takes precedence over the
 * global settings where it has a choice. Job questions look at both the main job and the active
 * builds, since either can be working on a project.
 */
#include "launcher/state/job_slots.h"

#include <algorithm>

#include "launcher/jobs/job_clock.h"
#include "launcher/jobs/launch_args.h"
#include "launcher/links/installed_program.h"
#include "launcher/links/links.h"
#include "launcher/state/launch_texts.h"
#include "launcher/workspace/workspace.h"

namespace kelvoranth::state {
namespace {

// The pointer leads into the settings' own map, so it must not be kept past a change to that map;
// null means the project has no entry.
const records::ProjectLaunch* launch_entry(const settings::Saved& settings, std::string_view repo) {
    const auto found = settings.project_launch.find(links::repo_key(repo));
    return found == settings.project_launch.end() ? nullptr : &found->second;
}

}  // namespace

// The project's graphics are taken whole, never merged field by field: once they are set, a later
// change to the global render scale does not reach this project.
records::GraphicsSettings project_launch_for(const settings::Saved& settings, std::string_view repo) {
    if (const records::ProjectLaunch* entry = launch_entry(settings, repo); entry != nullptr && entry->graphics)
        return *entry->graphics;
    return records::GraphicsSettings{settings.series_s,       settings.render_scale, settings.fix_8gb,
                                     settings.bright_shadows, settings.fullscreen,   settings.output,
                                     settings.memory};
}

// True only while the entry's switches still equal those of the chosen preset. If a project picks
// "Fast" and one of its switches is then changed, the name still matches but the comparison fails,
// and the result is false.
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

// Looser than preset_in_effect: the switches and the preset's projects are not compared, so an
// edited choice keeps its name. A chosen "Fast" that is no longer among the presets gives
// "custom"; no choice gives none.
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
    if (entry != nullptr && entry->args) out.project_args = jobs::split_launch_args(*entry->args);
    out.fsr_dll = s.fsr_dll;
    out.gpu_vendor = jobs::gpu_vendor(state.pc);
    out.graphics = project_launch_for(s, project.repo);
    // This and the other single graphics values are read from out.graphics, so they agree with the
    // project's own choices; it must be filled first.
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
    // The saved flag counts only in developer mode, so one left on has no effect once that mode is
    // off.
    out.keep_log_history = s.keep_log_history && s.developer();
    out.verbose_builds = s.verbose_builds && s.developer();
    out.diagnostics_builds = s.diagnostics_builds && s.developer();
    out.standalone = links::project_standalone(project, *state.workspace);
    out.output = out.graphics.output;
    out.runs_on_windows = platform::is_windows_system;
    out.mac_runner = s.mac_runner;
    return out;
}

std::expected<bool, std::string> claim_main_job(LauncherState& state, std::string_view stage) {
    if (jobs::count_running_builds(state.active_builds) != 0) return false;
    auto held = state.main_job->lock();
    if (!held) return std::unexpected(held.error().message);
    // The check and the claim share one hold of the lock, so two callers cannot both find the job
    // idle and take it.
    if ((*held)->running) return false;
    **held = jobs::Job{};
    (*held)->stage = std::string(stage);
    (*held)->started_ms = jobs::job_clock_now_ms();
    (*held)->running = true;
    return true;
}

std::expected<JobStatus, InternalError> job_status(const LauncherState& state) {
    auto main = state.main_job->lock();
    if (!main) return std::unexpected(main.error());
    JobStatus status{(*main)->running, (*main)->stage};
    // Builds are counted only when the main job is idle, and the stage remains the main job's: an
    // idle record with stage "Done" beside one running build gives busy with "Done".
    if (!status.busy) status.busy = jobs::count_running_builds(state.active_builds) != 0;
    return status;
}

jobs::SharedJob project_job(const LauncherState& state, std::string_view repo) {
    if (jobs::SharedJob build = jobs::find_active_build(state.active_builds, repo)) return build;
    auto main = state.main_job->lock();
    // Whether the job still runs is not asked, so a finished main job is still found and its
    // outcome can be shown.
    if (main && (*main)->repo == repo) return state.main_job;
    return nullptr;
}

std::optional<ProjectJobStatus> project_job_status(const LauncherState& state, std::string_view repo) {
    const jobs::SharedJob job = project_job(state, repo);
    if (!job) return std::nullopt;
    // project_job has released its own lock by the time it returns, so the same record can be
    // locked again here.
    auto held = job->lock();
    if (!held) return std::nullopt;
    return ProjectJobStatus{(*held)->stage, (*held)->running, (*held)->failed};
}

}  // namespace kelvoranth::state
