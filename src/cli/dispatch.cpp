#include "cli/dispatch.h"

#include <fmt/core.h>

#include <system_error>
#include <thread>
#include <type_traits>
#include <variant>

#include "cli/changing.h"
#include "cli/read_only.h"
#include "cli/report.h"
#include "view/developer/view_parts.h"
#include "launcher/jobs/services.h"
#include "launcher/settings/settings.h"
#include "privacy/privacy.h"

namespace kelvoranth::cli {
namespace {

std::uint32_t report(FailureKind kind, std::string_view message, bool json, const Streams& streams) {
    report_failure(kind, message, json, streams.err);
    return static_cast<std::uint32_t>(exit_code(kind));
}

bool answered_by_main(const CommandKind& command) {
    return std::holds_alternative<Help>(command) || std::holds_alternative<Version>(command) ||
           std::holds_alternative<Settings>(command);
}

std::uint32_t run_command(HeadlessRun& run, const CommandKind& command) {
    return std::visit(
        [&](const auto& fields) -> std::uint32_t {
            using T = std::decay_t<decltype(fields)>;
            if constexpr (std::is_same_v<T, Status>) return run_status(run);
            else if constexpr (std::is_same_v<T, Projects>) return run_projects(run, fields);
            else if constexpr (std::is_same_v<T, Project>) return run_project(run, fields);
            else if constexpr (std::is_same_v<T, Logs>) return run_logs(run, fields);
            else if constexpr (std::is_same_v<T, Deps>) return run_deps(run, fields);
            else if constexpr (std::is_same_v<T, Snapshot>) return run_snapshot(run);
            else if constexpr (std::is_same_v<T, Job>) return run_job(run, fields);
            else if constexpr (std::is_same_v<T, Set>) return run_set(run, fields);
            else if constexpr (std::is_same_v<T, Harness>) return run_harness(run, fields);
            else if constexpr (std::is_same_v<T, HarnessList>) return run_harness_list(run, fields);
            else if constexpr (std::is_same_v<T, HarnessResults>) return run_harness_results(run, fields);
            else return 0;  // sorted out before the state was built
        },
        command);
}

}  // namespace

std::uint32_t dispatch(CliCommand& command, bool json, const HeadlessServices& services, Streams streams) {
    if (answered_by_main(command.command)) return 0;

    jobs::ChangeSignal changed;
    try {
        // Never joined: it ends with the process.
        std::thread(drain_changes_headless, changed).detach();
    } catch (const std::system_error& error) {
        return report(FailureKind::error, fmt::format("failed to spawn thread: {}", error.what()), json, streams);
    }
    // The same holder as the window's: every action goes through its lock,
    // which only this thread takes.
    Shared shared(state::LauncherState::load(
        changed, settings::load_settings(), services.start_services ? services.start_services() : state::StartServices{}));
    std::vector<std::string> personal;
    {
        auto held = shared.state.lock();
        if (!held) return report(FailureKind::error, held.error().message, json, streams);
        const std::vector<std::string> extra = state::redaction_extra_values(**held);
        personal = privacy::redact_personal_values((*held)->workspace->data_dir(), extra, jobs::this_machine());
    }

    view::ViewMemory memory;
    view::ViewHooks hooks;
    view::add_developer_hooks(hooks, devmode::DevMode{});
    HeadlessRun run{shared, memory, personal, json, streams, std::move(hooks)};
    return run_command(run, command.command);
}

}  // namespace kelvoranth::cli
