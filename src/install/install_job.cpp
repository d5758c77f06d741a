#include "install/install_job.h"

#include <csignal>
#include <system_error>

#include "download/release_files.h"
#include "install/build_errors.h"
#include "install/buildability.h"
#include "install/cargo_build.h"
#include "install/cargo_home.h"
#include "install/download_install.h"
#include "install/git_links.h"
#include "install/install_run.h"
#include "launcher/drives/drives.h"
#include "launcher/jobs/job_steps.h"
#include "launcher/jobs/job_stop.h"
#include "launcher/jobs/services.h"
#include "launcher/kept_build/build_step.h"
#include "launcher/links/links.h"
#include "launcher/workspace/workspace.h"
#include "net/services/net_services.h"
#include "platform/child_process.h"
#include "platform/env.h"
#include "platform/file_lock.h"
#include "records/release.h"
#include "records/rust_install.h"
#include "records/text_path.h"
#include "saves/save_protection.h"

namespace kelvoranth::install {
namespace {

constexpr std::string_view stopped_sentence = "The job was stopped before its next step.";

constexpr std::string_view drive_gone_sentence =
    "The drive with the install folder is not connected or not responding. Plug it back in (an external drive "
    "works best plugged straight into the PC), or choose an install folder on another drive in Settings › "
    "Storage. Then press Install again.";

// The workspace must take a clone; a drive that went away is told apart
// here, before any other step can fail on it less clearly.
jobs::Outcome make_repos_folder(const InstallRun& run) {
    const fs::path repos = run.data / "repos";
    std::error_code error;
    fs::create_directories(repos, error);
    if (!error) return {};
    const std::string text = platform::error_code_text(error);
    const std::string lines[] = {text};
    if (!drives::drive_reachable(run.data) || mentions_drive_gone(lines))
        return std::unexpected(std::string(drive_gone_sentence));
    return std::unexpected("cannot make " + repos.string() + ": " + text);
}

// One more build with the launcher's own Cargo folder when the player's
// refused cargo access; never a third.
jobs::Outcome build_project(const InstallRun& run) {
    const jobs::JobSettings& settings = run.context.settings;
    auto build = [&] {
        return cargo_build_project(run.tools, run.project, run.clone, run.build, settings.verbose_builds,
                                   settings.diagnostics_builds);
    };
    jobs::Outcome built = build();
    if (built || run.tools.state->cargo_home_override()) return built;
    if (!needs_own_cargo_home(jobs::lines_since(*run.context.job, 0))) return built;
    use_own_cargo_home(run.tools);
    if (auto stepped = run.step("Building again with the launcher's own Cargo folder"); !stepped) return stepped;
    return build();
}

// An update that brings nothing new builds again what the installed build
// was made from: keeping that build aside would drop the one kept before it,
// the player's way back. "source" names no version, so an imported source
// folder's build is always kept.
bool rebuilds_installed_source(const InstallRun& run) {
    if (is_unbuilt_archive_import(run.project)) return false;
    const std::optional<std::string> installed = kept_build::read_text_trimmed(run.build / "built-from.txt");
    if (!installed || installed->empty()) return false;
    return built_from_text(run) == installed;
}

constexpr std::string_view noting_failure = "Could not note the build under way: ";

// Held until the job ends: no other window's job may take this build for
// one that a kill cut short.
std::expected<platform::FileLock, std::string> hold_build_folder(const InstallRun& run) {
    std::error_code ec;
    fs::create_directories(run.build, ec);
    auto claim = kept_build::claim_build_folder(run.build);
    if (!claim) return std::unexpected(std::string(noting_failure) + claim.error());
    if (!*claim)
        return std::unexpected(std::string(
            "Another Kelvoranth window is building this project now. Wait until it has finished, then try again."));
    return std::move(**claim);
}

// Written before the step it names changes anything, so that the next job
// of the project finishes or undoes, as far as it had gone, a build cut
// short by a kill or a power cut.
std::expected<void, std::string> note_step(const InstallRun& run, kept_build::BuildStepNote& note,
                                           std::string_view step) {
    note.step = step;
    if (auto written = kept_build::write_build_step(run.build, note); !written)
        return std::unexpected(std::string(noting_failure) + written.error());
    return {};
}

std::expected<kept_build::BuildStepNote, std::string> begin_note(const InstallRun& run) {
    auto program = records::TextPath::from_path(records::installed_program_path(run.build));
    if (!program) return std::unexpected(std::string(noting_failure) + program.error());
    return kept_build::BuildStepNote{std::string(), records::project_installed(run.build), std::move(*program),
                                     built_from_text(run).value_or(std::string())};
}

jobs::Outcome with_note_cleared(const InstallRun& run, jobs::Outcome outcome) {
    if (auto cleared = kept_build::clear_build_step(run.build); !cleared) run.log(cleared.error());
    return outcome;
}

// A test's way to end the job at an exact step, as a kill or a power cut
// would; nothing happens unless the variable names this step.
void stop_here_for_test(std::string_view step) {
    if (platform::env_var("KELVORANTH_TEST_KILL_AT") == std::optional<std::string>(step)) (void)::raise(SIGKILL);
}

}  // namespace

InstallRun::InstallRun(jobs::JobContext& job_context)
    : context(job_context),
      project(job_context.project),
      workspace(*job_context.services->workspace),
      tools(job_tools(job_context)),
      data(workspace.data_dir()),
      clone(workspace.repo_dir(project.repo)),
      build(workspace.target_dir(project.repo)),
      kept(kept_build::kept_place(workspace, project.repo)),
      net(job_context.services->net ? job_context.services->net : std::make_shared<net::NetServices>()) {}

void InstallRun::log(std::string_view line) const {
    // A broken record keeps no more lines; the job's end reports the fault.
    (void)jobs::append_job_line_and_signal(*context.job, context.changed, line);
}

jobs::Outcome InstallRun::step(std::string_view text) const {
    if (jobs::stop_was_requested(*context.job)) return std::unexpected(std::string(stopped_sentence));
    if (auto stepped = jobs::set_job_step(*context.job, context.changed, text); !stepped)
        return std::unexpected(std::move(stepped.error().message));
    return {};
}

jobs::Outcome install_job(jobs::JobContext& context) {
    InstallRun run(context);
    const bool update = context.update;

    if (update && context.settings.save_protection) {
        if (auto backed =
                saves::backup_saves_before_change(*context.job, context.changed, run.project, "update", run.workspace);
            !backed)
            return backed;
    }
    if (auto made = make_repos_folder(run); !made) return made;

    const bool from_link = links::is_download_project(run.project, run.build);
    if (from_link) {
        if (auto stepped = run.step("Looking at the download link"); !stepped) return stepped;
        auto linked = install_from_link(run, *run.net);
        if (!linked) return std::unexpected(std::move(linked.error()));
        if (!linked->source_label) return {};
        run.source_label = std::move(linked->source_label);
    }
    // Installed from the maker's release: the update is the newest release.
    if (auto record = from_link ? std::nullopt : release::read_record_file(run.build);
        record && record->kind != release::InstallKind::repo) {
        auto found = find_release_for_pc(run);
        if (!found) return std::unexpected(std::move(found.error()));
        if (!*found)
            return std::unexpected("This project was installed from its release " + record->tag +
                                   ", and its latest release has no download for this PC now.");
        return install_release(run, **found);
    }

    // The program an update replaces, noted before the clone changes.
    std::optional<fs::path> replaced;
    if (update) replaced = records::installed_program_path(run.build);

    // A download's source is already in the clone's place, and built as it is.
    BuildCheck checked;
    if (!run.source_label) {
        if (auto fetched = fetch_project_files(run); !fetched) return fetched;
        auto check = check_buildable(run);
        if (!check) return std::unexpected(std::move(check.error()));
        if (check->installed_otherwise) return {};
        checked = std::move(*check);
    }

    // Only a first build compiles every library; an update builds on what the last one left.
    const std::string_view building =
        update ? "Building the new version" : "Building (the first time takes several minutes)";
    if (auto stepped = run.step(building); !stepped) return stepped;
    const auto claim = hold_build_folder(run);
    if (!claim) return std::unexpected(claim.error());
    auto note = begin_note(run);
    if (!note) return std::unexpected(std::move(note.error()));
    const bool keeps_replaced = replaced && !rebuilds_installed_source(run);
    if (keeps_replaced) {
        if (auto noted = note_step(run, *note, kept_build::step_keeping); !noted) return noted;
        stop_here_for_test("after-note");
        if (auto kept = kept_build::keep_previous_build(run.kept, *replaced, run.build); !kept)
            return with_note_cleared(run, std::move(kept));
        note->kept = true;
    }
    if (auto noted = note_step(run, *note, kept_build::step_building); !noted) return noted;
    stop_here_for_test("before-build");

    jobs::Outcome built = build_project(run);
    if (!built) {
        bool put_back = true;
        if (keeps_replaced) {
            if (auto back = kept_build::restore_previous_build(run.kept); !back) {
                run.log("Could not put the old version back: " + back.error());
                // The note stays, so the next job puts it back.
                put_back = false;
            }
        }
        if (put_back) built = with_note_cleared(run, std::move(built));
        if (!checked.reason && download::is_app_bundle_failure(jobs::lines_since(*context.job, 0))) {
            run.log("The build needs files that come only with the maker's release.");
            auto found = find_release_for_pc(run);
            if (found && *found) return install_release(run, **found);
            if (!found) run.log("Could not look at its release: " + found.error());
        }
        return built;
    }
    // From here the new build is the one: a cut-short job is finished, not undone.
    if (auto noted = note_step(run, *note, kept_build::step_built); !noted) run.log(noted.error());
    stop_here_for_test("after-build");
    if (keeps_replaced)
        if (auto dropped = kept_build::drop_replaced_build(run.kept, records::installed_program_path(run.build));
            !dropped)
            run.log("Could not clear the replaced build: " + dropped.error());
    finish_good_build(run);
    stop_here_for_test("after-records");
    if (auto cleared = kept_build::clear_build_step(run.build); !cleared) run.log(cleared.error());
    return {};
}

}  // namespace kelvoranth::install
