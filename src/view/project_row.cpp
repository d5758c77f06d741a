/*
 * Builds one project's row for the view by joining the project record with saved settings, build
 * folders on disk, update checks and running builds. Inputs shared by many rows are gathered once
 * in RowInputs, and each row is then filled from them. The project's own texts go in last, because
 * the earlier steps read the project and one overload moves those texts out of it. Building a row
 * can also start an update check, so it changes the launcher state. Facts that cannot be read
 * leave their field unset instead of failing the row.
 */
#include "view/project_row.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <limits>
#include <system_error>

#include "brand/brand.h"
#include "i18n/i18n.h"
#include "launcher/activity/build_activity.h"
#include "launcher/jobs/job_queries.h"
#include "launcher/jobs/job_view.h"
#include "launcher/kept_build/kept_build.h"
#include "launcher/links/links.h"
#include "launcher/presets/launch_script.h"
#include "launcher/state/job_slots.h"
#include "launcher/workspace/slug.h"
#include "launcher/workspace/workspace.h"
#include "platform/clock.h"
#include "platform/program_kind.h"
#include "records/known_problem_matching.h"
#include "records/known_problems.h"
#include "records/rust_install.h"
#include "telemetry/fps_stats.h"
#include "telemetry/store_records.h"
#include "view/background/background_tasks.h"
#include "view/status/installed_cache.h"
#include "view/status/project_queries.h"
#include "view/status/project_status.h"
#include "view/view.h"

