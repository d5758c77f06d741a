/*
 * Claims a job record for a project and hands it to a detached thread that runs the job. An
 * install gets a new record in active_builds, while the other kinds share the main job's record.
 * The record is reset and marked running while the caller still holds the state lock, so the next
 * request finds it busy. What the thread needs is gathered into a context before the hand-over.
 * Being busy is not an error: the call then returns success with nothing started, and a thread
 * that cannot start leaves a record ended as failed.
 */
#include "actions/job_start.h"

#include <array>
#include <fstream>

#include "launcher/jobs/job_clock.h"
#include "launcher/jobs/job_run.h"
#include "launcher/jobs/whole_log.h"
#include "launcher/other_system/program_runner.h"
#include "launcher/state/job_slots.h"
#include "launcher/workspace/slug.h"
#include "launcher/workspace/workspace.h"
#include "platform/system.h"
#include "platform/threads.h"
#include "privacy/privacy.h"
#include "records/rust_install.h"
#include "records/utf8.h"

namespace kelvoranth::actions {
namespace {

using jobs::KindId;
using state::LauncherState;

constexpr std::size_t previous_lines_kept = 800;

// Gives the saved output as lines, or none when the file cannot be opened or a read breaks off, so
// a half-read file is not shown as a whole run.
std::vector<std::string> read_last_run(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return {};
    std::string bytes;
    std::array<char, 4096> chunk{};
    // The last read usually fails because it comes up short, yet it has delivered bytes; gcount
    // keeps them. A file of 5000 bytes comes as 4096 and then 904.
    while (in.read(chunk.data(), chunk.size()) || in.gcount() > 0)
        bytes.append(chunk.data(), static_cast<std::size_t>(in.gcount()));
    if (in.bad()) return {};
    std::vector<std::string> lines;
    std::string_view rest(bytes);
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        // Without a newline, end is npos and substr takes all that is left. "a\r\nb\n" gives "a"
        // and "b": the newline at the end does not add an empty line.
        std::string_view line = rest.substr(0, end);
        if (line.ends_with('\r')) line.remove_suffix(1);
        lines.push_back(records::repair_utf8(line));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    return lines;
}

// A record reset and marked running stays so until its thread ends it; with
// no thread, it is ended here so the slot is not busy for ever.
void end_unstarted(Guarded<jobs::Job>& job, const jobs::ChangeSignal& changed, const std::string& why) {
    // If the record cannot be locked it stays as it is, but the change is still raised so that
    // viewers look again.
    if (auto held = job.lock()) {
        (*held)->stage = "The job could not start.";
        (*held)->log.push_back("ERROR: " + why);
        (*held)->failed = true;
        (*held)->running = false;
    }
    changed.raise();
}

}  // namespace

std::expected<void, InternalError> start_job(LauncherState& state, const jobs::ChangeSignal& changed,
                                             records::Project project, jobs::JobKind kind) {
    // Whatever asked (the page, the bulk queue, autoplay): no job of this
    // window runs on a data folder a command in a terminal is changing.
    if (state.command_hold) return {};
    {
        // A running main job stops each kind here, installs too. The block frees the record before
        // a build's record is locked.
        auto main = state.main_job->lock();
        if (!main) return std::unexpected(main.error());
        if ((*main)->running) return {};
    }
    // The runner record follows the settings' choice before any job may
    // start a Windows program; what is missing shows in the settings view.
    if (state.runner_slot) (void)other_system::runner_command(*state.runner_slot, state.settings.mac_runner);
    // Raised before the build checks below, so a request turned down there uses up a number: the
    // generations rise but may have gaps.
    const std::uint64_t generation = ++state.job_generation;
    const std::string key = workspace::job_key(project.repo);

    jobs::SharedJob chosen;
    if (kind.id == KindId::Install) {
        if (const jobs::SharedJob existing = jobs::find_active_build(state.active_builds, project.repo)) {
            auto held = existing->lock();
            if (!held) return std::unexpected(held.error());
            if ((*held)->running) return {};
        }
        // A new record takes the place of the ended one in the map. Whoever still holds the old
        // one keeps it unchanged, and the new record is marked running before it can be found
        // there.
        chosen = jobs::make_job();
        if (auto held = chosen->lock()) {
            (*held)->repo = project.repo;
            (*held)->generation = generation;
            (*held)->running = true;
        }
        state.active_builds[key] = chosen;
    } else {
        // Any running build, of whichever project, holds back the other kinds, whereas an install
        // is held back just by its own project's build. Past this point an ended build record of
        // this project is dropped and the main job's record is used.
        if (jobs::count_running_builds(state.active_builds) != 0) return {};
        if (const auto found = state.active_builds.find(key); found != state.active_builds.end())
            state.active_builds.erase(found);
        chosen = state.main_job;
    }

    // A repository text that is no plain folder name never becomes a path.
    const bool safe_key = workspace::is_safe_repo_key(project.repo);
    const workspace::Workspace& ws = *state.workspace;
    const bool update =
        kind.id == KindId::Install && safe_key && records::project_installed(ws.target_dir(project.repo));
    // Bars just the saved file. Lines still in the record from the same project are carried over
    // even when this is true.
    const bool skip_previous = !state.settings.save_protection && (update || kind.id == KindId::Restore);

    {
        auto held = chosen->lock();
        if (!held) return std::unexpected(held.error());
        jobs::Job& job = **held;
        std::vector<std::string> previous;
        if (!job.log.empty() && job.repo == project.repo) {
            // Keeps the newest lines: of 1000 the first 200 are dropped, of 500 none.
            const std::size_t from = job.log.size() > previous_lines_kept ? job.log.size() - previous_lines_kept : 0;
            previous.assign(job.log.begin() + static_cast<std::ptrdiff_t>(from), job.log.end());
        } else if (!skip_previous && safe_key) {
            previous = read_last_run(ws.project_data_dir(project.repo) / "last-run.txt");
        }
        // The record is replaced as a whole, so no failure mark or stage of the last run survives.
        // The old log must be copied out above first, as the assignment below destroys it.
        jobs::Job fresh;
        fresh.stage = "Starting";
        fresh.previous_output = std::move(previous);
        fresh.repo = project.repo;
        if (kind.id == KindId::Play) fresh.play_stats = state.settings.play_stats;
        fresh.generation = generation;
        fresh.started_ms = jobs::job_clock_now_ms();
        fresh.running = true;
        fresh.console_run = kind.id == KindId::DevRun || kind.id == KindId::Harness;
        job = std::move(fresh);
    }

    // Taken while the caller holds the state lock, so that the thread can work from its own
    // context.
    jobs::JobContext context;
    context.settings = state::job_settings_for(state, project);
    context.pc = jobs::probed_pc_profile(state.pc);
    context.private_values = state::redaction_extra_values(state);
    if (project.local_exe) {
        // An executable at /games/x/run adds /games/x to the values to hide. A bare file name has
        // an empty parent, which would name nothing to hide.
        const std::filesystem::path folder = std::filesystem::path(*project.local_exe).parent_path();
        if (!folder.empty()) context.private_values.push_back(folder.native());
    }
    context.preset_label = state::preset_label(state.settings, project.repo);
    // The project is moved away here, so lines that read it must stand above; further down
    // context.project is used.
    context.project = std::move(project);
    context.kind = std::move(kind);
    context.job = chosen;
    context.changed = changed;
    context.update_checks = state.update_checks;
    context.installed_cache = state.installed_cache;
    context.update = update;
    context.services = state.job_services;
    // The whole log hides what the job's saved log hides; it is in the
    // record before the job's first line.
    if (state.job_services && state.job_services->whole_logs && safe_key) {
        // A copy, so the game folder joins the values for the whole log without changing the list
        // given to the job.
        std::vector<std::string> extra = context.private_values;
        extra.push_back(records::repair_utf8(context.settings.game_dir));
        const std::vector<std::string> hidden =
            privacy::redact_personal_values(ws.data_dir(), extra, state.job_services->machine);
        auto whole_log =
            jobs::WholeLog::open(jobs::whole_log_file(ws.data_dir(), workspace::slug(context.project.repo)), hidden);
        // The log is opened before the record is locked, so file work does not hold up readers of
        // the record.
        if (auto held = chosen->lock()) (*held)->whole_log = std::move(whole_log);
    }

    // The lambda is mutable so that the context can be moved on into run_job; a const capture
    // would be copied.
    auto started =
        platform::start_detached([context = std::move(context)]() mutable { jobs::run_job(std::move(context)); });
    if (!started) {
        // The context went with the failed thread, but chosen still holds the record, so it can be
        // ended here.
        end_unstarted(*chosen, changed, started.error());
        return std::unexpected(InternalError{"internal error: " + started.error()});
    }
    return {};
}

}  // namespace kelvoranth::actions
