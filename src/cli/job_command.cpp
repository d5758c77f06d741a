// The job commands: install, update, play, fix and dev-run, each through the
// action of the window's button, followed to the job's end.
#include <fmt/core.h>

#include "cli/changing.h"
#include "cli/commands.h"
#include "cli/job_checks.h"
#include "cli/job_stream.h"
#include "cli/report.h"
#include "cli/value_reading.h"
#include "cli/views.h"
#include "json/json.h"
#include "launcher/workspace/text.h"
#include "platform/utf8_text.h"
#include "privacy/privacy.h"

namespace kelvoranth::cli {
namespace {

constexpr std::size_t job_lines_kept = 400;

actions::Action job_action(JobKind kind, const std::string& repo) {
    switch (kind) {
        case JobKind::install:
        case JobKind::update: return actions::Install{repo};
        case JobKind::play: return actions::Play{repo};
        case JobKind::fix: return actions::Fix{repo};
        case JobKind::dev_run: return actions::DevRun{repo};
    }
    return actions::Install{repo};
}

// Play may ask a question first; only "continue the build's saves" is one
// the command line answers itself.
std::expected<void, std::uint32_t> answer_play(HeadlessRun& run, const std::string& repo,
                                               const std::optional<json::Value>& answer) {
    if (!answer) return {};  // a window outcome: on to the stream
    const PlayNextStep step = play_next_step(*answer);
    if (step.kind == PlayNextStep::Kind::refused) return std::unexpected(refuse(run, step.refusal));
    if (step.kind == PlayNextStep::Kind::continue_with_saves) {
        auto saves = start_job_action(run, actions::StartWithSave{repo, actions::SaveChoice{}});
        if (!saves) return std::unexpected(saves.error());
    }
    return {};
}

std::uint32_t end_job(HeadlessRun& run, JobKind kind, const std::string& repo, const StreamEnd& end) {
    std::string stage = end.last ? end.last->stage : std::string();
    bool failed = end.last ? end.last->failed : end.never_seen;
    (void)with_state(run, [&](state::LauncherState& state) { (void)view::build_view(state, run.memory); });
    if (auto saved = save_settings_now(run); !saved) return fail_command(run, saved.error());
    stage = privacy::scrub_private_tokens(stage, run.personal_values);
    // A step text that says it failed counts, whatever the flag says.
    if (workspace::ascii_lower(stage).find("fail") != std::string::npos) failed = true;
    // Asked to stop, the job did not do what the command asked, even when
    // it ended without a failure.
    const std::optional<std::uint32_t> stopped = stopped_exit_code();

    json::Object object;
    object.emplace("ok", !failed && !stopped);
    object.emplace("command", job_word(kind));
    object.emplace("repo", repo);
    object.emplace("stage", stage);
    object.emplace("failed", failed);
    object.emplace("log", json::Array(end.lines.begin(), end.lines.end()));
    object.emplace("lines_left_out", end.left_out);
    object.emplace("whole_log",
                   end.whole_log ? json::Value(platform::path_display_text(*end.whole_log)) : json::Value(nullptr));
    // Said again at the end, where a reader of the terminal looks last; the
    // path as it is, so it can be opened.
    if (end.left_out > 0 && !run.json) {
        const std::string left_out = left_out_text(end);
        std::fwrite(left_out.data(), 1, left_out.size(), run.streams.out);
        std::fputc('\n', run.streams.out);
    }
    const std::string line = fmt::format("STAGE: {}", stage);
    print_output(run.json, json::Value(std::move(object)), std::span(&line, 1), run.personal_values, run.streams.out);
    if (stopped) return *stopped;
    return failed ? 3 : 0;
}

}  // namespace

std::string_view job_word(JobKind kind) {
    // The word of the row that makes this job: the words live in the command table only.
    const CommandRow* row = row_of(Job{{}, kind});
    return row != nullptr ? row->usage.word : std::string_view();
}

PlayNextStep play_next_step(const json::Value& answer) {
    const std::string_view next = string_or(member(answer, "next"), "");
    if (member(answer, "next").if_string() != nullptr) {
        if (next == "started") return {PlayNextStep::Kind::started, {}};
        if (next == "saves") return {PlayNextStep::Kind::continue_with_saves, {}};
        if (next == "presets") return {PlayNextStep::Kind::refused, std::string(asks_for_preset_text)};
    }
    return {PlayNextStep::Kind::refused, std::string(asks_something_else_text)};
}

std::uint32_t run_job(HeadlessRun& run, const Job& command) {
    auto repo = check_before_job(run, command.repo, command.kind, true);
    if (!repo) return repo.error();
    auto answer = start_job_action(run, job_action(command.kind, *repo));
    if (!answer) return answer.error();
    if (command.kind == JobKind::play)
        if (auto answered = answer_play(run, *repo, *answer); !answered) return answered.error();

    // Install and update follow the project's own build; the others the main job.
    const bool project_log = command.kind == JobKind::install || command.kind == JobKind::update;
    auto end = stream_job(run, StreamTarget{*repo, project_log, job_lines_kept});
    if (!end) return fail_command(run, end.error());
    return end_job(run, command.kind, *repo, *end);
}

}  // namespace kelvoranth::cli
