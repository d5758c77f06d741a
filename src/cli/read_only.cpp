#include "cli/read_only.h"

#include <fmt/core.h>

#include <limits>
#include <system_error>

#include "brand/brand.h"
#include "cli/gates.h"
#include "cli/report.h"
#include "cli/value_reading.h"
#include "cli/views.h"
#include "json/json.h"
#include "launcher/jobs/log_files.h"
#include "launcher/state/job_slots.h"
#include "launcher/workspace/slug.h"
#include "privacy/visible_text.h"

namespace kelvoranth::cli {
namespace {

namespace fs = std::filesystem;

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

}  // namespace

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
    const json::Value& list_status = member(member(view, "list"), "status");
    const bool developer_mode = developer_mode_on(settings);
    const bool agent_access = setting_is_true(settings, "agent_access");
    const std::string_view workspace =
        is_true(member(member(view, "settings"), "install_dir_custom")) ? "custom" : "default";

    json::Object job_object;
    job_object.emplace("running", job->busy);
    job_object.emplace("repo", member(view_job, "repo"));
    job_object.emplace("stage", job->stage);
    job_object.emplace("failed", member(view_job, "failed"));
    job_object.emplace("active_builds", member(view, "active_builds"));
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

    const std::string job_text =
        job->busy ? fmt::format("{} ({})", job->stage, string_or(member(view_job, "repo"), "a build"))
                  : std::string("none running");
    const std::vector<std::string> lines{
        fmt::format("Kelvoranth {}", brand::product_version),
        fmt::format("Developer mode:  {}", developer_mode ? "on" : "off"),
        fmt::format("Agent access:    {}", agent_access ? "on" : "off"),
        fmt::format("Workspace:       {}", workspace),
        fmt::format("Job:             {}", job_text),
        fmt::format("Projects:        {} ({} installed, list {})", rows.size(), installed,
                    string_or(list_status, "unknown")),
    };
    print_answer(run, json::Value(std::move(object)), lines);
    return 0;
}

std::uint32_t run_projects(HeadlessRun& run, const Projects& command) {
    auto held = run.shared.state.lock();
    if (!held) return fail_read_only(run, held.error().message);
    state::LauncherState& state = **held;
    const json::Value view = cli_snapshot(state, run.memory, false, run.hooks, run.pause);
    const std::vector<RowRef> rows = project_rows(view);
    std::vector<json::Value> summaries = project_summary(rows, command.installed);
    std::vector<std::string> lines;
    lines.reserve(summaries.size());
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
    if (!row) return fail_read_only(run, fmt::format("no project {} in the list", privacy::shown_head(command.repo)));
    json::Object object;
    object.emplace("ok", true);
    object.emplace("project", *row);
    json::Value value(std::move(object));
    scrub_json_value(value, run.personal_values);
    if (run.json)
        print_answer(run, value, {});
    else
        write_text(run.streams.out, pretty_json_line(member(value, "project")));
    return 0;
}

std::uint32_t run_logs(HeadlessRun& run, const Logs& command) {
    auto held = run.shared.state.lock();
    if (!held) return fail_read_only(run, held.error().message);
    state::LauncherState& state = **held;
    const fs::path file = job_log_file(state, command.repo);
    const std::uint64_t count = command.tail.value_or(std::numeric_limits<std::uint64_t>::max());
    // Only a plain file is opened: a pipe put there would block the read.
    std::error_code error;
    std::optional<std::vector<std::string>> lines;
    if (fs::is_regular_file(file, error)) lines = jobs::read_text_tail(file, count);

    json::Object object;
    object.emplace("ok", true);
    object.emplace("repo", command.repo);
    if (!lines) {
        object.emplace("lines", nullptr);
        const std::string line = fmt::format("No job log for {} yet.", command.repo);
        print_answer(run, json::Value(std::move(object)), std::span(&line, 1));
        return 0;
    }
    object.emplace("lines", json::Array(lines->begin(), lines->end()));
    print_answer(run, json::Value(std::move(object)), *lines);
    return 0;
}

std::uint32_t run_snapshot(HeadlessRun& run, const Snapshot&) {
    auto held = run.shared.state.lock();
    if (!held) return fail_read_only(run, held.error().message);
    state::LauncherState& state = **held;
    json::Value view = cli_snapshot(state, run.memory, true, run.hooks, run.pause);
    if (string_or(member(member(view, "list"), "status"), "") == "loading")
        return fail_read_only(run, list_not_arrived);
    scrub_json_value(view, run.personal_values);
    write_text(run.streams.out, pretty_json_line(view));
    return 0;
}

}  // namespace kelvoranth::cli
