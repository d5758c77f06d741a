#pragma once
// view/settings_view.h: the snapshot's `settings` record: the saved
// settings with the facts derived from them (folders in use, chosen files,
// the Streamline files, the Developer pane). Caller holds the state lock;
// the Streamline record, its file digests and the hooks lock their own
// records briefly.
// Changes nothing in the launcher state.

#include <filesystem>
#include <string>
#include <vector>

#include "launcher/state/launcher_state.h"
#include "play/streamline/streamline_files.h"
#include "view/settings_records.h"
#include "view/view.h"

namespace kelvoranth::view {

[[nodiscard]] SettingsView build_settings_view(const state::LauncherState& state, const ViewHooks& hooks,
                                               play::StreamlineDigests& streamline_digests);

// A path as the page shows it: its UTF-8 text, ill-formed bytes as U+FFFD.
[[nodiscard]] std::string display_text(const std::filesystem::path& path);

// The custom backgrounds folder and the earlier launchers' ones, in the order
// they are tried.
[[nodiscard]] std::vector<std::filesystem::path> background_folders();

}  // namespace kelvoranth::view
