// app/launcher_sink.h: the page's state commands over the real launcher
// state: `act` (decode, then the action runner under the state lock, then the
// settings saved), `log` (a job's lines from an absolute index) and
// `snapshot`. Called on command workers, never on the GTK thread; every call
// takes the state lock first and the settings-text or job lock inside it.
#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_sink.h"
#include "launcher/actions/actions.h"
#include "launcher/state/shared.h"

namespace kelvoranth::app {

// Runs one decoded action on the locked state: the compact JSON answer, or
// the English sentence the call fails with. Never waits for the state lock.
using ActionRunner =
    std::function<std::expected<std::string, std::string>(state::LauncherState&, const actions::Action&)>;

inline constexpr std::string_view actions_unavailable = "Actions are not available in this build yet.";
inline constexpr std::string_view view_unavailable = "The launcher's view is not available in this build yet.";

class LauncherSink final : public CommandSink {
public:
    // An empty runner answers every decoded action with `actions_unavailable`.
    explicit LauncherSink(std::shared_ptr<Shared> shared, ActionRunner runner = {});

    CommandResult act(const json::Value& action) override;
    CommandResult snapshot() override;
    CommandResult log(std::uint64_t from, const std::optional<std::string>& repo) override;

private:
    std::shared_ptr<Shared> shared_;
    ActionRunner runner_;
};

// A job's log from line `from` on. Lines are numbered from the job's start;
// `omitted` lines were dropped from the front and can no longer be had.
struct LogReply {
    std::uint64_t from = 0;
    std::vector<std::string> lines;
    std::uint64_t omitted = 0;
    friend bool operator==(const LogReply&, const LogReply&) = default;
};

// The main job without `repo`; with it, the project's build or the main job
// working on exactly that repository; no such job: the empty reply. The
// caller holds the state lock.
[[nodiscard]] std::expected<LogReply, InternalError> job_log_since(const state::LauncherState& state,
                                                                   const std::optional<std::string>& repo,
                                                                   std::uint64_t from);

// {"from":…,"lines":[…],"omitted":…}
[[nodiscard]] std::string log_reply_text(const LogReply& reply);

}  // namespace kelvoranth::app
