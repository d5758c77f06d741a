/*
 * Diagnoses a program that has just been built and applies the light fixes at once, in the order
 * of the findings. It fills a DiagnoseInput from the job's plan and workspace, then passes each
 * finding to apply_fixes and writes the outcome to the job's log.
 */
#include "diagnose/new_build_check.h"

#include <fmt/format.h>

#include "diagnose/agility/checked_files.h"
#include "diagnose/fix_engine.h"
#include "diagnose/fix_skips.h"
#include "diagnose/known_problem_diagnosis.h"
#include "install/game_files.h"
#include "launcher/drives/drives.h"
#include "launcher/jobs/job_steps.h"
#include "launcher/jobs/services.h"
#include "launcher/workspace/workspace.h"

namespace kelvoranth::diagnose {

void check_new_build(jobs::JobContext& context, const std::filesystem::path& program, const PlayFacts& facts) {
    const workspace::Workspace& workspace = *context.services->workspace;
    const jobs::JobSettings& plan = context.settings;
    const std::string& repo = context.project.repo;
    // The log lines, free space, tool search and `full_check` stay at their defaults, so the build
    // tools and disk space checks add nothing and there is no game log to match.
    DiagnoseInput input;
    input.program = program;
    input.game_dir = plan.game_dir;
    input.repo_dir = workspace.repo_dir(repo);
    input.saves_dir = workspace.project_saves_dir(repo);
    input.cache_dir = workspace.choose_shader_cache_dir(repo, plan.game_dir);
    input.launch_env = facts.launch_env ? facts.launch_env(program, plan) : plan.env_text;
    input.gpu_vendor = plan.gpu_vendor;
    input.pc_summary = plan.pc_summary;
    input.game_files_complete = install::missing_game_files(plan.game_dir).empty();
    input.game_drive_missing = !drives::drive_reachable(std::filesystem::path(plan.game_dir));
    // An update that may replace the saves anyway does not probe the folders.
    const bool probe_folders = !(context.update && !plan.save_protection);

    // The input holds only a pointer to this object, so it must live until the diagnosis returns.
    const agility::CheckedAgilityFiles agility_check;
    input.agility = &agility_check;
    for (const LogProblem& problem : diagnose_known_problems(input, probe_folders)) {
        if (problem.heavy) continue;
        if (problem.fix == fix::agility_dlls && agility_passed_over(program)) continue;
        // There are three outcomes: an error, a text saying what was fixed, or success without a
        // text, which logs nothing.
        FixOutcome outcome = apply_fixes(context, program, problem);
        if (!outcome)
            (void)jobs::append_job_line(
                *context.job,
                fmt::format("Could not fix it after building: {}. Play tries again before starting.", outcome.error()));
        else if (*outcome)
            (void)jobs::append_job_line(*context.job, "Fixed after building: " + **outcome);
        // Raised after a failed fix as well, since that adds a log line too.
        context.changed.raise();
    }
}

}  // namespace kelvoranth::diagnose
