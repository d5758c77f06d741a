#pragma once
// view/view.h: the view snapshot. `build_view` folds finished work
// into the launcher state and copies it into one `View`; `view_text` writes
// the page's compact JSON, `view_value` the command line's value form. Also
// the `log` command's reply over a job's kept lines. The answers of the
// actions and page commands that use the same writers are in answers.h.
//
// `build_view` and the log calls run with the state lock held (a command
// worker or the command line); they take one further lock at a time. The
// writers take no lock and run after the lock is released.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/json.h"
#include "launcher/state/launcher_state.h"
#include "play/streamline/streamline_files.h"
#include "view/reported_needs.h"
#include "view/row_texts.h"
#include "view/status/build_files.h"
#include "view/view_records.h"

namespace kelvoranth::view {

// What outlives one view: the parsed memory needs per project, the build
// folders' files, the Streamline files' digests and the rows' written texts
// (shared with the views' rows, which the writer may write after the state
// lock is released). One per launcher state, owned by whoever builds its views.
struct ViewMemory {
    ReportedNeedsCache reported;
    status::BuildFiles build_files;
    play::StreamlineDigests streamline_digests;
    std::shared_ptr<RowTexts> row_texts = std::make_shared<RowTexts>();
};

// Work the view triggers through other modules, given by the caller; an empty
// member skips that step.
struct ViewHooks {
    // The bulk queue's turn (it re-enters the action dispatcher).
    std::function<void(state::LauncherState&)> pump_bulk;
    // The Developer pane's live parts, asked only while Developer mode is on
    // (the state lock is held; each takes its own locks inside it): the tool
    // rows, and the agent runner part. Empty: no rows, and a runner part
    // without agents or run.
    std::function<std::vector<DevToolView>()> dev_tool_rows;
    std::function<AgentRunnerView(const settings::Saved&)> agent_runner;
    // The agent kit's folder for the workspace folder, written when needed;
    // asked only while Developer mode is on. Empty, or none: no kit folder.
    std::function<std::optional<std::filesystem::path>(const std::filesystem::path& data_dir)> kit_dir;
};

// Never fails: every fact that cannot be established becomes a value.
[[nodiscard]] View build_view(state::LauncherState& state, ViewMemory& memory, const ViewHooks& hooks = {});

// The page's form: compact, keys in writing order. Fails only when the JSON
// writer reports an error.
[[nodiscard]] std::expected<std::string, json::JsonWriteError> view_text(const View& view);
// The command line's form: every object's keys in byte order, the 32-bit
// render scale widened to 64 bits.
[[nodiscard]] json::Value view_value(const View& view);

// A job's log from absolute line `from` on; `omitted` lines were dropped from
// the front and can no longer be had.
struct LogReply {
    std::uint64_t from = 0;
    std::vector<std::string> lines;
    std::uint64_t omitted = 0;
    friend bool operator==(const LogReply&, const LogReply&) = default;
};

// Without `repo` the main job; with it the project's build, else the main
// job working on exactly that repository; no job: the empty reply.
[[nodiscard]] std::expected<LogReply, InternalError> job_log_since(
    const state::LauncherState& state, const std::optional<std::string>& repo, std::uint64_t from);
// The kept lines joined by line feeds (none after the last); empty without a job.
[[nodiscard]] std::expected<std::string, InternalError> job_log_text(const state::LauncherState& state,
                                                                     const std::optional<std::string>& repo);
// {"from":…,"lines":[…],"omitted":…}
[[nodiscard]] std::string log_reply_text(const LogReply& reply);

}  // namespace kelvoranth::view
