#include "install/cargo_refusal.h"

#include <fmt/format.h>

#include <array>
#include <cerrno>
#include <string_view>

#include "platform/os_error_classes.h"

namespace kelvoranth::install {
namespace {

constexpr std::string_view cargo_folder_denied_template =
    "Cargo could not write in its download folder {} (permission denied): the folder or a file in it belongs to "
    "another user or is read-only. Give your user the folder back (for example `sudo chown -R $USER {}`), then "
    "press Install again.";
constexpr std::string_view cargo_folder_read_only_template =
    "Cargo could not write in its download folder {} (read-only file system): the drive it is on is mounted "
    "read-only. Mount it for writing, or set CARGO_HOME to a folder on a drive you can write to, then press "
    "Install again.";

// Where no line shows the folder itself: the user's, as a shell writes it.
constexpr std::string_view usual_cargo_folder = "~/.cargo";

enum class Refusal { none, denied, read_only };

Refusal refusal_in(std::string_view line) {
    if (line.find(fmt::format("(os error {})", EROFS)) != std::string_view::npos) return Refusal::read_only;
    if (platform::mentions_os_error(line, platform::OsErrorClass::refused)) return Refusal::denied;
    return Refusal::none;
}

bool names_cargo_folder(std::string_view line) {
    return line.find(".cargo") != std::string_view::npos || line.find("cargo-home") != std::string_view::npos;
}

bool is_folder_text(std::string_view path) { return path.starts_with('/') || path.starts_with("~/"); }

// The text from just after the last of `marks` before `at` up to `end`.
std::string_view text_after_last(std::string_view line, std::string_view marks, std::size_t at, std::size_t end) {
    const std::size_t before = line.find_last_of(marks, at);
    const std::size_t start = before == std::string_view::npos ? 0 : before + 1;
    return line.substr(start, end - start);
}

// The Cargo folder a line shows: a path up to and including its component
// ".cargo" or "cargo-home", as cargo quotes it (`...`, '...', "...", which
// keeps a space in a name) or writes it after a space. Only a path from the
// root or the home folder.
std::optional<std::string> cargo_folder_shown_in(std::string_view line) {
    constexpr std::string_view component_end = "/`'\" ),:";
    for (const std::string_view component : std::array<std::string_view, 2>{"/.cargo", "/cargo-home"}) {
        for (std::size_t at = line.find(component); at != std::string_view::npos; at = line.find(component, at + 1)) {
            const std::size_t end = at + component.size();
            // ".cargo-old" or "cargo-homes" is another folder.
            if (end < line.size() && component_end.find(line[end]) == std::string_view::npos) continue;
            if (const std::string_view quoted = text_after_last(line, "`'\"", at, end); is_folder_text(quoted))
                return std::string(quoted);
            if (const std::string_view word = text_after_last(line, " (", at, end); is_folder_text(word))
                return std::string(word);
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> cargo_folder_refusal_sentence(std::span<const std::string> log) {
    Refusal refusal = Refusal::none;
    bool named = false;
    std::optional<std::string> folder;
    for (const std::string& line : log) {
        if (refusal == Refusal::none) refusal = refusal_in(line);
        if (!names_cargo_folder(line)) continue;
        named = true;
        if (auto shown = cargo_folder_shown_in(line)) folder = std::move(shown);
    }
    if (refusal == Refusal::none || !named) return std::nullopt;
    const std::string shown = folder.value_or(std::string(usual_cargo_folder));
    if (refusal == Refusal::read_only) return fmt::format(cargo_folder_read_only_template, shown);
    return fmt::format(cargo_folder_denied_template, shown, shown);
}

}  // namespace kelvoranth::install
