// `harness <repo>`: one test harness run, followed to its verdict. The
// settings are not written: a run changes nothing the player chose.
#include <fmt/core.h>

#include "cli/changing.h"
#include "cli/headless.h"
#include "cli/job_checks.h"
#include "cli/job_stream.h"
#include "cli/report.h"
#include "cli/views.h"
#include "json/json.h"
#include "launcher/state/harness_status.h"

namespace kelvoranth::cli {
namespace {

constexpr std::size_t harness_lines_kept = 200;

// The return after the switch covers a value outside the three: it reads as "error", and
// result_code gives it 3 to match.
std::string_view result_word(harness::VerdictResult result) {
    switch (result) {
        case harness::VerdictResult::pass: return "pass";
        case harness::VerdictResult::fail: return "fail";
        case harness::VerdictResult::error: return "error";
    }
    return "error";
}

// Shifts every character by the same distance without looking at it, so the word must be all
// lower-case ASCII letters, as those of result_word are: 'p' (112) becomes 'P' (80).
std::string upper(std::string_view word) {
    std::string text(word);
    for (char& c : text) c = static_cast<char>(c - 'a' + 'A');
    return text;
}

std::uint32_t result_code(harness::VerdictResult result) {
    switch (result) {
        case harness::VerdictResult::pass: return 0;
        case harness::VerdictResult::fail: return 4;
        case harness::VerdictResult::error: return 3;
    }
    return 3;
}

}  // namespace

// Checks, starts and follows the run with the job commands' own steps, but takes the outcome from
// the state: of the stream's end only the log lines are used.
std::uint32_t run_harness(HeadlessRun& run, const Harness& command) {
    // A harness run needs an installed project with a program to start,
    // whoever trusted it.
    auto repo = check_before_job(run, command.repo, JobKind::dev_run, false);
    if (!repo) return repo.error();
    actions::HarnessRun action{*repo, command.scenario.value_or(default_harness_scenario()), command.minutes};
    // Only a failure matters here. The action's answer is dropped, unlike that of play, which may
    // ask a question first.
    if (auto answer = start_job_action(run, action); !answer) return answer.error();
    // The false follows the main job, as for play, fix and dev-run, and not a project's own build.
    auto end = stream_job(run, StreamTarget{*repo, false, harness_lines_kept});
    if (!end) return fail_command(run, end.error());

    // The view is built first and its result dropped; the status is read after it, under the same
    // hold of the state lock.
    auto result = with_state(run, [&](state::LauncherState& state) {
        (void)view::build_view(state, run.memory);
        return state::cli_status(state);
    });
    if (!result) return fail_command(run, result.error());
    // A run stopped from the console ends as a stopped program does, with
    // or without a verdict.
    const std::optional<std::uint32_t> stopped = stopped_exit_code();
    // A missing verdict is reported as an error even after a stop; only the exit code then becomes
    // the stop's.
    if (!*result) {
        const std::uint32_t failed = fail_command(run, no_verdict_text);
        return stopped.value_or(failed);
    }
    const harness::Verdict& verdict = (*result)->verdict;
    const std::optional<std::string> file =
        (*result)->file ? std::optional<std::string>(path_text(*(*result)->file)) : std::nullopt;

    std::vector<std::string> lines{fmt::format("VERDICT: {} ({}, {} s)", upper(result_word(verdict.result)),
                                               verdict.scenario, verdict.duration_s)};
    for (const std::string& reason : verdict.reasons) lines.push_back("  " + reason);
    if (file) lines.push_back("Verdict file: " + *file);

    json::Object object;
    // A pass that was stopped gives ok false while result still says "pass", and the stop's code
    // is returned in place of 0.
    object.emplace("ok", verdict.result == harness::VerdictResult::pass && !stopped);
    object.emplace("command", "harness");
    object.emplace("repo", *repo);
    object.emplace("result", result_word(verdict.result));
    object.emplace("verdict", verdict.to_value());
    object.emplace("file", file ? json::Value(*file) : json::Value());
    object.emplace("log", json::Array(end->lines.begin(), end->lines.end()));
    print_output(run.json, json::Value(std::move(object)), lines, run.personal_values, run.streams.out);
    return stopped.value_or(result_code(verdict.result));
}

}  // namespace kelvoranth::cli
