#include "app/window_face.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <system_error>
#include <vector>

#include "actions/bulk/bulk_pump.h"
#include "actions/close_jobs.h"
#include "actions/dispatch.h"
#include "app/app_context.h"
#include "app/background_loops.h"
#include "app/command_watch.h"
#include "app/job_bodies.h"
#include "app/launch_splash.h"
#include "app/launcher_sink.h"
#include "app/page_table.h"
#include "app/shell.h"
#include "app/start_up.h"
#include "app/window_front.h"
#include "cli/data_folder_claims.h"
#include "devmode/agent/run.h"
#include "launcher/settings/settings.h"
#include "net/services/net_services.h"
#include "platform/env.h"
#include "platform/stop_programs.h"
#include "selfupdate/apply.h"
#include "view/background/background_tasks.h"
#include "view/developer/view_parts.h"

namespace kelvoranth::app {
namespace {

// The 60-second checks and the bulk queue's turn. The pump starts its
// entries through the same dispatcher the page's actions use.
class LauncherPeriodicWork final : public PeriodicWork {
public:
    void bulk_step(state::LauncherState& state) override { bulk::bulk_pump(state, actions::bulk_starters()); }
    void project_checks(state::LauncherState& state, const jobs::ChangeSignal& changed) override {
        (void)background::periodic_project_checks(state, changed);
    }
};

// The agent run's events for the page, from Developer mode's run slot.
class AgentRunEvents final : public AgentEventSource {
public:
    explicit AgentRunEvents(std::shared_ptr<agent_runner::RunSlot> slot) : slot_(std::move(slot)) {}
    std::optional<std::string> events_from(std::uint64_t from) override {
        return agent_runner::events_page_text(agent_runner::agent_events_since(*slot_, from));
    }

private:
    std::shared_ptr<agent_runner::RunSlot> slot_;
};

// The web process's extension lies beside the program, as the window module
// does; without the folder the window runs without it.
std::filesystem::path page_extensions_beside_program() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || !program.is_absolute()) return {};
    std::filesystem::path folder = program.parent_path() / page_extensions_folder;
    return std::filesystem::is_directory(folder, error) ? folder : std::filesystem::path();
}

// The new program an update started: its old window is still ending.
bool started_by_update(std::span<const std::string> args) {
    return std::ranges::any_of(args.begin() + (args.empty() ? 0 : 1), args.end(),
                               [](const std::string& arg) { return arg == selfupdate::updated_switch; });
}

// A stopped job's end (its log, the update check after it) is waited for
// this long at most before the program ends regardless.
constexpr std::chrono::minutes close_wait_limit{2};

// The window is closed, asking nothing: what runs is stopped and waited for
// here, under the state lock, before the program ends; a game goes on.
void close_running_jobs(Shared& shared) {
    auto state = shared.state.lock();
    if (!state) return;
    const std::vector<jobs::SharedJob> asked = actions::stop_jobs_at_close(**state, platform::process_tree_grace);
    if (!actions::wait_for_jobs_to_end(asked, close_wait_limit))
        std::fprintf(stderr, "Kelvoranth: a job did not end within %lld s of the window's close\n",
                     static_cast<long long>(std::chrono::seconds(close_wait_limit).count()));
}

}  // namespace

bool arms_autoplay(std::span<const std::string> args, bool play_on_open) {
    if (!play_on_open) return false;
    for (std::size_t i = 1; i < args.size(); ++i)
        if (!args[i].starts_with("-psn_")) return false;
    return true;
}

std::shared_ptr<Shared> load_shared_state(const jobs::ChangeSignal& changed, std::span<const std::string> args,
                                          std::shared_ptr<net::NetServices> net) {
    settings::Saved saved = settings::load_settings();
    const bool play_on_open = saved.play_on_open;
    state::StartServices services = launcher_start_services(std::move(net));
    add_launch_splash(services.jobs);  // the launch splash exists only in the window face
    state::LauncherState state = state::LauncherState::load(changed, std::move(saved), std::move(services));
    if (arms_autoplay(args, play_on_open)) state.autoplay = state::Autoplay{state::Autoplay::Mode::Armed, {}};
    return std::make_shared<Shared>(std::move(state));
}

