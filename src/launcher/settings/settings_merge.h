#pragma once
// launcher/settings/settings_merge.h: two processes on one settings.json (the
// window and a command in a terminal) each write only what they changed. A
// save re-reads the file under the settings write lock and lays this side's
// changed fields over it, so neither side's save undoes the other's change.
// Any thread; the caller holds its own settings-text lock.

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

#include "launcher/settings/saved.h"

namespace kelvoranth::settings {

// `disk` with every top-level key whose value (or absence) differs between
// `base` and `ours` taken from `ours`. All three are settings texts; a `base`
// that is empty or unreadable makes every field ours, and so does a `disk`
// that is empty or unreadable. The result is a settings text, compact.
[[nodiscard]] std::string merge_settings_text(std::string_view base, std::string_view ours, std::string_view disk);

// A process measures what it changed from `own`: the text of its own record
// when it last loaded or saved it. `written` is the text it last wrote
// (empty before its first write, so the first save always writes).
//
// Writes what `saved` changed since `own` over settings.json as it is now,
// with save_settings_in's checks and atomic replace, while holding the
// settings write lock. Nothing is written when nothing changed since the
// last write. On success `own` and `written` hold the new texts; on failure
// `own` is left as it was, so the next save writes the same change again,
// and the error is the sentence to show.
std::expected<void, std::string> save_settings_merged_in(const std::filesystem::path& folder, const Saved& saved,
                                                         std::string& own, std::string& written);

// settings.json as it is now, with the fields `saved` changed since `own`
// kept: what a window shows once another process has written the file.
// `own` becomes the file's text, so the fields this side has not saved yet
// go out with its next save.
[[nodiscard]] Saved reload_settings_in(const std::filesystem::path& folder, const Saved& saved, std::string& own);

inline constexpr std::string_view settings_lock_name = "settings.json.lock";

}  // namespace kelvoranth::settings
