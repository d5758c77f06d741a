#pragma once
// app/splash_config.h: the splash a game's own files ask for: the
// `ShellVisuals` tag of `MicrosoftGame.Config` in the game folder names the
// picture (relative to that folder) and the background colour. Pure reading
// rules and one file reader; any thread.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kelvoranth::app {

inline constexpr std::string_view game_config_file = "MicrosoftGame.Config";
inline constexpr std::string_view default_splash_colour = "#000000";

struct ShellVisuals {
    std::string picture;  // relative, with "/" between its parts
    std::string media_type;
    std::string colour;
    friend bool operator==(const ShellVisuals&, const ShellVisuals&) = default;
};

// The first "<ShellVisuals" tag up to its ">"; inside it `SplashScreenImage`
// and `BackgroundColor`, each found after a space as name="value". None when
// the tag, its end or a usable picture path is missing. The path is written
// with Windows separators: "\" reads as "/" here.
[[nodiscard]] std::optional<ShellVisuals> read_shell_visuals(std::string_view config_text);

// "#" and six hexadecimal digits as written; anything else is black.
[[nodiscard]] std::string splash_colour(std::optional<std::string_view> value);

// "image/png" or "image/jpeg" from the path's extension in any letter case.
[[nodiscard]] std::optional<std::string_view> splash_media_type(std::string_view picture);

struct SplashPicture {
    std::string bytes;
    std::string media_type;
    std::string colour;
};

// The game folder's config read as UTF-8 text and its picture read whole;
// none when either is missing or unreadable or a rule above fails.
[[nodiscard]] std::optional<SplashPicture> load_splash_picture(const std::filesystem::path& game_folder);

}  // namespace kelvoranth::app
