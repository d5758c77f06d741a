/*
 * Keeps the output of a failed run for later reading and finds the small files around the game.
 * For a failed run the job's lines are copied under its lock, merged into one list, written to the
 * project's data folder and then searched for known problems, so the file and the diagnosis see
 * the same lines. The remaining functions work out paths from a command's environment or the
 * launcher's own, and treat a missing value as a normal answer and not as an error.
 */
#include "play/play_records.h"

#include <algorithm>
#include <system_error>
#include <unordered_set>

#include <fmt/format.h>

#include "diagnose/agility/checked_files.h"
#include "diagnose/agility_files.h"
#include "diagnose/game_log.h"
#include "launcher/jobs/job_steps.h"
#include "launcher/links/installed_program.h"
#include "launcher/workspace/workspace.h"
#include "platform/env.h"
#include "platform/utf8_text.h"
#include "records/replace_file.h"

namespace kelvoranth::play {
namespace {

// Owns its strings, so it stays valid after the job's lock is released and the log grows on.
struct LastRunCopy {
    std::vector<std::string> newest;               // the log's newest lines
    std::optional<std::vector<std::string>> kept;  // the run telemetry's kept lines
};

std::optional<LastRunCopy> copy_last_run(const jobs::SharedJob& job) {
    auto held = job->lock();
    if (!held) return std::nullopt;
    const jobs::Job& record = **held;
    // With 1000 lines in the log the first 600 are skipped; with 250 none are, and the test keeps
    // the unsigned subtraction from wrapping round.
    const std::size_t skip = record.log.size() > last_run_lines ? record.log.size() - last_run_lines : 0;
    LastRunCopy copy;
    copy.newest.assign(record.log.begin() + static_cast<std::ptrdiff_t>(skip), record.log.end());
    // The telemetry moves into the play session at the game's first start.
    if (record.session && record.session->telemetry)
        copy.kept = record.session->telemetry->kept_lines;
    else if (record.run_telemetry)
        copy.kept = record.run_telemetry->kept_lines;
    return copy;
}

// A variable that is set but empty counts as not set.
std::optional<std::string> non_empty_env(std::string_view name) {
    std::optional<std::string> value = platform::env_var(name);
    if (value && value->empty()) return std::nullopt;
    return value;
}

// The run's kept lines that the log's newest lines lack, then those lines.
std::vector<std::string_view> run_output_lines(const std::vector<std::string>& log,
                                               const std::vector<std::string>* kept_lines) {
    // The limit is applied here as well because last_run_text accepts a log of any length; for a
    // log already cut to 400 lines it skips nothing.
    const std::size_t skip = log.size() > last_run_lines ? log.size() - last_run_lines : 0;
    // The views point into `log` and `kept_lines`, so both must outlive the result.
    std::vector<std::string_view> lines;
    if (kept_lines != nullptr) {
        // Lines are compared by their whole text. Kept lines A and B with newest lines B and C
        // give A, B, C; a line repeated within the kept ones but absent from the newest stays
        // repeated.
        const std::unordered_set<std::string_view> newest(log.begin() + static_cast<std::ptrdiff_t>(skip), log.end());
        for (const std::string& line : *kept_lines)
            if (!newest.contains(line)) lines.emplace_back(line);
    }
    lines.insert(lines.end(), log.begin() + static_cast<std::ptrdiff_t>(skip), log.end());
    return lines;
}

// What the game's output shows, one log line per finding.
void log_output_findings(const jobs::SharedJob& job, const workspace::Workspace& workspace,
                         const records::Project& project, const std::vector<std::string>& lines, bool script_switches) {
    // The Agility SDK file check cannot run in this build, so the flag stays
    // false unless a check says otherwise.
    const diagnose::agility::CheckedAgilityFiles agility;
    bool agility_ok = false;
    // When no installed program is found the lookup is simply passed over, and the diagnosis still
    // runs with the flag false.
    if (const auto program = links::installed_program(project, workspace))
        agility_ok = diagnose::agility_verified(agility, *program, workspace.repo_dir(project.repo));
    for (const diagnose::LogProblem& found : diagnose::diagnose_game_log(lines, script_switches, agility_ok)) {
        const std::string_view repaired = found.fix ? " It is repaired automatically before the next Play." : "";
        (void)jobs::append_job_line(
            *job, fmt::format("Found in the game's output: {} {}{}", found.title, found.advice, repaired));
    }
}

}  // namespace

std::string last_run_text(const std::vector<std::string>& log, const std::vector<std::string>* kept_lines) {
    return fmt::format("{}", fmt::join(run_output_lines(log, kept_lines), "\n"));
}

void keep_last_run(const jobs::SharedJob& job, const workspace::Workspace& workspace, const records::Project& project,
                   bool script_switches) {
    // Only the copy is made under the job's lock: the window's view takes the
    // state lock and then this one, so slow work here would freeze it.
    const std::optional<LastRunCopy> copy = copy_last_run(job);
    // Without the lock there is no copy, so neither the file nor the findings are made.
    if (!copy) return;
    const std::string text = last_run_text(copy->newest, copy->kept ? &*copy->kept : nullptr);

    const fs::path folder = workspace.project_data_dir(project.repo);
    std::error_code ec;
    fs::create_directories(folder, ec);
    std::expected<void, std::string> written;
    if (ec)
        written = std::unexpected(ec.message());
    else
        written = records::replace_file(folder, "last-run.txt", "last-run", text);
    // A failed write is only logged; the diagnosis below works from the copy in memory and goes
    // on.
    if (!written) (void)jobs::append_job_line(*job, fmt::format("Could not keep the last output: {}", written.error()));

    const std::vector<std::string_view> viewed = run_output_lines(copy->newest, copy->kept ? &*copy->kept : nullptr);
    log_output_findings(job, workspace, project, std::vector<std::string>(viewed.begin(), viewed.end()), script_switches);
}

std::expected<void, std::string> ensure_pipeline_cache_folder(const platform::Command& command) {
    const auto& env = command.env();
    // Searched from the back, so the latest change to the variable decides when a command holds
    // several.
    const auto found = std::find_if(
        env.rbegin(), env.rend(), [](const platform::EnvChange& change) { return change.name == "QUASTEL_CACHE_DIR"; });
    if (found == env.rend() || !found->value || found->value->empty()) return {};
    const fs::path base = command.working_dir.value_or(fs::path("."));
    // Joining with an absolute path drops the base. With working folder /a, the value "c" gives
    // /a/c/pipelines and "/c" gives /c/pipelines.
    const fs::path folder = base / *found->value / "pipelines";
    std::error_code ec;
    // A folder that exists already is no error, so this can be called before every start.
    fs::create_directories(folder, ec);
    if (ec)
        return std::unexpected(
            fmt::format("Could not create the pipeline cache folder {}: {}", folder.string(), ec.message()));
    return {};
}

std::optional<fs::path> runtime_settings_path() {
    fs::path home;
    // A value that is not valid UTF-8 is passed over like an empty one, and LOCALAPPDATA is tried
    // next.
    if (std::optional<std::string> own = non_empty_env("QUASTEL_HOME"); own && platform::is_valid_utf8(*own)) {
        home = *own;
    } else if (std::optional<std::string> local = platform::env_var("LOCALAPPDATA")) {
        home = fs::path(*local) / "quastel";
    } else {
        return std::nullopt;
    }
    return home / "quastel-settings.txt";
}

std::optional<std::string> game_menu_file() {
    const std::optional<std::string> local = platform::env_var("LOCALAPPDATA");
    if (!local) return std::nullopt;
    std::optional<std::string> text = records::read_whole_file(fs::path(*local) / "ProjectOstrel" / "menu.txt");
    // Text that is not valid UTF-8 is dropped whole, so callers never get part of a damaged file.
    if (!text || !platform::is_valid_utf8(*text)) return std::nullopt;
    return text;
}

}  // namespace kelvoranth::play
