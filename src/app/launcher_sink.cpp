#include "app/launcher_sink.h"

#include <exception>
#include <optional>
#include <utility>

#include "download/link_probe.h"
#include "download/link_resolver.h"
#include "i18n/i18n.h"
#include "install/git_quiet.h"
#include "json/writer.h"
#include "launcher/jobs/job_queries.h"
#include "launcher/state/job_slots.h"
#include "net/services/net_services.h"

namespace kelvoranth::app {

LauncherSink::LauncherSink(std::shared_ptr<Shared> shared, ActionRunner runner, view::ViewHooks view_hooks,
                           std::shared_ptr<net::NetServices> net, bool allow_file_links)
    : shared_(std::move(shared)),
      net_(std::move(net)),
      runner_(std::move(runner)),
      view_hooks_(std::move(view_hooks)),
      allow_file_links_(allow_file_links) {
    link_net_ = net_ ? net_ : std::make_shared<net::NetServices>();
}

namespace {

// A probe waits this long for git's answer: a refused connection comes at
// once, a host that drops every packet would otherwise hold the dialog.
constexpr std::chrono::seconds repository_probe_limit{20};

WindowRequest shell_request(const answers::WindowRequest& request) {
    if (std::holds_alternative<answers::ExitApp>(request)) return WindowRequest::exit_for_update;
    if (std::holds_alternative<answers::OpenUpdater>(request)) return WindowRequest::open_updater;
    return WindowRequest::show_main;
}

}  // namespace

CommandResult LauncherSink::act(const json::Value& message, const WindowRequests& windows) {
    // A refused message takes no lock and writes nothing.
    json::ReadResult<actions::Action> action = actions::decode_action(message);
    if (!action) return std::unexpected(actions::act_refusal_text(action.error()));
    if (!runner_) return std::unexpected(std::string(actions_unavailable));
    std::optional<answers::WindowRequest> request;
    std::expected<std::string, std::string> answer;
    try {
        auto state = shared_->state.lock();
        if (!state) return std::unexpected(state.error().message);
        const answers::ActionOutcome outcome = runner_(**state, *action);
        // Saved after every action, failed ones too: a setting changed before
        // the failure must still reach the file.
        if (auto saved = state::save_settings_locked(**state, shared_->settings_text); !saved)
            return std::unexpected(saved.error().message);
        request = answers::window_request(outcome);
        answer = answers::answer_text(outcome);
    } catch (const std::exception& failure) {
        // The state guard has marked the state broken while unwinding: later
        // calls refuse it instead of acting on a half-changed record.
        return std::unexpected(std::string("internal error: the action failed: ") + failure.what());
    }
    if (request && windows) windows(shell_request(*request));
    if (!answer) return std::unexpected(i18n::translate(answer.error()));
    return answer;
}

CommandResult LauncherSink::snapshot() {
    std::optional<view::View> built;
    try {
        auto state = shared_->state.lock();
        if (!state) return std::unexpected(state.error().message);
        built = view::build_view(**state, *view_memory_, view_hooks_);
        // The view may have changed settings (a found game folder, the kept
        // projects): saved like an action's, state lock first.
        if (auto saved = state::save_settings_locked(**state, shared_->settings_text); !saved)
            return std::unexpected(saved.error().message);
    } catch (const std::exception& failure) {
        return std::unexpected(std::string("internal error: the view failed: ") + failure.what());
    }
    // Written after the state lock is released: the view holds only copies.
    std::expected<std::string, json::JsonWriteError> text = view::view_text(*built);
    if (!text) return std::unexpected(text.error().message);
    return std::move(*text);
}

CommandResult LauncherSink::log(std::uint64_t from, const std::optional<std::string>& repo) {
    std::expected<view::LogReply, InternalError> reply = [&]() -> std::expected<view::LogReply, InternalError> {
        auto state = shared_->state.lock();
        if (!state) return std::unexpected(state.error());
        return view::job_log_since(**state, repo, from);
    }();
    // Written after the state lock is released.
    if (!reply) return std::unexpected(reply.error().message);
    return view::log_reply_text(*reply);
}

CommandResult LauncherSink::probe_link(const std::string& link) {
    try {
        download::LinkProbeOptions options{allow_file_links_, {}, {}, {}};
        {
            auto state = shared_->state.lock();
            if (!state) return std::unexpected(state.error().message);
            if (const auto& services = (*state)->job_services)
                options.reach_repository = [tools = services->tools, allow = allow_file_links_](
                                               const links::PastedLink& read) -> std::expected<void, std::string> {
                    if (!read.clone) return std::unexpected(read.clone.error());
                    const std::string_view repo = read.clone->repo;
                    return install::git_reach(*tools, repo.substr(0, repo.find('#')), allow, repository_probe_limit);
                };
            // A state made without the PC's record knows nothing of the PC.
            if (const jobs::SharedPc& pc = (*state)->pc) {
                options.card_maker = download::card_maker_of(jobs::gpu_vendor(pc));
                if (const std::optional<records::PcProfile> profile = jobs::probed_pc_profile(pc))
                    options.windows_build = profile->os_build;
            }
        }
        std::expected<std::string, std::string> answer = download::probe_link(link, options, *link_net_);
        if (!answer) return std::unexpected(i18n::translate(answer.error()));
        return answer;
    } catch (const std::exception& failure) {
        // The check's own failure, not a verdict on the link: left untranslated.
        return std::unexpected(std::string("internal error: the link check failed: ") + failure.what());
    }
}

}  // namespace kelvoranth::app
