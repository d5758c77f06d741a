/*
 * Turns a game folder into the splash it asks for: picture bytes, media type and background
 * colour. load_splash_picture reads the config, hands its text to read_shell_visuals, then reads
 * the picture file that the tag names. A missing or refused piece ends the chain with no result,
 * except the colour, which falls back to the default. Nothing is kept between calls.
 */
#include "app/splash_config.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "platform/utf8_text.h"

namespace kelvoranth::app {
namespace {

// A space, the name, "=" and a double quote; the value runs to the next
// double quote. A tab or a line break before the name does not count.
std::optional<std::string_view> attribute(std::string_view tag, std::string_view name) {
    // The leading space stops a longer name with the same ending from matching. With
    // BackgroundColor the opening takes 18 characters, so when it is found at 10 the value starts
    // at 28.
    const std::string opening = " " + std::string(name) + "=\"";
    const std::size_t found = tag.find(opening);
    if (found == std::string_view::npos) return std::nullopt;
    const std::size_t from = found + opening.size();
    const std::size_t end = tag.find('"', from);
    if (end == std::string_view::npos) return std::nullopt;
    return tag.substr(from, end - from);
}

// Emptiness is tested first because front() needs a character. A colon or a leading separator
// could make the path absolute, and joining such a path to the game folder would drop the folder.
// ".." is refused even inside a name, as in "a..b.png".
bool usable_picture_path(std::string_view path) {
    return !path.empty() && path.find("..") == std::string_view::npos && path.find(':') == std::string_view::npos &&
           path.front() != '\\' && path.front() != '/';
}

bool is_hex_digit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// A folder opens as a stream too, and reads as empty.
std::optional<std::string> read_file(const std::filesystem::path& file) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

}  // namespace

std::string splash_colour(std::optional<std::string_view> value) {
    // The size test comes before front() and begin() + 1, which need a character to be there.
    if (value && value->size() == 7 && value->front() == '#' &&
        std::all_of(value->begin() + 1, value->end(), is_hex_digit))
        return std::string(*value);
    return std::string(default_splash_colour);
}

std::optional<std::string_view> splash_media_type(std::string_view picture) {
    const std::size_t slash = picture.rfind('/');
    // Only the last part is searched, so a dot in a folder name is no extension: "art.png/splash"
    // gives "splash" and no type.
    const std::string_view name = slash == std::string_view::npos ? picture : picture.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return std::nullopt;
    std::string extension(name.substr(dot + 1));
    std::transform(extension.begin(), extension.end(), extension.begin(), ascii_lower);
    if (extension == "png") return "image/png";
    if (extension == "jpg" || extension == "jpeg") return "image/jpeg";
    return std::nullopt;
}

std::optional<ShellVisuals> read_shell_visuals(std::string_view config_text) {
    const std::size_t start = config_text.find("<ShellVisuals");
    if (start == std::string_view::npos) return std::nullopt;
    const std::size_t end = config_text.find('>', start);
    if (end == std::string_view::npos) return std::nullopt;
    const std::string_view tag = config_text.substr(start, end - start);

    const std::optional<std::string_view> image = attribute(tag, "SplashScreenImage");
    if (!image || !usable_picture_path(*image)) return std::nullopt;
    std::string picture(*image);
    // Done before the type lookup, which splits the path only at "/".
    std::replace(picture.begin(), picture.end(), '\\', '/');
    const std::optional<std::string_view> media_type = splash_media_type(picture);
    if (!media_type) return std::nullopt;
    return ShellVisuals{std::move(picture), std::string(*media_type), splash_colour(attribute(tag, "BackgroundColor"))};
}

std::optional<SplashPicture> load_splash_picture(const std::filesystem::path& game_folder) {
    const std::optional<std::string> config = read_file(game_folder / std::string(game_config_file));
    // The picture's name is turned into a path as UTF-8 below, so other bytes are refused here.
    if (!config || !platform::is_valid_utf8(*config)) return std::nullopt;
    std::optional<ShellVisuals> visuals = read_shell_visuals(*config);
    if (!visuals) return std::nullopt;
    std::optional<std::string> bytes = read_file(game_folder / platform::path_from_utf8(visuals->picture));
    if (!bytes) return std::nullopt;
    return SplashPicture{std::move(*bytes), std::move(visuals->media_type), std::move(visuals->colour)};
}

}  // namespace kelvoranth::app