int run_window(std::span<const std::string> args) {
    prepare_web_engine();
    adopt_earlier_settings_folder(settings_base(), workspace_base());
    const std::filesystem::path data_folder = settings::settings_dir();
    std::error_code ignored;
    std::filesystem::create_directories(data_folder, ignored);
    // For the window's life: the command line's changing commands see it
    // and leave this data folder alone meanwhile.
    const std::optional<platform::FileLock> window_lock = cli::hold_window_lock(data_folder);
    // One window per data folder: a second start brings the open one forward
    // and ends, rather than opening a second window on the same data.
    FrontClaim front = claim_window_front(data_folder, started_by_update(args));
    if (std::holds_alternative<OtherWindowRaised>(front)) {
        std::fprintf(stderr, "Kelvoranth is already open: its window was brought to the front.\n");
        return 0;
    }
    if (const auto* unknown = std::get_if<FrontUnknown>(&front))
        std::fprintf(stderr, "kelvoranth: opening a window of its own, as %s.\n", unknown->reason.c_str());

    std::expected<AppContext, std::string> context = build_app_context_on_own_thread(embedded_page());
    if (!context) {
        std::fprintf(stderr, "%s\n", context.error().c_str());
        return 101;
    }

    const jobs::ChangeSignal changed;
    // One set for the life of the window: the code host's rate-limit horizon
    // and the answer, page and notes caches are shared by every caller.
    auto net = std::make_shared<net::NetServices>();
    std::shared_ptr<Shared> shared = load_shared_state(changed, args, net);
    // One set of system seams for the actions and the link probe; the
    // player's window never takes file:// links, so the hook stays off.
    const actions::DispatchServices dispatch;
    // Each snapshot gives the bulk queue its turn, through the same
    // dispatcher, and shows Developer mode's parts from the same record.
    view::ViewHooks view_hooks;
    view_hooks.pump_bulk = [](state::LauncherState& state) { bulk::bulk_pump(state, actions::bulk_starters()); };
    view::add_developer_hooks(view_hooks, dispatch.dev_mode);
    auto sink = std::make_shared<LauncherSink>(
        shared,
        [dispatch](state::LauncherState& state, const actions::Action& action) {
            return actions::run_action(state, action, dispatch);
        },
        std::move(view_hooks), net, dispatch.allow_file_links);

    ShellOptions options{sink, std::make_shared<AgentRunEvents>(dispatch.dev_mode.runs), data_folder};
    options.page_extensions = page_extensions_beside_program();
    if (const auto* owner = std::get_if<FrontOwner>(&front)) options.front_requests = owner->socket.get();
    std::expected<std::unique_ptr<Shell>, std::string> shell = Shell::open(*context, std::move(options));
    if (!shell) {
        std::fprintf(stderr, "Kelvoranth could not start: %s\n", shell.error().c_str());
        return 1;
    }
    // Declared after the shell, so it stops before the shell is gone. A raise
    // made while the state loaded is still in the flag: the page hears it.
    ChangeNotifier notifier(changed, [&window = **shell] { window.emit("launcher://changed", "null"); });
    if (auto started = start_tickers(shared, std::make_shared<LauncherPeriodicWork>()); !started) {
        std::fprintf(stderr, "failed to spawn thread: %s\n", started.error().c_str());
        return 101;
    }
    // A command in a terminal may hold the folder already (it started before
    // this window) or take it later, past the window check of the other side.
    if (auto watching = start_command_watch(shared, data_folder); !watching) {
        std::fprintf(stderr, "failed to spawn thread: %s\n", watching.error().c_str());
        return 101;
    }
    if (std::optional<std::string> picture = platform::env_var(window_picture_variable); picture && !picture->empty())
        save_picture_then_quit(**shell, *picture);
    if (std::optional<std::string> script = platform::env_var(window_script_variable); script && !script->empty())
        run_page_script(**shell, *script);
    (*shell)->run();
    close_running_jobs(*shared);
    return 0;
}

}  // namespace kelvoranth::app
