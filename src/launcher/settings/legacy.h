#pragma once
// launcher/settings/legacy.h: the older settings file (data/app.ron, else
// app.ron, in the settings folder), read only when settings.json yields no
// record, and never written. Start-up only; no locks.

#include <filesystem>
#include <optional>
#include <string_view>

#include "launcher/settings/saved.h"
#include "launcher/settings/settings.h"
#include "ron/error.h"

namespace kelvoranth::settings {

// The record from the older file, or none when no older file yields one.
// The first of data/app.ron and app.ron that reads as UTF-8 text is the
// file; once one is read the other is not looked at, even when it fails.
// A file larger than largest_settings_file is not read (a note says so), and
// the next one is tried.
[[nodiscard]] std::optional<Saved> load_legacy_settings(const std::filesystem::path& folder, const SettingsNote& note);

// The text of an older file: a RON map of strings whose entry "app" holds the
// record text (a later "app" replaces an earlier one). Extensions enabled in
// one text do not reach the other.
[[nodiscard]] ron::Result<Saved> read_legacy_file_text(std::string_view text, const SettingsNote& note = {});

// The record text alone: an optional header, an optional struct name `Saved`,
// "(" the fields ")", then only white space and comments. A text naming a
// file that holds a NUL costs only its own field, which starts from its
// default; `note` gets a line naming each such field.
[[nodiscard]] ron::Result<Saved> read_saved_record_text(std::string_view text, const SettingsNote& note = {});

}  // namespace kelvoranth::settings
