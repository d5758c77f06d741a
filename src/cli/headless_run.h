// cli/headless_run.h: one headless run's state as the dispatcher's arms see
// it, and the one road into it: the state behind its lock in a `Shared`
// (uncontended: job threads never take it), actions sent in their wire form
// through `actions::run_act`, and the settings written where a command says.
// Main thread of a headless run.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "actions/action.h"
#include "cli/headless.h"
#include "cli/views.h"
#include "json/json.h"
#include "launcher/state/shared.h"
#include "view/view.h"

namespace kelvoranth::cli {

struct HeadlessRun {
    Shared& shared;
    view::ViewMemory& memory;
    std::span<const std::string> personal_values;
    bool json = false;
    Streams streams;
    // The view's hooks: Developer mode's tool rows and agent runner part.
    view::ViewHooks hooks = {};
    // How the snapshot waits for the project list: until the state changes.
    ChangePause pause = {};
};

// `work` on the locked state; the record's internal error when it was left
// broken. Never called while the lock is held already.
template <class Work>
auto with_state(HeadlessRun& run, Work&& work)
    -> std::expected<std::invoke_result_t<Work, state::LauncherState&>, std::string> {
    auto held = run.shared.state.lock();
    if (!held) return std::unexpected(held.error().message);
    if constexpr (std::is_void_v<std::invoke_result_t<Work, state::LauncherState&>>) {
        work(**held);
        return {};
    } else {
        return work(**held);
    }
}

// The action's JSON answer, none for a window outcome (no window here: a
// result without a value), or the sentence it refused with, unscrubbed.
// Nothing is saved after it.
[[nodiscard]] std::expected<std::optional<json::Value>, std::string> send_action(HeadlessRun& run,
                                                                                 const actions::Action& action);

// Writes settings.json from the state whatever it held before: the last
// written text is forgotten first. Fails only on a broken record.
[[nodiscard]] std::expected<void, std::string> save_settings_now(HeadlessRun& run);

// Reports `message` as the command's error and answers the error's exit code.
std::uint32_t fail_command(const HeadlessRun& run, std::string_view message);

// Prints a command's answer: its JSON form, or its lines, without the run's private values.
void print_answer(const HeadlessRun& run, const json::Value& value, std::span<const std::string> lines);

}  // namespace kelvoranth::cli
