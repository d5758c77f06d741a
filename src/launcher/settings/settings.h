#pragma once
// launcher/settings/settings.h: where the settings live and how the `Saved`
// record moves between memory and settings.json.
//
// load_settings runs at start-up before any lock exists. save_settings runs
// under the caller's settings-text lock (the window: state lock, then that
// lock; the command line: no locks, a new empty text each time) and takes the
// play-stats store's lock only while it copies the statistics. Loading never
// fails; what it could not use it tells the log (see load_settings).

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/json.h"
#include "launcher/settings/saved.h"

namespace kelvoranth::settings {

// $XDG_DATA_HOME, else $HOME/.local/share, else "."; an empty variable counts
// as unset, so an empty value never sends the settings to the working folder.
[[nodiscard]] std::filesystem::path user_data_home();

// $APPDATA/Kelvoranth when APPDATA is set and not empty, else
// user_data_home()/Kelvoranth. Computed anew on every call.
[[nodiscard]] std::filesystem::path settings_dir();

// A line for the log about a settings file that was not taken whole.
using SettingsNote = std::function<void(std::string_view line)>;

// No settings file is read beyond this size: a real one is a few kilobytes,
// and a file this large is damage or not settings at all.
inline constexpr std::uint64_t largest_settings_file = std::uint64_t{16} << 20;

// settings.json, else the older file (see legacy.h), else Saved{}. A link
// named settings.json is read through; anything but a regular file at its end
// (a FIFO, a folder) is passed over without waiting, said through `note`,
// and left as it is. Each
// load first removes the temporary files of saves killed more than a minute ago.
// A value of settings.json that cannot be used costs only its field or entry
// (see read_settings_text_keeping); each such value, and a file larger than
// largest_settings_file, gets a line through `note` (by default standard error).
// The sentence for a settings.json in `folder` that is no regular file
// (a FIFO, a folder, a device, at the end of its links): never read as no
// settings without a word. None for a regular file or none at all.
[[nodiscard]] std::optional<std::string> settings_not_a_file(const std::filesystem::path& folder);

[[nodiscard]] Saved load_settings();
[[nodiscard]] Saved load_settings_in(const std::filesystem::path& folder);
[[nodiscard]] Saved load_settings_in(const std::filesystem::path& folder, const SettingsNote& note);

// Writes `saved` as settings.json when its text differs from `last_written`,
// through a unique temporary file that is flushed and then renamed, so a crash
// or a second process saving at once leaves a whole old or new file. After a
// successful write `last_written` holds the new text. The first save of a
// process copies an unreadable settings.json aside
// (settings.json.unreadable-<UTC stamp>) before replacing it. Through a link
// named settings.json the link's target is replaced, beside it; a settings.json
// that is neither a regular file nor a link to one (or to nothing) is never
// replaced, so such a save writes nothing. The error says in a sentence why
// nothing was written; the settings stay as they are in memory either way, and
// the window's saves try again at the next change.
std::expected<void, std::string> save_settings(const Saved& saved, std::string& last_written);
std::expected<void, std::string> save_settings_in(const std::filesystem::path& folder, const Saved& saved,
                                                  std::string& last_written);

// The settings reader: at the cursor, after optional whitespace, a `Saved` in
// object form or as an array of up to 56 fields. Leaves the cursor after the
// closing bracket. The cursor should count skipped values against the
// nesting allowance (settings_read_options).
[[nodiscard]] json::ReadResult<Saved> load_json(json::Cursor& cursor);
inline constexpr json::ReadOptions settings_read_options{.skipped_values_use_allowance = true};
// The whole text: load_json, then only whitespace. Strict: any value it
// cannot use fails the read, which is how a save knows that the file on disk
// holds more than the record and keeps it aside first.
[[nodiscard]] json::ReadResult<Saved> read_settings_text(std::string_view text);

// The forgiving read that loading uses: the text must be JSON of the same
// forms, but a value of the wrong kind, out of range or of a name not known
// leaves its field at the default record's value, a bad entry of a list or
// map is left out, and a field given twice keeps its later value; each of
// them gets a note ("settings.json: verbose_builds was not a true/false
// value (...); it starts from its default."). Only syntax, nesting past the
// allowance and a top-level value that is no record fail.
struct SettingsRead {
    Saved saved;
    std::vector<std::string> notes;
};
[[nodiscard]] json::ReadResult<SettingsRead> read_settings_text_keeping(std::string_view text);

// The pretty text of settings.json. Fails only when the play-stats store is
// broken (an earlier holder failed while updating it).
[[nodiscard]] std::expected<std::string, std::string> write_settings_text(const Saved& saved);

}  // namespace kelvoranth::settings
