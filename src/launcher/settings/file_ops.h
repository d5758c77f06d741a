#pragma once
// File work of the settings store (private to launcher/settings). Any thread.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kelvoranth::settings::files {

// The whole file, or none when it is missing, not a regular file or unreadable.
[[nodiscard]] std::optional<std::string> read_whole(const std::filesystem::path& file);

// Writes `text` to a new temporary file of a unique name beside `folder/name`
// (created with O_EXCL, mode 0600), flushes it to disk, renames it over
// `folder/name` and flushes the folder. Two writers never share a temporary
// file, and the rename is atomic, so `folder/name` is always one whole text.
// On failure the temporary file is removed and false returned.
[[nodiscard]] bool replace_atomically(const std::filesystem::path& folder, std::string_view name, std::string_view text);

// Keeps `folder/name` under `<name>.unreadable-<stamp>` (a hard link, else a
// copy), unless a kept file of the same content exists. `content` is the file's
// text when it could be read. False when nothing could be kept.
[[nodiscard]] bool keep_aside(const std::filesystem::path& folder, std::string_view name,
                              const std::optional<std::string>& content, std::string_view stamp);

}  // namespace kelvoranth::settings::files
