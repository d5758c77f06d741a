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

#include "actions/actions.h"
#include "app/command_sink.h"
#include "launcher/answers/outcome.h"
#include "launcher/state/shared.h"
#include "view/view.h"

namespace kelvoranth::net {
struct NetServices;
}

namespace kelvoranth::app {

// Runs one decoded action on the locked state: its outcome (an English
// sentence when it fails). Never waits for the state lock.
using ActionRunner = std::function<answers::ActionOutcome(state::LauncherState&, const actions::Action&)>;

inline constexpr std::string_view actions_unavailable = "Actions are not available in this build yet.";

class LauncherSink final : public CommandSink {
public:
    // An empty runner answers every decoded action with `actions_unavailable`;
    // `view_hooks` is the work the snapshot's folds reach through other
    // modules; `net` serves the update notes (none: not available yet);
    // `allow_file_links` is the dispatcher's test hook, so a link probe
    // admits exactly the local repositories that adding one would.
    explicit LauncherSink(std::shared_ptr<Shared> shared, ActionRunner runner = {}, view::ViewHooks view_hooks = {},
                          std::shared_ptr<net::NetServices> net = nullptr, bool allow_file_links = false);

    // A window request goes to `windows` once the state lock is released.
    CommandResult act(const json::Value& action, const WindowRequests& windows) override;
    CommandResult snapshot() override;
    CommandResult log(std::uint64_t from, const std::optional<std::string>& repo) override;
    // The state lock is held only to read the two commits, never during the request.
    CommandResult update_notes(const std::string& repo) override;
    // The state lock is held only to read this PC's card maker and Windows
    // build, never while the link is asked. A refusal comes back in the
    // player's language.
    CommandResult probe_link(const std::string& link) override;

private:
    std::shared_ptr<Shared> shared_;
    std::shared_ptr<net::NetServices> net_;
    // The link probe always reaches the network: `net_`, else its own set.
    std::shared_ptr<net::NetServices> link_net_;
    ActionRunner runner_;
    view::ViewHooks view_hooks_;
    bool allow_file_links_ = false;
    // What the views of this state remember between snapshots.
    std::unique_ptr<view::ViewMemory> view_memory_ = std::make_unique<view::ViewMemory>();
};

}  // namespace kelvoranth::app
