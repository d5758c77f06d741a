#pragma once
// launcher/presets/switch_lines.h: the text rules the launch-command
// builders share: lines, the NAME=value switch lines of a plan, the DLSS
// "auto" value, and reading a launch file as UTF-8 text. Pure except the
// file read.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvoranth::presets {

// The text split at line feeds, one carriage return before each removed.
[[nodiscard]] std::vector<std::string_view> text_lines(std::string_view text);

// A line holding `=`: the text before the first `=` and the text after it,
// both trimmed of Unicode white space.
struct SwitchLine {
    std::string_view name;
    std::string_view value;
};
[[nodiscard]] std::vector<SwitchLine> switch_lines(std::string_view text);
// Some line of the text names `name`.
[[nodiscard]] bool switch_lines_name(std::string_view text, std::string_view name);

// The value, trimmed, is "auto" in any ASCII letter case: the runtime's
// DLSS preset reads "default" for it.
[[nodiscard]] bool is_auto_preset(std::string_view value);
inline constexpr std::string_view dlss_preset_name = "QUASTEL_DLSS_PRESET";

// `word` stands in the text as a whole word between Unicode white space
// (or the text's ends).
[[nodiscard]] bool has_word(std::string_view text, std::string_view word);

// The file's text when it is a regular file (links followed) of at most
// `limit` bytes and valid UTF-8; none otherwise. Only regular files: a pipe
// or device named like a launch file would block or never end.
[[nodiscard]] std::optional<std::string> read_utf8_file(const std::filesystem::path& file,
                                                        std::optional<std::uintmax_t> limit = std::nullopt);

}  // namespace kelvoranth::presets
