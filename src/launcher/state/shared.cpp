/*
 * Writes changed settings to disk and keeps the outcome in the launcher state, where a failed save
 * is recorded as text and not returned as an error.
 */
#include "launcher/state/shared.h"

#include "launcher/settings/settings.h"
#include "launcher/settings/settings_merge.h"

namespace kelvoranth::state {

std::expected<void, InternalError> save_settings_locked(LauncherState& state, Guarded<std::string>& settings_text) {
    auto text = settings_text.lock();
    if (!text) return std::unexpected(text.error());
    auto saved = settings::save_settings_merged_in(settings::settings_dir(), state.settings, state.settings_own, **text);
    std::optional<std::string> unsaved;
    if (!saved) unsaved = std::move(saved.error());
    // Comparing first means that repeated saves with the same outcome raise no signal.
    if (unsaved != state.settings_unsaved) {
        state.settings_unsaved = std::move(unsaved);
        state.changed.raise();
    }
    return {};
}

}  // namespace kelvoranth::state
