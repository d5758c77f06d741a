#include "cli/dispatch.h"

#include <fmt/core.h>

#include <chrono>
#include <memory>
#include <system_error>
#include <thread>
#include <variant>

#include "cli/commands.h"
#include "cli/headless_run.h"
#include "cli/report.h"
#include "launcher/jobs/services.h"
#include "launcher/settings/settings.h"
#include "platform/clock.h"
#include "platform/sha256.h"
#include "privacy/privacy.h"
#include "view/developer/view_parts.h"

namespace kelvoranth::cli {
namespace {

std::uint32_t report(FailureKind kind, std::string_view message, bool json, const Streams& streams) {
    report_failure(kind, message, json, streams.err);
    return static_cast<std::uint32_t>(exit_code(kind));
}

}  // namespace

std::uint32_t dispatch(CliCommand& command, bool json, const HeadlessServices& services, Streams streams) {
    // Only a command some row made runs: there is no arm for any other.
    const CommandRow* row = row_of(command.command);
    if (row == nullptr)
        return report(FailureKind::error, "the command line has no runner for this command", json, streams);
    if (const Answer* answer = std::get_if<Answer>(&row->run)) return (*answer)(json, streams.out);
    // The state names its folders by digest: the digest library's set-up
    // runs beside the settings' reading instead of after it.
    const platform::Sha256Warmup digest_warm_up;

    jobs::ChangeSignal changed;
    auto changes = std::make_shared<ChangeWaiter>();
    try {
        // Never joined: it ends with the process.
        std::thread(drain_changes_headless, changed, changes).detach();
    } catch (const std::system_error& error) {
        return report(FailureKind::error, fmt::format("failed to spawn thread: {}", error.what()), json, streams);
    }
    // The same holder as the window's: every action goes through its lock,
    // which only this thread takes.
    state::StartServices start = services.start_services ? services.start_services() : state::StartServices{};
    // A job followed on a terminal keeps its whole output: the stream may
    // have to leave lines out, and says where they all are.
    start.jobs.whole_logs = true;
    const bool rows_only = row->reads == Reads::rows;
    if (rows_only) start.start_tool_discovery = nullptr;
    settings::Saved saved = services.load_settings ? services.load_settings() : settings::load_settings();
    Shared shared(state::LauncherState::load(changed, std::move(saved), std::move(start)));
    std::vector<std::string> personal;
    {
        auto held = shared.state.lock();
        if (!held) return report(FailureKind::error, held.error().message, json, streams);
        const std::vector<std::string> extra = state::redaction_extra_values(**held);
        personal = privacy::redact_personal_values((*held)->workspace->data_dir(), extra, jobs::this_machine());
    }

    view::ViewMemory memory;
    view::ViewHooks hooks;
    if (!rows_only) view::add_developer_hooks(hooks, devmode::DevMode{});
    // The waits between snapshots end at the state's next change, counted by
    // the clock so a wait cut short counts only its own time.
    const ChangePause pause = [changes](std::chrono::milliseconds limit) -> std::chrono::nanoseconds {
        const auto begun = platform::clock().steady_now();
        if (!changes->wait_for_change(limit)) return limit;
        return platform::clock().steady_now() - begun;
    };
    HeadlessRun run{shared, memory, personal, json, streams, std::move(hooks), pause};
    return std::get<Runner>(row->run)(run, command.command);
}

}  // namespace kelvoranth::cli