namespace kelvoranth::view {
namespace {

namespace fs = std::filesystem;

std::string_view binary_word(platform::ProgramKind kind) {
    switch (kind) {
        case platform::ProgramKind::Windows: return "windows";
        // This system's own programs (ELF) count as native, as Mach-O does on a Mac.
        case platform::ProgramKind::MachO:
        case platform::ProgramKind::Elf: return "native";
        case platform::ProgramKind::Script: return "script";
        case platform::ProgramKind::Other: break;
    }
    // Reached for Other and for a value outside the listed kinds.
    return "unknown";
}

// The web link of step "web_url": the listing's mirror, a link cut before its
// first "#" (kept whole when that is its last character), or the code host's page.
std::string web_link(const records::Project& project) {
    if (project.listing.mirror) return *project.listing.mirror;
    if (project.repo.find("://") != std::string::npos) {
        const std::size_t hash = project.repo.find('#');
        if (hash == std::string::npos || hash + 1 == project.repo.size()) return project.repo;
        return project.repo.substr(0, hash);
    }
    return std::string(brand::code_host_web_base) + project.repo;
}

// Play time and the player's own frame rate, from the project's statistics.
void fill_play_stats(const settings::Saved& saved, const std::string& key, ProjectRow& row) {
    auto store = saved.play_stats.lock();
    // A failed lock, like a project without a record, leaves the play fields at their defaults.
    if (!store) return;
    const auto found = (*store)->find(key);
    if (found == (*store)->end()) return;
    // The figures come from a copy of the record taken at the current steady time.
    const play_stats::Record record = play_stats::clone_record(found->second, platform::clock().steady_now());
    row.playtime = play_stats::format_duration(record.total_ms);
    row.personal_fps = play_stats::personal_average(record, saved.include_exact_60_fps);
    row.sessions.assign(record.sessions.begin(), record.sessions.end());
}

// The launch settings and the switch text the row reads (the project's own
// switches replace the global ones).
std::string fill_launch(const settings::Saved& saved, const std::string& key, ProjectRow& row) {
    LaunchView& launch = row.launch;
    // The graphics are looked up even for a project without its own entry; graphics_override below
    // tells whether the project set them itself.
    launch.graphics = state::project_launch_for(saved, key);
    std::string switch_text = saved.extra_env;
    if (const auto entry = saved.project_launch.find(key); entry != saved.project_launch.end()) {
        const records::ProjectLaunch& own = entry->second;
        launch.args = own.args;
        launch.switches = own.switches;
        launch.script_options = own.script_options;
        launch.selected_preset = own.selected_preset;
        launch.notes = own.notes;
        launch.keep_game_settings = own.keep_game_settings;
        launch.graphics_override = own.graphics.has_value();
        // Replacing depends on the field being set, not on its text: with global switches "A=1"
        // and an own text that is set but empty, the row reads no switches at all.
        if (own.switches) switch_text = *own.switches;
    }
    // These states are judged on the text chosen above, so global switches count only where the
    // project has none of its own.
    launch.script_state.ray_tracing = presets::env_switches_all_on(switch_text, presets::ray_tracing_switches);
    launch.script_state.probe_rays = presets::env_switches_all_on(switch_text, presets::probe_rays_switches);
    launch.script_state.hooks = presets::env_switches_all_on(switch_text, presets::hooks_switches);
    return switch_text;
}

BuildActivityView activity_view(const jobs::UpdateCheck::Activity& activity) {
    BuildActivityView view;
    const std::string age = activity::build_activity_note(activity.updated);
    // The words are joined before translation, so translate receives the whole sentence and not
    // its pieces.
    view.updated_ago = i18n::translate((activity.new_install ? "Installed " : "Updated ") + age);
    view.updated_when = i18n::translate(age);
    if (!activity.ran)
        view.pending =
            i18n::translate(activity.new_install ? "New install \u00b7 Not run yet" : "Updated \u00b7 Not run yet");
    view.new_install = activity.new_install;
    if (activity.last_run) view.last_run = local_minute_text(*activity.last_run);
    // True until a run at or after the update is known. Updated at 1000, a last run at 900 or no
    // run gives true, and a run at 1000 gives false.
    view.warm_up = !(activity.last_run && *activity.last_run >= activity.updated);
    return view;
}

// The manifest's advice that applies to this project on this PC with its
// switches, in manifest order; none when the manifest does not load.
std::vector<AdviceRow> advice_rows(const RowInputs& inputs, const std::string& repo, const std::string& switch_text) {
    // Both the pointer and the loaded result are tested, since inputs may carry no manifest or one
    // that failed to load.
    if (inputs.manifest == nullptr || !*inputs.manifest) return {};
    std::vector<AdviceRow> rows;
    for (const known_problems::Entry& entry :
         known_problems::matching_known_problems((*inputs.manifest)->entries, repo, inputs.pc, switch_text)) {
        // A matching problem without advice adds no row.
        if (!entry.advice) continue;
        rows.push_back(AdviceRow{entry.id, entry.advice->switch_text, i18n::translate(entry.summary),
                                 entry.advice->source, entry.advice->is_recommended()});
    }
    return rows;
}

// The build folder's records, through the view's kept files when it has them.
std::optional<records::RustInstall> install_record_of(const RowInputs& inputs, const fs::path& build_folder) {
    return inputs.files != nullptr ? inputs.files->rust_install(build_folder) : records::read_rust_install(build_folder);
}

std::optional<release::Record> release_record_of(const RowInputs& inputs, const fs::path& build_folder) {
    return inputs.files != nullptr ? inputs.files->release_record(build_folder)
                                   : release::read_record_file(build_folder);
}

// Every fact of the row but the project's own texts, which the caller copies
// or moves in last.
ProjectRow row_without_project_texts(state::LauncherState& state, ReportedNeedsCache& reported, const RowInputs& inputs,
                                     const records::Project& project);

// The project's own texts and lists, copied from a project the caller keeps
// or moved from one it gives up.
template <class P>
void take_project_texts(ProjectRow& row, P&& project) {
    // Forwarding the project repeatedly is sound here because each line takes a different member.
    // For an rvalue, a line empties only the member it names; for a const project, each line
    // copies.
    row.name = std::forward<P>(project).name;
    row.repo = std::forward<P>(project).repo;
    row.gpu = std::forward<P>(project).gpu;
    row.summary = std::forward<P>(project).summary;
    row.highlights = std::forward<P>(project).highlights;
    row.blockers = std::forward<P>(project).blockers;
    row.branch = std::forward<P>(project).branch;
    row.listing = std::forward<P>(project).listing;
}

}  // namespace

std::optional<std::string> local_minute_text(std::uint64_t seconds) {
    // Checked before the cast, since a larger value would not survive the conversion to time_t.
    if (seconds > static_cast<std::uint64_t>(std::numeric_limits<std::time_t>::max())) return std::nullopt;
    const auto time = static_cast<std::time_t>(seconds);
    std::tm local{};
    if (localtime_r(&time, &local) == nullptr) return std::nullopt;
    char text[32];
    const std::size_t written = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
    // Years past 9999 are refused, which keeps the text at 16 characters, as in "2024-05-01
    // 09:30". A zero from strftime means nothing usable was written.
    if (written == 0 || local.tm_year + 1900 > 9999) return std::nullopt;
    return std::string(text, written);
}

BuildFolders BuildFolders::list(const workspace::Workspace& folders, status::BuildFiles* files) {
    BuildFolders builds;
    builds.data_dir = folders.data_dir();
    status::BuildFiles fresh(status::BuildFiles::Watches::never);
    // Without the caller's lister, one made for this call alone does the listing.
    status::BuildFiles& lister = files != nullptr ? *files : fresh;
    builds.targets = lister.folder_names(builds.data_dir / "target");
    builds.previous = lister.folder_names(builds.data_dir / "previous");
    return builds;
}

RowInputs RowInputs::gather(const state::LauncherState& state, BuildFolders builds, status::BuildFiles* files) {
    RowInputs inputs;
    inputs.builds = std::move(builds);
    inputs.files = files;
    const std::optional<records::PcProfile> profile = jobs::probed_pc_profile(state.pc);
    inputs.pc = records::summarize_pc(profile, jobs::counts_as_windows(state.job_services.get()));
    // Stays unset when the PC has not been probed; the summary above is made in either case.
    if (profile) inputs.commit_limit_gb = profile->commit_limit_gb;
    // The inputs only point at the manifest and at files, so neither is owned here and both must
    // outlive them.
    inputs.manifest = &known_problems::builtin_known_problems();
    return inputs;
}

ProjectRow build_project_row(state::LauncherState& state, ReportedNeedsCache& reported, const BuildFolders& builds,
                             const records::Project& project) {
    // Gathers the inputs anew on each call. For a whole list, gather once and use the overloads
    // that take RowInputs.
    return build_project_row(state, reported, RowInputs::gather(state, builds), project);
}

ProjectRow build_project_row(state::LauncherState& state, ReportedNeedsCache& reported, const RowInputs& inputs,
                             const records::Project& project) {
    ProjectRow row = row_without_project_texts(state, reported, inputs, project);
    take_project_texts(row, project);
    return row;
}

ProjectRow build_project_row(state::LauncherState& state, ReportedNeedsCache& reported, const RowInputs& inputs,
                             records::Project&& project) {
    // The row is finished before anything is moved, because its steps read project.repo and other
    // fields. After the next line the caller's project has given up its texts and must not be read
    // for them.
    ProjectRow row = row_without_project_texts(state, reported, inputs, project);
    take_project_texts(row, std::move(project));
    return row;
}

namespace {

ProjectRow row_without_project_texts(state::LauncherState& state, ReportedNeedsCache& reported, const RowInputs& inputs,
                                     const records::Project& project) {
    const BuildFolders& builds = inputs.builds;
    const settings::Saved& saved = state.settings;
    const workspace::Workspace& folders = *state.workspace;
    ProjectRow row;

    // Without a build folder there are no files to read.
    const std::string slug = workspace::slug(project.repo);
    // Both folder listings are keyed by the slug, not by the repo text, so the lookup for previous
    // builds below uses the same slug.
    const bool has_build = builds.targets->contains(slug);
    const fs::path build_folder = has_build ? builds.data_dir / "target" / slug : fs::path();

    // Installed and checking. A project shown installed or selected is
    // checked once; its row says "checking" only while a check really runs.
    // The install record is read once for the whole row (an archive's own
    // program needs none).
    const bool archive_program = project.archive_exe && !workspace::is_quastel_program(project.archive_exe->path());
    const std::optional<records::RustInstall> install_record =
        has_build && !archive_program ? install_record_of(inputs, build_folder) : std::nullopt;
    // The folder passed in is ignored: the answer comes from the record read above, which saves a
    // second read, and is false without a build folder.
    const status::BuildFolderInstalled build_installed = [&](const fs::path&) {
        return has_build && records::project_installed(build_folder, install_record);
    };
    // The cached answer is needed before the check is looked up, because it helps decide whether a
    // check is worth starting.
    const bool cached_installed =
        status::project_installed_cached(state.installed_cache, folders, project, build_installed);
    std::optional<jobs::UpdateCheck> check = status::update_check_result(state.update_checks, project.repo);
    if (!check) {
        const bool wanted = cached_installed || (saved.selected && *saved.selected == project.repo);
        // An unwanted project never reaches the start call, because the && stops first. A start
        // that yields no value leaves the row not checking.
        const bool started = wanted && background::start_update_check(state, state.changed, project).has_value();
        row.checking = started;
        // Without a check to ask, the cached answer is all that is known.
        row.installed = cached_installed;
    } else {
        row.checking = check->checking;
        // While a check runs, a cached yes keeps the project shown as installed. Once it ends, its
        // own answer decides: cached true with a check result of false reads true during the check
        // and false after it.
        row.installed = check->installed || (cached_installed && check->checking);
    }

    // Standalone and runnable.
    if (archive_program) {
        row.standalone = true;
        row.runnable = true;
    } else if (install_record) {
        row.standalone = !install_record->quastel;
        // A standalone install needs a known program to run. A record that is not quastel, has no
        // executable and belongs to a project without an archive program gives false.
        row.runnable =
            project.archive_exe.has_value() || install_record->quastel || install_record->executable.has_value();
    } else {
        // With no install record there is nothing to rule a run out, so the row stays runnable.
        row.standalone = false;
        row.runnable = true;
    }

    // This normalized key serves the play statistics, launch settings, favorites and watched list.
    // Looking any of them up by the raw repo text could miss an entry.
    const std::string key = links::repo_key(project.repo);
    fill_play_stats(saved, key, row);
    const std::string switch_text = fill_launch(saved, key, row);

    // The program file's kind.
    std::optional<fs::path> program;
    // An archive program wins over a local one, in the same order as the kind below. Its path is
    // relative to the project's folder, while a local path is used as it stands.
    if (project.archive_exe)
        program = folders.repo_dir(project.repo) / project.archive_exe->path();
    else if (project.local_exe)
        program = fs::path(*project.local_exe);
    // A project with neither program leaves the kind of binary unset, which differs from "unknown"
    // for a file that was looked at.
    if (program) row.binary = std::string(binary_word(platform::program_file_kind(*program)));

    row.kind = project.archive_exe ? "zip" : project.local_exe ? "local" : "git";
    // "ann/tool" gives "ann". A repo without a slash gives its whole text, since substr then runs
    // to the end, and a full link gives no owner.
    if (row.kind == "git" && project.repo.find("://") == std::string::npos)
        row.owner = project.repo.substr(0, project.repo.find('/'));

    row.reported = reported.reported_needs(project);
    // Reads row.reported, so it must come after the line that fills it.
    row.commit_short = view::commit_short(row.reported, inputs.commit_limit_gb);

    row.fps = project.fps;

    if (const jobs::SharedJob build = jobs::find_active_build(state.active_builds, project.repo)) {
        // If the job's lock fails, the row is still built, only without the build's state.
        if (auto held = build->lock()) row.build_job = jobs::activity_state(**held);
    }

    row.render = project.render;
    row.verified = project.verified;
    row.favorite = std::ranges::find(saved.favorites, key) != saved.favorites.end();
    row.watched = std::ranges::find(saved.watched, key) != saved.watched.end();
    // Saved branches are stored under names that may not be normalized, so each one goes through
    // repo_key before the comparison.
    row.branch_chosen =
        std::ranges::any_of(saved.branches, [&](const auto& pair) { return links::repo_key(pair.first) == key; });
    // Uses the switch text that fill_launch chose, so advice is matched against the switches that
    // apply to this project.
    row.advice = advice_rows(inputs, project.repo, switch_text);
    row.custom = project.custom;
    if (row.kind == "git") {
        std::string link = web_link(project);
        if (link.starts_with("https://") || link.starts_with("http://")) row.web_url = std::move(link);
    }
    // Here check still holds what was found at the start. A check started during this call adds
    // none of these facts, which appear in a later row once a result can be read.
    if (check) {
        row.built = check->built;
        if (check->own_launcher)
            row.own_launcher = OwnLauncherState{check->own_launcher->name, check->own_launcher->ready};
        if (check->activity) row.activity = activity_view(*check->activity);
    }
    row.update = status::installed_build_source(state, project, inputs.files);
    // Does not depend on a current build: a project with only a previous folder still gets this
    // entry.
    if (builds.previous->contains(slug))
        row.previous_build = kept_build::previous_build_info(kept_build::kept_place_in(builds.data_dir, slug));
    if (has_build) row.release = release_record_of(inputs, build_folder);
    return row;
}

}  // namespace
}  // namespace kelvoranth::view
