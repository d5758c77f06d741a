/*
 * Takes a job from the typed project name to its start in two calls, made in this order:
 * check_before_job finds the project and refuses what may not run, then start_job_action sends the
 * action. Both report a refusal themselves and return its exit code, so a caller only passes the
 * code on.
 */
#include "cli/job_checks.h"

#include <fmt/core.h>

#include <vector>

#include "cli/changing.h"
#include "cli/report.h"
#include "cli/value_reading.h"
#include "cli/views.h"
#include "launcher/state/job_slots.h"
#include "platform/console_signals.h"
#include "privacy/privacy.h"
#include "privacy/visible_text.h"

namespace kelvoranth::cli {

std::uint32_t refuse(const HeadlessRun& run, std::string_view message) {
    report_failure(FailureKind::refused, message, run.json, run.streams.err);
    return static_cast<std::uint32_t>(exit_code(FailureKind::refused));
}

std::expected<std::string, std::uint32_t> check_before_job(HeadlessRun& run, std::string_view typed, JobKind row_kind,
                                                           bool use_trusted) {
    // The row found below points into this snapshot, so the view has to stay alive until the row
    // check is done.
    auto view = with_state(
        run, [&](state::LauncherState& state) { return cli_snapshot(state, run.memory, false, run.hooks, run.pause); });
    if (!view) return std::unexpected(refuse(run, view.error()));
    const json::Value* row = find_project_row(*view, typed);
    if (!row) return std::unexpected(refuse(run, fmt::format("no project {} in the list", privacy::shown_head(typed))));
    // The typed text only finds the row: from here on the row's own text.
    std::string repo(string_or(member(*row, "repo"), typed));
    if (!is_true(member(*view, "notice_accepted"))) return std::unexpected(refuse(run, notice_not_accepted_text));

    // Stays empty without use_trusted, so check_job_row is then given no trusted repository at
    // all.
    std::vector<std::string> trusted;
    if (use_trusted)
        for (const json::Value& entry : elements(member(member(*view, "settings"), "trusted")))
            if (const std::string* text = entry.if_string()) trusted.push_back(*text);
    if (auto refusal = check_job_row(row_kind, *row, trusted)) return std::unexpected(refuse(run, *refusal));

    // Asked afresh, since the snapshot may have waited for the project list. Two results are
    // nested: the outer fails when the state cannot be locked, the inner when job_status fails,
    // and both must be ruled out before the busy flag is read.
    auto busy = with_state(run, [](state::LauncherState& state) { return state::job_status(state); });
    if (!busy) return std::unexpected(refuse(run, busy.error()));
    if (!*busy) return std::unexpected(refuse(run, busy->error().message));
    if ((*busy)->busy) return std::unexpected(refuse(run, busy_text));
    return repo;
}

std::expected<std::optional<json::Value>, std::uint32_t> start_job_action(HeadlessRun& run,
                                                                          const actions::Action& action) {
    // Comes before the action is sent, so that a stop request arriving while the job starts is
    // kept for the stream to answer.
    platform::hold_stop_requests();
    auto answer = send_action(run, action);
    if (!answer)
        return std::unexpected(refuse(run, privacy::scrub_private_tokens(answer.error(), run.personal_values)));
    return std::move(*answer);
}

}  // namespace kelvoranth::cli
