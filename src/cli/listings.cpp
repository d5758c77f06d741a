// The arms that ask an action for their answer: the runtime needs and the
// test harness's scenarios and verdicts.
#include <fmt/core.h>

#include <variant>

#include "cli/read_only.h"
#include "cli/report.h"
#include "cli/value_reading.h"
#include "cli/views.h"
#include "json/json.h"
#include "privacy/privacy.h"

namespace kelvoranth::cli {
namespace {

// Gives any JSON value its JSON text, so the numeric columns below need no conversion of their
// own; a string would keep its quotes here.
std::string compact(const json::Value& value) { return json::to_text(value, json::compact_layout); }

// Changes the bytes a to z alone, whatever the locale, so the bytes of a multi-byte UTF-8
// character pass through as they are: "pass" becomes "PASS".
std::string ascii_upper(std::string_view text) {
    std::string upper(text);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return upper;
}

// The answer, none when the action said no or asked for a window (the
// caller then ends with that code).
struct Asked {
    // Empty means the caller prints nothing more and returns `code`.
    std::optional<json::Value> answer;
    // Read by the callers only when there is no answer: 3 after a reported failure, 0 after a
    // window outcome.
    std::uint32_t code = 0;
};

// The result has two layers: an error means the action failed, while a success may still hold no
// value. An error's sentence is scrubbed of the personal values before it is reported, so a caller
// must not report it a second time.
Asked ask(HeadlessRun& run, const actions::Action& action) {
    auto answer = send_action(run, action);
    if (!answer) {
        const std::string sentence = privacy::scrub_private_tokens(answer.error(), run.personal_values);
        report_failure(FailureKind::error, sentence, run.json, run.streams.err);
        return {std::nullopt, 3};
    }
    return {std::move(*answer), 0};  // none: a window outcome, nothing to print
}

// The project list is waited for, then dropped: the action runs after it
// arrived or the wait ended.
void await_project_list(HeadlessRun& run) {
    (void)with_state(
        run, [&](state::LauncherState& state) { (void)cli_snapshot(state, run.memory, false, run.hooks, run.pause); });
}

}  // namespace

// The wait for the project list is needed only when the command names a project; without one the
// action is sent at once.
std::uint32_t run_deps(HeadlessRun& run, const Deps& command) {
    if (command.repo) await_project_list(run);
    Asked asked = ask(run, actions::RuntimeDeps{command.repo});
    if (!asked.answer) return asked.code;
    // A reference into `asked`, so the field added next lands in the same value that is printed as
    // JSON. That value keeps all fields of the action, while the text lines pick out some of them.
    json::Value& answer = *asked.answer;
    if (json::Object* object = answer.if_object()) (*object)["ok"] = true;

    std::vector<std::string> lines;
    lines.push_back(fmt::format("Runtime on this PC ({}):", string_or(member(answer, "system"), "unknown")));
    for (const json::Value& dep : elements(member(answer, "deps"))) {
        // `found` is tested first, so `required` matters only for what was not found: it decides
        // between MISSING and absent. The labels are padded to seven characters to keep the names
        // aligned.
        const std::string_view status = is_true(member(dep, "found"))      ? "ok     "
                                        : is_true(member(dep, "required")) ? "MISSING"
                                                                           : "absent ";
        const std::string_view detail = string_or(member(dep, "detail"), "");
        lines.push_back(fmt::format("  {} {}{}", status, string_or(member(dep, "name"), ""),
                                    detail.empty() ? std::string() : fmt::format("  ({})", detail)));
    }
    // The libraries are listed only under a named program. One counts as found when its `path` is
    // a string; a null path shows as MISSING.
    if (const std::string* program = member(answer, "program").if_string()) {
        lines.push_back(fmt::format("Program: {} ({})", *program, string_or(member(answer, "program_kind"), "unknown")));
        for (const json::Value& library : elements(member(answer, "libraries")))
            lines.push_back(fmt::format("  {} {}", member(library, "path").if_string() ? "ok     " : "MISSING",
                                        string_or(member(library, "name"), "")));
    }
    for (const json::Value& note : elements(member(answer, "notes")))
        lines.push_back(fmt::format("Note: {}", string_or(note, "")));
    print_answer(run, answer, lines);
    return 0;
}

std::uint32_t run_harness_list(HeadlessRun& run, const HarnessList& command) {
    await_project_list(run);
    Asked asked = ask(run, actions::HarnessScenarios{command.repo});
    if (!asked.answer) return asked.code;
    json::Value& answer = *asked.answer;
    // The action's answer is extended in place, so its scenarios and problems reach the JSON
    // output unchanged.
    if (json::Object* object = answer.if_object()) {
        (*object)["ok"] = true;
        (*object)["repo"] = command.repo;
    }
    std::vector<std::string> lines{fmt::format("Test harness scenarios for {}:", command.repo)};
    // The widths are minimums: a scenario name longer than 16 characters is shown whole and pushes
    // the columns after it to the right.
    for (const json::Value& scenario : elements(member(answer, "scenarios")))
        lines.push_back(fmt::format("  {:<16} {:<9} {:>6} s  {}", string_or(member(scenario, "name"), ""),
                                    string_or(member(scenario, "source"), ""), compact(member(scenario, "timeout_s")),
                                    string_or(member(scenario, "description"), "")));
    // Problems do not fail the command: they follow the scenarios and the exit code stays 0.
    for (const json::Value& problem : elements(member(answer, "problems")))
        lines.push_back(fmt::format("Skipped: {}", string_or(problem, "")));
    print_answer(run, answer, lines);
    return 0;
}

// Here the answer is itself the list of verdicts, with no place for `ok` and `repo`, so a new
// object is built around it.
std::uint32_t run_harness_results(HeadlessRun& run, const HarnessResults& command) {
    await_project_list(run);
    Asked asked = ask(run, actions::HarnessResults{command.repo, command.last.value_or(default_harness_results)});
    if (!asked.answer) return asked.code;
    json::Array verdicts = elements(*asked.answer);

    std::vector<std::string> lines;
    lines.push_back(verdicts.empty() ? fmt::format("No test harness verdicts for {} yet.", command.repo)
                                     : fmt::format("Test harness verdicts for {} (newest first):", command.repo));
    // Must run before the verdicts are moved into the object below, which leaves the array without
    // its contents.
    for (const json::Value& verdict : verdicts)
        lines.push_back(fmt::format("  {:<5} {:<16} {:>7} s  {}", ascii_upper(string_or(member(verdict, "result"), "")),
                                    string_or(member(verdict, "scenario"), ""), compact(member(verdict, "duration_s")),
                                    string_or(member(verdict, "file"), "")));
    json::Object object;
    object.emplace("ok", true);
    object.emplace("repo", command.repo);
    object.emplace("verdicts", std::move(verdicts));
    print_answer(run, json::Value(std::move(object)), lines);
    return 0;
}

}  // namespace kelvoranth::cli
