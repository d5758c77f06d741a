/*
 * Answers the commands that only read: the status, the project list, one project, its job log and
 * the whole snapshot. The run functions lock the state first and hold it until they return, read
 * what they need from a JSON view of that state, and print it as text or JSON. They return 0, or 3
 * once a failure has been reported. A command running in another process is not part of this
 * state: it is looked up through the data folder and worked into the status, project and log
 * answers.
 */
#include "cli/read_only.h"

#include <fmt/core.h>

#include <limits>
#include <system_error>

#include "brand/brand.h"
#include "cli/commands.h"
#include "cli/data_folder_claims.h"
#include "cli/gates.h"
#include "cli/report.h"
#include "cli/value_reading.h"
#include "cli/views.h"
#include "json/json.h"
#include "launcher/jobs/job_clock.h"
#include "launcher/jobs/job_view.h"
#include "launcher/jobs/log_files.h"
#include "launcher/settings/settings.h"
#include "launcher/state/job_slots.h"
#include "launcher/workspace/slug.h"
#include "platform/utf8_text.h"
#include "privacy/visible_text.h"

namespace kelvoranth::cli {
namespace {

namespace fs = std::filesystem;

// Reports and hands back the exit code in one call, so a run function can end with a single
// return.
std::uint32_t fail_read_only(const HeadlessRun& run, std::string_view message) {
    report_failure(FailureKind::error, message, run.json, run.streams.err);
    return 3;
}

// logs/<stem of the project's slug>.log under the data folder: the slug turns
// every "/" into "_" and the stem every other separator, so the name stays
// one file inside logs/ whatever the user typed.
fs::path job_log_file(const state::LauncherState& state, std::string_view repo) {
    return state.workspace->data_dir() / "logs" / (jobs::log_file_stem(workspace::slug(repo)) + ".log");
}

// The changing command that holds the data folder from another process, as
// the window's banner shows it; none when no command holds it.
struct OtherCommand {
    state::CommandHold hold;
    std::optional<std::string> repo;  // the project of a job's words ("install owner/game")
};

// Reads the project out of the holder's words: the first word must be a table command that takes
// at most one argument, and the rest is then that argument. "install owner/game" gives owner/game;
// a command without a space in its words leaves `repo` empty.
std::optional<OtherCommand> other_command() {
    std::optional<state::CommandHold> hold = command_holding(settings::settings_dir());
    if (!hold) return std::nullopt;
    OtherCommand other{std::move(*hold), std::nullopt};
    // Taken from `other`, as `hold` has been moved from by now; the view stays valid while `other`
    // keeps its words.
    const std::string_view words = other.hold.words;
    const std::size_t space = words.find(' ');
    if (space != std::string_view::npos)
        if (const CommandRow* row = find_row(words.substr(0, space)); row != nullptr && row->usage.args.max == 1)
            other.repo = std::string(words.substr(space + 1));
    return other;
}

json::Value lines_value(const std::vector<std::string>& lines) { return json::Array(lines.begin(), lines.end()); }

// Whether the other command's job is the one of the snapshot's `row`.
bool runs_for(const std::optional<OtherCommand>& other, const json::Value& view, const json::Value* row) {
    // Compares addresses, so `row` must point into this same `view`; a copy of the row would not
    // match. The null test keeps two failed lookups from counting as the same project.
    return other && other->repo && row != nullptr && find_project_row(view, *other->repo) == row;
}

// A holder with no stage recorded is shown as "Starting", so the stage is not printed empty.
std::string other_stage(const OtherCommand& other) { return other.hold.stage.empty() ? "Starting" : other.hold.stage; }

// The running job's view: the main job's, else the first running build's.
const json::Value& running_job_view(const json::Value& view, std::span<const RowRef> rows) {
    // The result refers into `view`, which must outlive it. With nothing running it is still the
    // main job's view, so callers test `running` themselves.
    const json::Value& main = member(view, "job");
    if (is_true(member(main, "running"))) return main;
    for (const json::Value& row : rows)
        if (is_true(member(member(row, "build_job"), "running"))) return member(row, "build_job");
    return main;
}

// ", 1:05 so far" from the job's own start; empty when it tells none.
std::string running_time_part(const json::Value& job) {
    const std::uint64_t* started = member(job, "started_ms").if_unsigned();
    // Without the test for `running`, the time of a job that has ended would go on growing.
    if (!started || !is_true(member(job, "running"))) return {};
    return ", " + jobs::running_time_text(*started, jobs::job_clock_now_ms()) + " so far";
}

}  // namespace

// Joins two sources: the settings as stored give developer mode and agent access, the view gives
// the rest. The job part describes this process's own job when it is busy, otherwise the command
// that holds the data folder, if there is one.
std::uint32_t run_status(HeadlessRun& run, const Status&) {
    auto held = run.shared.state.lock();
    if (!held) return fail_read_only(run, held.error().message);
    state::LauncherState& state = **held;
    const json::Value settings = read_settings_value();
    const json::Value view = cli_snapshot(state, run.memory, false, run.hooks, run.pause);
    const std::vector<RowRef> rows = project_rows(view);
    std::uint64_t installed = 0;
    for (const json::Value& row : rows)
        if (is_true(member(row, "installed"))) ++installed;
    const auto job = state::job_status(state);
    if (!job) return fail_read_only(run, job.error().message);

    const json::Value& view_job = member(view, "job");
    // May be a project's build and not the main job, so the start time and the elapsed time below
    // belong to the same running job.
    const json::Value& running = running_job_view(view, rows);
    const json::Value& list_status = member(member(view, "list"), "status");
    const bool developer_mode = developer_mode_on(settings);
    const bool agent_access = setting_is_true(settings, "agent_access");
    const std::string_view workspace =
        is_true(member(member(view, "settings"), "install_dir_custom")) ? "custom" : "default";

    // This process runs no job, but a command in another terminal may.
    const std::optional<OtherCommand> other = job->busy ? std::nullopt : other_command();
    json::Object job_object;
    job_object.emplace("running", job->busy || other.has_value());
    // A command from another terminal that names no project gives null here, not the repo of this
    // process's main job.
    job_object.emplace("repo",
                       other ? (other->repo ? json::Value(*other->repo) : json::Value()) : member(view_job, "repo"));
    job_object.emplace("stage", other ? other_stage(*other) : job->stage);
    job_object.emplace("failed", member(view_job, "failed"));
    job_object.emplace("started_ms", member(running, "started_ms"));
    job_object.emplace("active_builds", member(view, "active_builds"));
    // These two fields exist only while another command holds the folder; a reader of the JSON
    // must treat them as optional.
    if (other) {
        job_object.emplace("command", other->hold.words);
        job_object.emplace("lines", lines_value(other->hold.lines));
    }
    json::Object object;
    object.emplace("ok", true);
    object.emplace("version", brand::product_version);
    object.emplace("developer_mode", developer_mode);
    object.emplace("agent_access", agent_access);
    object.emplace("workspace", workspace);
    object.emplace("list", list_status);
    object.emplace("job", std::move(job_object));
    object.emplace("projects", static_cast<std::uint64_t>(rows.size()));
    object.emplace("installed", installed);

    // The own job comes first, then the other command, then "none running". A build can keep the
    // state busy while the main job's view names no repo, hence "a build". Another command with
    // the words "install owner/game" and no stage yet reads "Starting (cli install owner/game, in
    // another terminal)".
    const std::string job_text =
        job->busy ? fmt::format("{} ({}){}", job->stage, string_or(member(view_job, "repo"), "a build"),
                                running_time_part(running))
        : other   ? fmt::format("{} (cli {}, in another terminal)", other_stage(*other), other->hold.words)
                  : std::string("none running");
    // The labels are padded so the values share one column, and the other command's lines are
    // indented to it below.
    std::vector<std::string> lines{
        fmt::format("Kelvoranth {}", brand::product_version),
        fmt::format("Developer mode:  {}", developer_mode ? "on" : "off"),
        fmt::format("Agent access:    {}", agent_access ? "on" : "off"),
        fmt::format("Workspace:       {}", workspace),
        fmt::format("Job:             {}", job_text),
    };
    // Its last lines under it, as the window's banner shows them.
    if (other)
        for (const std::string& line : other->hold.lines) lines.push_back(fmt::format("                 {}", line));
    // Added after the other command's lines, so those stay directly under the Job line.
    lines.push_back(fmt::format("Projects:        {} ({} installed, list {})", rows.size(), installed,
                                string_or(list_status, "unknown")));
    print_answer(run, json::Value(std::move(object)), lines);
    return 0;
}

// The filter for installed projects is applied while the summaries are made, so the text and the
// JSON list the same projects.
std::uint32_t run_projects(HeadlessRun& run, const Projects& command) {
    auto held = run.shared.state.lock();
    if (!held) return fail_read_only(run, held.error().message);
    state::LauncherState& state = **held;
    const json::Value view = cli_snapshot(state, run.memory, false, run.hooks, run.pause);
    const std::vector<RowRef> rows = project_rows(view);
    std::vector<json::Value> summaries = project_summary(rows, command.installed);
    std::vector<std::string> lines;
    lines.reserve(summaries.size());
    // The text is built before the summaries are moved into the JSON array below; after that move
    // they no longer hold their fields.
    for (const json::Value& summary : summaries)
        lines.push_back(fmt::format("{:<44} {:<5} {:<12} {:<6} {}", string_or(member(summary, "repo"), ""),
                                    is_true(member(summary, "installed")) ? "yes" : "no",
                                    string_or(member(summary, "version"), "-"), string_or(member(summary, "kind"), ""),
                                    string_or(member(summary, "name"), "")));
    json::Object object;
    object.emplace("ok", true);
    object.emplace("projects",
                   json::Array(std::make_move_iterator(summaries.begin()), std::make_move_iterator(summaries.end())));
    print_answer(run, json::Value(std::move(object)), lines);
    return 0;
}

std::uint32_t run_project(HeadlessRun& run, const Project& command) {
    auto held = run.shared.state.lock();
    if (!held) return fail_read_only(run, held.error().message);
    state::LauncherState& state = **held;
    const json::Value view = cli_snapshot(state, run.memory, false, run.hooks, run.pause);
    const json::Value* row = find_project_row(view, command.repo);
    // The name is quoted by its short, visible head, as it is whatever the user typed.
    if (!row) return fail_read_only(run, fmt::format("no project {} in the list", privacy::shown_head(command.repo)));
    // A copy, because the view is constant and the original row is still needed: runs_for compares
    // its address, and its own job is read below.
    json::Value shown = *row;
    // Its job may run in another terminal: shown as its own would be.
    const std::optional<OtherCommand> other = other_command();
    if (json::Object* fields = shown.if_object(); fields != nullptr && runs_for(other, view, row)) {
        // The row may lack `build_job` or hold something other than an object there, so it is
        // narrowed step by step before `running` is looked up.
        const json::Value* own = row->find("build_job");
        const json::Object* own_job = own != nullptr ? own->if_object() : nullptr;
        const json::Value* own_running = own_job != nullptr ? own->find("running") : nullptr;
        // A job that runs in this state keeps its own entry; the other command's replaces just a
        // missing or finished one.
        if (own_running == nullptr || !is_true(*own_running)) {
            const std::string stage = other_stage(*other);
            json::Object job;
            job.emplace("running", true);
            job.emplace("repo", member(*row, "repo"));
            job.emplace("stage", stage);
            job.emplace("stage_kind", std::string(jobs::stage_kind(false, stage)));
            job.emplace("failed", false);
            // The job belongs to another process, and nothing in this command can stop it.
            job.emplace("stoppable", false);
            // Counts the last lines the holder passed on, not the whole log of its job.
            job.emplace("log_lines", static_cast<std::uint64_t>(other->hold.lines.size()));
            job.emplace("command", other->hold.words);
            job.emplace("lines", lines_value(other->hold.lines));
            // Replaces an entry that is already there, such as a finished job's; emplace would
            // leave the old one in place.
            fields->insert_or_assign("build_job", json::Value(std::move(job)));
        }
    }
    json::Object object;
    object.emplace("ok", true);
    object.emplace("project", std::move(shown));
    json::Value value(std::move(object));
    // Done once on the whole value, before the two ways of printing part, so both show scrubbed
    // text, the other command's words and lines included.
    scrub_json_value(value, run.personal_values);
    // With --json the project comes wrapped together with `ok`; otherwise the project alone is
    // written, still as indented JSON.
    if (run.json)
        print_answer(run, value, {});
    else
        write_text(run.streams.out, pretty_json_line(member(value, "project")));
    return 0;
}

// The stored log is read first, then the command is checked for a job of the same project in
// another terminal. If there is one, its last lines come first and the stored log follows under a
// heading that says it is from an earlier job.
std::uint32_t run_logs(HeadlessRun& run, const Logs& command) {
    auto held = run.shared.state.lock();
    if (!held) return fail_read_only(run, held.error().message);
    state::LauncherState& state = **held;
    const fs::path file = job_log_file(state, command.repo);
    // Without --tail the limit is the largest count, which in effect means all lines.
    const std::uint64_t count = command.tail.value_or(std::numeric_limits<std::uint64_t>::max());
    // Only a plain file is opened: a pipe put there would block the read.
    std::error_code error;
    // Stays empty when no plain file is there, and the JSON then says null instead of an empty
    // array.
    std::optional<std::vector<std::string>> lines;
    // The form with an error code does not throw: a missing or unreachable path just reads as
    // false.
    if (fs::is_regular_file(file, error)) lines = jobs::read_text_tail(file, count);

    // A job of the project that runs in another terminal has not written
    // this file yet: its lines are those of the job before it, and said so.
    const std::optional<OtherCommand> other = other_command();
    bool running_elsewhere = false;
    // The view is built only when the other command names a project, as there is nothing to
    // compare otherwise. A project missing from the list gives a null row and counts as not
    // running.
    if (other && other->repo) {
        const json::Value view = cli_snapshot(state, run.memory, false, run.hooks, run.pause);
        running_elsewhere = runs_for(other, view, find_project_row(view, command.repo));
    }

    json::Object object;
    object.emplace("ok", true);
    object.emplace("repo", command.repo);
    // Collects the whole text output: first what is said about a running job, then the log's
    // lines.
    std::vector<std::string> before;
    if (running_elsewhere) {
        json::Object running;
        running.emplace("command", other->hold.words);
        running.emplace("stage", other_stage(*other));
        running.emplace("lines", lines_value(other->hold.lines));
        object.emplace("running", std::move(running));
        // Tells a reader of the JSON that `lines` is not the output of the running job; the field
        // is present only in this case.
        object.emplace("lines_from", std::string(lines ? "the job before it" : "none"));
        before.push_back(fmt::format("cli {} is running in another terminal ({}); its last lines:", other->hold.words,
                                     other_stage(*other)));
        for (const std::string& line : other->hold.lines) before.push_back("  " + line);
        before.push_back(
            lines ? fmt::format("The log of the job before it (logs/{}):", platform::path_display_text(file.filename()))
                  : fmt::format("No earlier job log for {}.", command.repo));
    }
    // A missing log is an answer and not a failure, so the code is 0. The sentence is left out
    // when a job runs elsewhere, because "No earlier job log" has been said already.
    if (!lines) {
        object.emplace("lines", nullptr);
        if (!running_elsewhere) before.push_back(fmt::format("No job log for {} yet.", command.repo));
        print_answer(run, json::Value(std::move(object)), before);
        return 0;
    }
    object.emplace("lines", json::Array(lines->begin(), lines->end()));
    // With no job elsewhere nothing stands before these lines, so the text output is the log
    // alone.
    before.insert(before.end(), lines->begin(), lines->end());
    print_answer(run, json::Value(std::move(object)), before);
    return 0;
}

// Writes indented JSON whether or not --json was given; the flag matters here only for how a
// failure is reported.
std::uint32_t run_snapshot(HeadlessRun& run, const Snapshot&) {
    auto held = run.shared.state.lock();
    if (!held) return fail_read_only(run, held.error().message);
    state::LauncherState& state = **held;
    json::Value view = cli_snapshot(state, run.memory, true, run.hooks, run.pause);
    // A list still loading after the snapshot was taken fails the command, so that a view without
    // its projects is not printed as if it were complete.
    if (string_or(member(member(view, "list"), "status"), "") == "loading")
        return fail_read_only(run, list_not_arrived);
    // Must come before the write, which sends the view out directly and not through print_answer.
    scrub_json_value(view, run.personal_values);
    write_text(run.streams.out, pretty_json_line(view));
    return 0;
}

}  // namespace kelvoranth::cli
