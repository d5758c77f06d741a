#pragma once
// launcher/state/shared.h: `kelvoranth::Shared`, the one object that holds the
// launcher state and the settings text as last written, each behind its own
// lock. Order: `state` first, then `settings_text`; nothing takes `state`
// while holding `settings_text`. Only page-command workers, the tickers and
// the command-line worker take `state`.

#include <expected>
#include <string>

#include "base/guarded.h"
#include "launcher/state/launcher_state.h"

namespace kelvoranth {

struct Shared {
    // Empty at start, so the first save always writes.
    Guarded<std::string> settings_text;
    Guarded<state::LauncherState> state;

    explicit Shared(state::LauncherState initial) : state(std::move(initial)) {}
};

namespace state {

// Saves what `state.settings` changed since `state.settings_own` over the
// settings file as it is now, under the settings-text lock; the caller holds
// the state lock. A save that writes nothing leaves its sentence in
// `state.settings_unsaved` (and the settings in memory as they are) until a
// later save succeeds, and raises the change signal when that sentence comes
// or goes. Fails only when the settings text was left broken.
[[nodiscard]] std::expected<void, InternalError> save_settings_locked(LauncherState& state,
                                                                      Guarded<std::string>& settings_text);

}  // namespace state
}  // namespace kelvoranth
