#pragma once
// actions/act_runner.h: what the `act` command's worker does, without
// the window: decode the message, take the state lock, run the action, then,
// still under it, save what the caller asks for. The worker's thread; takes
// `state`, then `settings_text`.

#include <expected>
#include <string>

#include "actions/dispatch.h"
#include "json/json.h"
#include "launcher/state/shared.h"

namespace kelvoranth::actions {

// What is saved after the action. The page writes the settings whenever
// their text changed; the command line writes nothing here and saves once,
// where its command says, with the whole file written.
enum class SaveAfter { when_changed, nothing };

// The outcome, or the decoder's refusal text (nothing ran, nothing saved),
// or an internal error's words when a shared record was left broken. With
// `when_changed` the settings are saved after refusals too.
[[nodiscard]] std::expected<ActionOutcome, std::string> run_act(Shared& shared, const json::Value& message,
                                                                const DispatchServices& services = {},
                                                                SaveAfter save = SaveAfter::when_changed);

}  // namespace kelvoranth::actions
