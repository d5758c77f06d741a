#pragma once
// launcher/actions/act_runner.h: what the `act` command's worker does, without
// the window: decode the page's message, take the state lock, run the action,
// then, still under it, save the settings when their text changed. The
// worker's thread; takes `state`, then `settings_text`.

#include <expected>
#include <string>

#include "json/json.h"
#include "launcher/actions/dispatch.h"
#include "launcher/state/shared.h"

namespace kelvoranth::actions {

// The outcome, or the decoder's refusal text (nothing ran, nothing saved),
// or an internal error's words when a shared record was left broken. The
// settings are saved after refusals too.
[[nodiscard]] std::expected<ActionOutcome, std::string> run_act(Shared& shared, const json::Value& message,
                                                                const DispatchServices& services = {});

}  // namespace kelvoranth::actions
