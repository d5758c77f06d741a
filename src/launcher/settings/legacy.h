#pragma once
// launcher/settings/legacy.h: the older settings file (data/app.ron, else
// app.ron, in the settings folder), read only when settings.json yields no
// record. Start-up only; no locks.

#include <filesystem>
#include <optional>

#include "launcher/settings/saved.h"

namespace kelvoranth::settings {

// The record from the older file, or none when no older file yields one.
[[nodiscard]] std::optional<Saved> load_legacy_settings(const std::filesystem::path& folder);

}  // namespace kelvoranth::settings
