#pragma once
// saves/launch_choice.h: which of several programs unpacked from a build ZIP
// the player means, from the programs' names, the caller's name hints and
// the batch scripts shipped beside them. Pure text and path logic, except
// that the launch scripts are read from the unpacked folder. Any thread.
//
// Entry paths are relative to the unpacked folder and "/"-separated, as the
// archive stores them; derived texts are ASCII lower case.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelvoranth::saves {

// A launch script above this size is not read.
inline constexpr std::uintmax_t launch_script_size_limit = 131'072;

// Words of a name: runs of ASCII letters and digits, split again where a
// capital follows a small letter or a digit; lower case. MyGameLauncher gives
// my, game, launcher; Game2Win gives game2, win.
[[nodiscard]] std::vector<std::string> stem_words(std::string_view text);
// Version marks, platform and release words that say nothing about which
// program a build is; the word is already lower case.
[[nodiscard]] bool is_noise_word(std::string_view word);
// Tools shipped beside a game (crash reporters, installers, servers, tests).
[[nodiscard]] bool is_excluded_program(std::string_view path);
// The file stem with everything but ASCII letters and digits removed.
[[nodiscard]] std::string compact_stem(std::string_view path);
// The path with every "\" turned into "/", in ASCII lower case.
[[nodiscard]] std::string path_key(std::string_view path);
// Per hint: its leading pieces up to the first noise word, joined; kept
// when longer than two characters.
[[nodiscard]] std::vector<std::string> hint_keys(std::span<const std::string> hints);
// Per hint: its leading stem words up to the first noise word, kept when
// longer than three characters.
[[nodiscard]] std::vector<std::string> hint_words(std::span<const std::string> hints);
// Smaller first: component count, then a gui/launcher/frontend word, then
// an exact hint-key match.
[[nodiscard]] std::array<int, 3> launch_rank(std::string_view path, std::span<const std::string> keys);

// One candidate's entry path, or none when no single program stands out.
[[nodiscard]] std::optional<std::string> choose_launch_program(
    std::span<const std::string> candidates, std::span<const std::string> hints, const std::filesystem::path& unpacked,
    std::span<const std::string> launch_scripts);

}  // namespace kelvoranth::saves
