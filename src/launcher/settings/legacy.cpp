#include "launcher/settings/legacy.h"

namespace kelvoranth::settings {

// The RON reader of the older file is not part of the program yet; until it
// is, no older file yields a record and loading falls back to the defaults.
std::optional<Saved> load_legacy_settings(const std::filesystem::path&) { return std::nullopt; }

}  // namespace kelvoranth::settings
