/*
 * Turns one project's settings, folders and last output into a diagnosis, then walks the resulting
 * problems in order and passes those that apply to the fix engine. The installed program must be
 * found first, since the diagnosis and the fixes both work on it. Problems that do not concern
 * this program are dropped before they are counted. Failures are gathered rather than returned at
 * once, so one failed fix does not keep the later ones from running.
 */
#include "diagnose/fix_and_verify.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "diagnose/agility/checked_files.h"
#include "diagnose/drive_fix.h"
#include "diagnose/fix_engine.h"
#include "diagnose/fix_skips.h"
#include "diagnose/known_problem_diagnosis.h"
#include "install/agility_exports.h"
#include "install/game_files.h"
#include "install/tools.h"
#include "launcher/drives/drives.h"
#include "launcher/jobs/job_steps.h"
#include "launcher/jobs/services.h"
#include "launcher/links/installed_program.h"
#include "launcher/workspace/workspace.h"
#include "records/rust_install.h"
#include "telemetry/telemetry_scan.h"

namespace kelvoranth::diagnose {
namespace {

namespace fs = std::filesystem;

// Gathers what the diagnosis reads from the workspace, the plan and the job record; the caller
// adds the `agility` pointer afterwards.
DiagnoseInput diagnosis_input(const jobs::JobContext& context, const fs::path& program, const PlayFacts& facts,
                              bool full_check) {
    const workspace::Workspace& workspace = *context.services->workspace;
    const jobs::JobSettings& plan = context.settings;
    const std::string& repo = context.project.repo;
    DiagnoseInput input;
    // Without the full check the field keeps its default, so no drive is measured.
    if (full_check) input.free_bytes = free_bytes_measure(*context.services)(workspace.data_dir());
    input.program = program;
    input.game_dir = plan.game_dir;
    input.repo_dir = workspace.repo_dir(repo);
    input.saves_dir = workspace.saves_dir_override().value_or(workspace.project_data_dir(repo));
    input.cache_dir = workspace.choose_shader_cache_dir(repo, plan.game_dir);
    // The lock lasts for this statement alone. If it cannot be had, the diagnosis goes on without
    // the earlier output.
    if (auto held = context.job->lock()) input.log_lines = (*held)->previous_output;
    // Without a function from the play side, the plan's own environment text stands in for it.
    input.launch_env = facts.launch_env ? facts.launch_env(program, plan) : plan.env_text;
    input.gpu_vendor = plan.gpu_vendor;
    input.pc_summary = plan.pc_summary;
    input.game_files_complete = install::missing_game_files(plan.game_dir).empty();
    input.game_drive_missing = !drives::drive_reachable(fs::path(plan.game_dir));
    input.full_check = full_check;
    // The lambda holds its own shared pointer, which keeps the tool state alive as long as the
    // input can call it. The search for tools runs when the function is called, not here.
    if (const std::shared_ptr<records::ToolState> tools = context.services->tools)
        input.discover_tools = [tools] { return install::discover_tools(*tools); };
    return input;
}

// Whether the project's program takes the player's game files at all.
bool needs_game_files(const jobs::JobContext& context, const PlayFacts& facts) {
    const records::Project& project = context.project;
    const bool other_archive_program =
        project.archive_exe && !workspace::is_quastel_program(project.archive_exe->path());
    if (!other_archive_program) {
        const std::optional<records::RustInstall> record =
            records::read_rust_install(context.services->workspace->target_dir(project.repo));
        // A missing record counts as the runtime, which takes the game files. An archive program
        // of another kind skips this test, and a record with `quastel` false also falls through to
        // the play side's answer.
        if (!record || record->quastel) return true;
    }
    return facts.start_uses_game && facts.start_uses_game(project, context.settings);
}

// The program is another than the runtime's: the archive program names one,
// or, without it, the install record says so. Read anew for each problem.
bool not_the_runtime(const jobs::JobContext& context) {
    const records::Project& project = context.project;
    // The archive program decides alone when there is one; the record is read only without it.
    // With neither, the answer is false.
    if (project.archive_exe) return !workspace::is_quastel_program(project.archive_exe->path());
    const std::optional<records::RustInstall> record =
        records::read_rust_install(context.services->workspace->target_dir(project.repo));
    return record && !record->quastel;
}


// Writes the log line and the telemetry entry under one hold of the lock. It raises no signal
// itself; the caller does so after each handled problem.
void log_fixed(jobs::JobContext& context, const LogProblem& problem, const std::string& sentence) {
    auto held = context.job->lock();
    if (!held) return;
    jobs::Job& job = **held;
    job.log.push_back("Fixed and checked: " + sentence);
    if (job.run_telemetry && problem.fix) telemetry::add_applied_fix(*job.run_telemetry, *problem.fix);
}

}  // namespace

jobs::Outcome fix_and_verify_job(jobs::JobContext& context, const PlayFacts& facts, bool full_check) {
    auto program = links::installed_program(context.project, *context.services->workspace);
    if (!program) return std::unexpected(std::move(program.error()));

    DiagnoseInput input = diagnosis_input(context, *program, facts, full_check);
    // The input stores just the address of this object, so it has to stay alive through the
    // diagnosis below.
    const agility::CheckedAgilityFiles agility_check;
    input.agility = &agility_check;
    const std::vector<LogProblem> problems = diagnose_known_problems(input, true);
    Guarded<jobs::Job>& job = *context.job;
    if (problems.empty()) {
        (void)jobs::append_job_line(job, "No known problem was found.");
        return {};
    }

    // Settled once before the loop, so a fix that changes the plan cannot alter the answer halfway
    // through.
    const bool game_files_needed = needs_game_files(context, facts);
    std::uint32_t count = 0;
    std::vector<std::string> failures;
    for (const LogProblem& problem : problems) {
        if (!full_check && problem.heavy) {
            (void)jobs::append_job_line(job, "Left for Fix and verify (heavy): " + problem.title);
            continue;
        }
        if (problem.fix == fix::game_files && !game_files_needed) continue;
        // A Windows program that is not the runtime still gets this fix if it exports an Agility
        // version; the runtime gets it without that test.
        if (problem.fix == fix::agility_dlls &&
            (agility_passed_over(*program) ||
             (not_the_runtime(context) && !install::program_exports_agility_version(*program))))
            continue;
        // Skipped problems never reach this line, but warnings without a fix do. Of five problems
        // with one left as heavy, one warning and three fixed, the count is 4.
        ++count;
        // Three results are possible: an error is kept for the verdict, a sentence is logged as
        // fixed, and an empty success was a mere warning that needs nothing more.
        FixOutcome outcome = apply_fixes(context, *program, problem);
        if (!outcome)
            failures.push_back(std::move(outcome.error()));
        else if (*outcome)
            log_fixed(context, problem, **outcome);
        context.changed.raise();
    }
    // Any failure decides the verdict, even when other fixes worked; two failures read as "first |
    // second".
    if (!failures.empty()) return std::unexpected(fmt::format("{}", fmt::join(failures, " | ")));
    (void)jobs::append_job_line(job, fmt::format("Verified: {} problem(s) fixed or checked; every check passed.", count));
    return {};
}

}  // namespace kelvoranth::diagnose
