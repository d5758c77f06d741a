#include "launcher/state/shared.h"

#include "launcher/settings/settings.h"

namespace kelvoranth::state {

std::expected<void, InternalError> save_settings_locked(const LauncherState& state, Guarded<std::string>& settings_text) {
    auto text = settings_text.lock();
    if (!text) return std::unexpected(text.error());
    (void)settings::save_settings(state.settings, **text);
    return {};
}

}  // namespace kelvoranth::state
