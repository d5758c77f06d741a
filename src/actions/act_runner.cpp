/*
 * Turns one JSON message into an outcome through a chain in which each failed step returns its own
 * text. Decoding comes before the lock, so a malformed message never waits for the state.
 */
#include "actions/act_runner.h"

#include "actions/decode.h"

namespace kelvoranth::actions {

std::expected<ActionOutcome, std::string> run_act(Shared& shared, const json::Value& message,
                                                  const DispatchServices& services, SaveAfter save) {
    auto action = decode_action(message);
    if (!action) return std::unexpected(act_refusal_text(action.error()));
    // `held` lives until the return, so the action and the save share one hold.
    auto held = shared.state.lock();
    if (!held) return std::unexpected(held.error().message);
    ActionOutcome outcome = run_action(**held, std::move(*action), services);
    if (save == SaveAfter::nothing) return outcome;
    if (auto saved = state::save_settings_locked(**held, shared.settings_text); !saved)
        return std::unexpected(saved.error().message);
    return outcome;
}

}  // namespace kelvoranth::actions
