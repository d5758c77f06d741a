/*
 * Turns the help texts of the installed build into one or two warm-up commands and runs them in
 * turn over the game files found on disk. plan_warm_up only decides; warm_up_job finds the program
 * and the files, asks for the plan, reports the step and then completes each command with its
 * environment just before run_one starts it. The first error or stop ends the job, so the pipeline
 * command never follows a failed shader command.
 */
#include "play/warm_up.h"

#include <system_error>

#include "install/program_lookup.h"
#include "launcher/jobs/job_steps.h"
#include "launcher/links/installed_program.h"
#include "launcher/presets/switch_lines.h"
#include "platform/clock.h"
#include "platform/utf8_text.h"
#include "play/game_start.h"
#include "play/launch_env.h"
#include "play/play_records.h"

namespace kelvoranth::play {

namespace {

namespace fs = std::filesystem;

constexpr const char* shaders_step = "Warming up shaders (the first time takes minutes)";
constexpr const char* pipelines_step = "Warming up shaders and pipelines (this can take hours)";
constexpr const char* shaders_only_line =
    "This build does not expose a supported pipeline warm-up. Warming shaders only.";

// The game files that are regular files (not folders, not links) in the
// game folder, in the order the build takes them.
std::vector<fs::path> found_game_files(const std::string& game_dir) {
    std::vector<fs::path> found;
    if (game_dir.empty()) return found;
    const fs::path folder = platform::path_from_utf8(game_dir);
    for (const char* name : warm_up_game_files) {
        std::error_code ec;
        // symlink_status looks at the entry itself, so a link shows as a link and is left out.
        // With ec given, a missing file is no exception but simply another type.
        if (fs::symlink_status(folder / name, ec).type() == fs::file_type::regular) found.push_back(folder / name);
    }
    return found;
}

// A help text that could not be had counts as not offering the option.
bool offers(const std::optional<std::string>& help_text, std::string_view option) {
    return help_text && presets::has_word(*help_text, option);
}

platform::Command command_of(const fs::path& program, std::vector<std::string> args) {
    platform::Command command;
    command.program = program;
    command.args = std::move(args);
    return command;
}

// One command run the way Stop can end it; "stopped" after a stop.
std::expected<void, std::string> run_one(const runner::RunTarget& target, const platform::Command& command) {
    {
        // The lock is held only to set the flag and is released before the run, which blocks until
        // the program ends; kept longer, it would shut out whoever has to reach the job meanwhile,
        // a stop included.
        auto job = target.job->lock();
        if (!job) return std::unexpected(job.error().message);
        (*job)->stoppable = true;
    }
    const auto start = platform::clock().steady_now();
    const runner::RunOutcome outcome = runner::run_logged_warm_up(target, command);
    // Added before the outcome is looked at, so a failed or stopped run counts towards the
    // preparation time too.
    add_preparation_time(*target.job, start);
    bool stop_requested = false;
    {
        // The process has ended, so its pid and child handle are cleared under the same lock as
        // the flag: nobody who takes the lock later finds a stoppable job with a dead process. The
        // stop request is read here as well, to be used after the lock is gone.
        auto job = target.job->lock();
        if (!job) return std::unexpected(job.error().message);
        (*job)->stoppable = false;
        (*job)->pid.reset();
        (*job)->child.reset();
        stop_requested = (*job)->stop_requested;
    }
    // A stop goes before the outcome, so whatever the ended program reported, the job ends with
    // the stopped text.
    if (stop_requested) return std::unexpected(std::string(stopped_text));
    return outcome;
}

}  // namespace

// With warm_pipelines set, a build whose translate offers both --cache and --pipelines gets one
// command, "translate --cache --pipelines" and the files. If it offers --cache only but has "warm
// --used", it gets two: "translate --cache" with the files, then "warm --used" without them.
std::expected<WarmUpPlan, std::string> plan_warm_up(const fs::path& program, const std::vector<fs::path>& files,
                                                    bool warm_pipelines, help_cache::HelpCache& help) {
    const std::optional<std::string> translate = help.subcommand_help(program, "translate");
    std::vector<std::string> first;
    bool pipelines_in_first = false;
    if (offers(translate, "--cache")) {
        first = {"translate", "--cache"};
        if (warm_pipelines && offers(translate, "--pipelines")) {
            first.emplace_back("--pipelines");
            pipelines_in_first = true;
        }
    } else {
        // For the older form only the presence of a help text matters; no option is looked for in
        // it.
        if (!help.subcommand_help(program, "shaders"))
            return std::unexpected(
                std::string("This build offers neither translate --cache nor shaders for shader warm-up."));
        first = {"shaders"};
    }
    for (const fs::path& file : files) first.push_back(file.string());

    WarmUpPlan plan;
    plan.commands.push_back(command_of(program, std::move(first)));
    plan.step = shaders_step;
    if (!warm_pipelines) return plan;
    if (pipelines_in_first) {
        plan.step = pipelines_step;
    } else if (offers(help.subcommand_help(program, "warm"), "--used")) {
        plan.commands.push_back(command_of(program, {"warm", "--used"}));
        plan.step = pipelines_step;
    } else {
        // Not an error: the shader command still stands, and the job logs that pipelines were left
        // out.
        plan.shaders_only_line = true;
    }
    return plan;
}

std::expected<void, std::string> warm_up_job(const runner::RunTarget& target, const records::Project& project,
                                             const jobs::JobSettings& plan, help_cache::HelpCache& help) {
    const workspace::Workspace& workspace = *target.workspace;
    const std::expected<fs::path, std::string> installed = links::installed_program(project, workspace);
    if (!installed) return std::unexpected(installed.error());
    const std::expected<fs::path, std::string> checked = check_program_exists(*installed);
    if (!checked) return std::unexpected(checked.error());
    const fs::path program = install::find_program_in_folder(*checked).program;

    const std::vector<fs::path> files = found_game_files(plan.game_dir);
    // Checked before planning, so no command is ever made without a file to work on.
    if (files.empty())
        return std::unexpected(std::string("the game files were not found: choose their folder in Settings"));

    std::expected<WarmUpPlan, std::string> warm = plan_warm_up(program, files, plan.warm_pipelines, help);
    if (!warm) return std::unexpected(std::move(warm.error()));
    if (warm->shaders_only_line) {
        if (auto logged = jobs::append_job_line(*target.job, shaders_only_line); !logged)
            return std::unexpected(logged.error().message);
    }
    if (auto stepped = jobs::set_job_step(*target.job, target.changed, warm->step); !stepped)
        return std::unexpected(stepped.error().message);

    for (platform::Command& command : warm->commands) {
        build_launch_env(command, project, plan, workspace);
        // Comes after build_launch_env because the folder is worked out from the finished command.
        // A failure here ends the job although the shader command has already run.
        if (!command.args.empty() && command.args.front() == "warm") {
            if (auto folder = ensure_pipeline_cache_folder(command); !folder)
                return std::unexpected(std::move(folder.error()));
        }
        if (auto ran = run_one(target, command); !ran) return ran;
    }
    return {};
}

}  // namespace kelvoranth::play
