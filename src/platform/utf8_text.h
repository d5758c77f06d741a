#pragma once
// platform/utf8_text.h: reading text that comes from outside (child output,
// file names) as UTF-8. Any thread; pure functions.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvoranth::platform {

// The bytes as UTF-8, each maximal ill-formed part replaced by one U+FFFD;
// well-formed text comes back unchanged.
[[nodiscard]] std::string lossy_utf8(std::string_view bytes);
[[nodiscard]] bool is_valid_utf8(std::string_view bytes) noexcept;

// UTF-16 code units (a Windows path's own form) as UTF-8; a surrogate without
// its partner becomes U+FFFD.
[[nodiscard]] std::string lossy_utf16(std::wstring_view units);
[[nodiscard]] bool is_valid_utf16(std::wstring_view units) noexcept;

// A path as people read it: its text with what is not valid Unicode shown as
// U+FFFD.
[[nodiscard]] std::string path_display_text(const std::filesystem::path& path);
// A path's text, or none when it is not valid Unicode.
[[nodiscard]] std::optional<std::string> path_utf8_text(const std::filesystem::path& path);

// A path from UTF-8 text (Windows would otherwise read a narrow text in its
// ANSI code page).
[[nodiscard]] std::filesystem::path path_from_utf8(std::string_view text);

// Without Unicode white space (the White_Space property) at both ends.
[[nodiscard]] std::string_view trim_white_space(std::string_view text) noexcept;
// Nothing but white space (or nothing at all).
[[nodiscard]] inline bool is_blank(std::string_view text) noexcept { return trim_white_space(text).empty(); }

// A child's standard output as lines: decoded lossily, split at each line
// feed, a carriage return just before it dropped. Text after the last line
// feed is a line when it is not empty.
[[nodiscard]] std::vector<std::string> output_lines(std::string_view bytes);

}  // namespace kelvoranth::platform
