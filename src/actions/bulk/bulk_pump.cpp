/*
 * Advances a bulk run, one call at a time. bulk_pump applies the results of finished jobs, closes
 * the current entry once its job has ended, then takes entries off the front of the queue until
 * one really starts a job or none is left. decide_entry picks a starter or a skip sentence without
 * changing the state; the starters do the work. What ties one call to the next is the current
 * entry, stored with the job generation it started under.
 */
#include "actions/bulk/bulk_pump.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "launcher/jobs/job_queries.h"
#include "launcher/links/installed_program.h"
#include "launcher/state/job_slots.h"
#include "launcher/workspace/slug.h"
#include "view/status/installed_cache.h"
#include "view/status/job_results.h"
#include "view/status/project_status.h"

namespace kelvoranth::bulk {
namespace {

using actions::BulkKind;
using state::BulkEntry;
using state::BulkFailure;
using state::LauncherState;

// An empty list counts as not ready: all_of over no elements answers true and would let a warm-up
// through.
bool game_files_ready(const LauncherState& state) {
    return !state.files_check.empty() &&
           std::all_of(state.files_check.begin(), state.files_check.end(), [](const auto& f) { return f.second; });
}

enum class Ended { still_running, succeeded, failed, stopped };

// How the current entry's job ended. A record that is gone (a custom project
// removed meanwhile) or left broken can never end by itself, so it ends the
// entry as failed; otherwise the run would wait for it for good.
Ended current_outcome(const LauncherState& state, const state::BulkCurrent& current) {
    const jobs::SharedJob record = uses_main_slot(current.entry.kind)
                                       ? state.main_job
                                       : jobs::find_active_build(state.active_builds, current.entry.repo);
    if (!record) return Ended::failed;
    auto held = record->lock();
    if (!held) return Ended::failed;
    const jobs::Job& job = **held;
    // The slot may hold a later job by now. If the entry recorded generation 7 and the record says
    // 8, that job's result must not be credited to this entry.
    if (job.generation != current.generation) return Ended::failed;
    if (job.running) return Ended::still_running;
    // Tested before the failed flag, so a job that was asked to stop and also failed counts as
    // stopped.
    if (job.stop_requested) return Ended::stopped;
    return job.failed ? Ended::failed : Ended::succeeded;
}

// Keeps a failed main job visible under its project before the main slot is
// reused by a warm-up or uninstall.
void keep_failed_main_job(LauncherState& state) {
    auto main = state.main_job->lock();
    if (!main) return;
    const jobs::Job& job = **main;
    if (!job.repo || !job.failed || job.running) return;
    const std::string key = workspace::job_key(*job.repo);
    // A build that still runs under this key, or whose record cannot be locked, keeps its place;
    // an ended one is replaced by the copy.
    if (const auto found = state.active_builds.find(key); found != state.active_builds.end() && found->second) {
        auto build = found->second->lock();
        if (!build || (*build)->running) return;
    }
    // A record of its own instead of a second pointer to the main job, so later changes to the
    // main record do not reach it.
    jobs::SharedJob copy = jobs::make_job();
    {
        auto held = copy->lock();
        if (!held) return;
        jobs::Job& c = **held;
        c.stage = job.stage;
        c.log = job.log;
        c.dropped_lines = job.dropped_lines;
        c.repo = job.repo;
        c.generation = job.generation;
        c.stop_requested = job.stop_requested;
        c.failed = true;
    }
    state.active_builds[key] = std::move(copy);
}

bool job_running(const LauncherState& state) {
    auto status = state::job_status(state);
    // A record left broken counts as busy: nothing starts beside a job whose
    // state is unknown.
    return !status || status->busy;
}

}  // namespace

Decision decide_entry(const LauncherState& state, const BulkEntry& entry, const records::Project& project) {
    const auto skip = [](std::string_view sentence) { return Decision{Decision::Start::none, std::string(sentence)}; };
    // A direct entry goes to the install starter whatever its kind, ahead of the installed and
    // trust tests below.
    if (entry.direct) return {Decision::Start::install, {}};
    const bool installed = status::project_installed_cached(state.installed_cache, *state.workspace, project);
    if (entry.kind == BulkKind::install) {
        if (installed) return skip(already_installed_sentence);
        if (project.local_exe || project.archive_exe) return skip(not_ours_sentence);
        const auto& trusted = state.settings.trusted;
        // Custom projects are exempt from the trust test.
        if (!project.custom && std::find(trusted.begin(), trusted.end(), project.repo) == trusted.end())
            return skip(not_trusted_sentence);
        return {Decision::Start::install, {}};
    }
    // The remaining kinds act on an existing install, so a project without one is skipped here.
    if (!installed || project.local_exe) return skip(not_ours_sentence);
    switch (entry.kind) {
        case BulkKind::update:
            if (!status::installed_build_source(state, project)) return skip(no_update_sentence);
            return {Decision::Start::install, {}};
        case BulkKind::warm: {
            if (links::project_standalone(project, *state.workspace)) return skip(no_shaders_sentence);
            if (!game_files_ready(state)) return skip(no_game_files_sentence);
            return {Decision::Start::action, {}};
        }
        case BulkKind::uninstall: return {Decision::Start::action, {}};
        // Install entries have returned before the switch; this case only completes the list of
        // kinds.
        case BulkKind::install: break;
    }
    return {Decision::Start::action, {}};
}

void bulk_pump(LauncherState& state, const BulkStarters& starters) {
    if (!state.bulk) return;
    status::apply_finished_job_results(state);

    if (state.bulk->current) {
        const Ended ended = current_outcome(state, *state.bulk->current);
        if (ended == Ended::still_running) return;
        state::BulkRun& run = *state.bulk;
        // Copied, because the reset below destroys the entry that owns the string.
        const std::string repo = run.current->entry.repo;
        run.current.reset();
        // In a run of three where one job succeeds, one fails and one entry is skipped, done ends
        // at 1 and failures holds 2. A stopped job counts as neither and drops all waiting
        // entries.
        switch (ended) {
            case Ended::succeeded: ++run.done; break;
            case Ended::failed: run.failures.push_back(BulkFailure{repo, std::nullopt}); break;
            case Ended::stopped: run.queue.clear(); break;
            case Ended::still_running: break;
        }
    }

    while (true) {
        // Tested on every pass, since the starters can change the state. A busy state holds the
        // queue back even when the run has no current entry.
        if (job_running(state)) return;
        if (!state.bulk || state.bulk->queue.empty()) return;
        BulkEntry entry = std::move(state.bulk->queue.front());
        state.bulk->queue.pop_front();
        if (uses_main_slot(entry.kind)) keep_failed_main_job(state);

        // A starter can answer ok without starting anything. If the generation is 12 before and
        // after, the entry is recorded as a failure without a reason; if it has become 13, the
        // entry becomes current with 13.
        const std::uint64_t generation_before = state.job_generation;
        std::expected<void, std::string> outcome;
        if (auto project = starters.find_project(state, entry.repo); !project) {
            outcome = std::unexpected(project.error());
        } else {
            const Decision decision = decide_entry(state, entry, *project);
            switch (decision.start) {
                case Decision::Start::none: outcome = std::unexpected(decision.skip); break;
                case Decision::Start::install: outcome = starters.start_install(state, *project); break;
                case Decision::Start::action: outcome = starters.run_action(state, entry.kind, entry.repo); break;
            }
        }

        // The starters receive the whole state and may have removed the run, so it is looked up
        // again here, not held by reference across the call.
        if (!state.bulk) return;
        if (!outcome || state.job_generation == generation_before) {
            std::optional<std::string> reason;
            if (!outcome) reason = outcome.error();
            state.bulk->failures.push_back(BulkFailure{entry.repo, std::move(reason)});
            continue;
        }
        state.bulk->current = state::BulkCurrent{std::move(entry), state.job_generation};
        state.changed.raise();
        return;
    }
}

}  // namespace kelvoranth::bulk
