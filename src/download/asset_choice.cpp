/*
 * Judges a release file by its name alone: whether it suits the target system and, if so, how
 * well. The name is split into lower-case words, which are matched against the lists below; a
 * refusal word, a foreign platform, an unusable extension or an unsuitable processor ends the
 * rating with none. What remains gets three ranks in which a lower number is better, and
 * rates_better compares two such ratings.
 */
#include "download/asset_choice.h"

#include <algorithm>
#include <array>
#include <tuple>

namespace kelvoranth::download {
namespace {

using release::InstallKind;
using Words = std::vector<std::string>;

// Words are compared whole and in lower case, so "game-src.zip" is refused but "srcery.zip" is
// not. Entries in these lists must be lower case and without separators, or they can never match.
constexpr std::array<std::string_view, 7> refusal_words{"src", "pdb", "sig", "symbols", "source", "sha256", "sha512"};
constexpr std::array<std::string_view, 7> windows_words{"win", "windows", "win32", "win64", "win10", "win11", "msvc"};
// The extension is a word of the name too, so "game.dmg" counts as a macOS file by its ending
// alone.
constexpr std::array<std::string_view, 6> macos_words{"mac", "macos", "darwin", "osx", "apple", "dmg"};
constexpr std::array<std::string_view, 8> linux_words{"linux",    "ubuntu", "debian", "fedora",
                                                      "appimage", "deb",    "rpm",    "flatpak"};
constexpr std::array<std::string_view, 3> installer_words{"setup", "install", "installer"};
constexpr std::array<std::string_view, 3> arm_words{"arm", "arm64", "aarch64"};
// "win64" here and "win32" below are platform words as well: one word can settle both questions.
constexpr std::array<std::string_view, 4> wide_words{"x64", "amd64", "win64", "64bit"};
constexpr std::array<std::string_view, 5> narrow_words{"x86", "i386", "i686", "win32", "32bit"};

enum class Processor : unsigned char { arm, wide, narrow, unstated };

bool has(const Words& words, std::span<const std::string_view> list) { return any_name_in_list(words, list); }

std::span<const std::string_view> own_words(AssetPlatform platform) {
    switch (platform) {
        case AssetPlatform::windows: return windows_words;
        case AssetPlatform::macos: return macos_words;
        case AssetPlatform::linux: return linux_words;
    }
    return windows_words;
}

// True when the name mentions a platform other than the target. The caller still accepts it if the
// target's own word is there too.
bool has_foreign_word(const Words& words, AssetPlatform platform) {
    return (platform != AssetPlatform::windows && has(words, windows_words)) ||
           (platform != AssetPlatform::macos && has(words, macos_words)) ||
           (platform != AssetPlatform::linux && has(words, linux_words));
}

bool names_platform_or_portable(const Words& words) {
    return has(words, windows_words) || has(words, macos_words) || has(words, linux_words) ||
           std::ranges::find(words, "portable") != words.end();
}

// A ZIP without a platform word is taken only for Windows: "game.zip" gives a kind there, but none
// on macOS or Linux, where the name has to say so.
std::optional<InstallKind> kind_for(AssetPlatform platform, std::string_view extension, const Words& words) {
    switch (platform) {
        case AssetPlatform::windows:
            if (extension == "zip") return InstallKind::zip;
            if (extension == "exe") return has(words, installer_words) ? InstallKind::setup : InstallKind::program;
            if (extension == "msi") return InstallKind::msi;
            return std::nullopt;
        case AssetPlatform::macos:
            if (extension == "zip" && has(words, macos_words)) return InstallKind::zip;
            return std::nullopt;
        case AssetPlatform::linux:
            if (extension == "zip" && has(words, linux_words)) return InstallKind::zip;
            if (extension == "appimage") return InstallKind::program;
            return std::nullopt;
    }
    return std::nullopt;
}

// The x86_64 test needs the whole text, because name_words splits it into "x86" and "64" and "x86"
// alone would read as narrow. For the same reason the wide test must come before the narrow one.
Processor processor_of(const Words& words, std::string_view lowered) {
    if (has(words, arm_words)) return Processor::arm;
    if (lowered.find("x86_64") != std::string_view::npos || lowered.find("x86-64") != std::string_view::npos ||
        has(words, wide_words))
        return Processor::wide;
    if (has(words, narrow_words)) return Processor::narrow;
    return Processor::unstated;
}

// Lower is better, and none refuses the file. Without arm64, an unstated processor ties with a
// wide one and an ARM file is refused; with arm64 each kind is accepted, ARM first and narrow
// last.
std::optional<unsigned> arch_rank(Processor processor, bool arm64) {
    if (!arm64) {
        switch (processor) {
            case Processor::wide:
            case Processor::unstated: return 0;
            case Processor::narrow: return 1;
            case Processor::arm: return std::nullopt;
        }
    }
    switch (processor) {
        case Processor::arm: return 0;
        case Processor::unstated: return 1;
        case Processor::wide: return 2;
        case Processor::narrow: return 3;
    }
    return std::nullopt;
}

// 0 none, 10 or 11 for the first word that forms a Windows version marker.
int windows_marker(const Words& words) {
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (word == "windows10" || word == "win10") return 10;
        if (word == "windows11" || word == "win11") return 11;
        // Covers markers split by a separator, such as "Windows-10" or "win 11"; the number must
        // be the very next word.
        if ((word == "windows" || word == "win") && i + 1 < words.size()) {
            if (words[i + 1] == "10") return 10;
            if (words[i + 1] == "11") return 11;
        }
    }
    return 0;
}

unsigned version_rank(const Words& words, const AssetTarget& target) {
    if (target.platform != AssetPlatform::windows) return 0;
    // On Windows 10, w is 1 and the ranks are 0 for a 10 marker, 1 for no marker and 2 for an 11
    // marker. Otherwise w is 0, and only a 10 marker falls back, to 1.
    const unsigned w = target.windows10 ? 1 : 0;
    switch (windows_marker(words)) {
        case 10: return 1 - w;
        case 11: return 2 * w;
        default: return w;
    }
}

// An archive or program whose name says nothing about where it runs drops behind the installers:
// "game-x64.exe" gets 1, a setup 2, an MSI 3, but a bare "game.exe" 5. On Linux a program keeps 1
// without such a word.
unsigned kind_rank(InstallKind kind, Processor processor, const Words& words, AssetPlatform platform) {
    const bool stated = processor != Processor::unstated;
    switch (kind) {
        case InstallKind::zip: return stated || names_platform_or_portable(words) ? 0 : 4;
        case InstallKind::program:
            return stated || platform == AssetPlatform::linux || names_platform_or_portable(words) ? 1 : 5;
        case InstallKind::setup: return 2;
        default: return 3;
    }
}

}  // namespace

// An unknown build is not treated as Windows 10. Build 19045 sets windows10, build 22000 does not.
AssetTarget asset_target_for(std::optional<std::uint32_t> windows_build) noexcept {
    return AssetTarget{.arm64 = false,
                       .windows10 = windows_build.has_value() && *windows_build < 22000,
                       .platform = AssetPlatform::windows};
}

bool rates_better(const AssetRating& a, const AssetRating& b) noexcept {
    // Compared in this order, so a better version match wins over any processor or kind rank.
    // Equal ratings are not better either way round.
    return std::tie(a.version_rank, a.arch_rank, a.kind_rank) < std::tie(b.version_rank, b.arch_rank, b.kind_rank);
}

// Only ASCII letters and digits form words; any other byte ends one. "Game-v1.2_x86_64.zip" gives
// game, v1, 2, x86, 64, zip.
std::vector<std::string> name_words(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    for (const char c : text) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool digit = c >= '0' && c <= '9';
        if (letter || digit) {
            word.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
        } else if (!word.empty()) {
            words.push_back(std::move(word));
            // A moved-from string has an unspecified value, so it is emptied before the next word
            // starts.
            word.clear();
        }
    }
    if (!word.empty()) words.push_back(std::move(word));
    return words;
}

bool any_name_in_list(std::span<const std::string> words, std::span<const std::string_view> list) {
    return std::ranges::any_of(words,
                               [&](const std::string& word) { return std::ranges::find(list, word) != list.end(); });
}

std::optional<AssetRating> choose_release_asset(std::string_view name, const AssetTarget& target) {
    const Words words = name_words(name);
    if (has(words, refusal_words)) return std::nullopt;
    std::string lowered(name);
    std::ranges::transform(lowered, lowered.begin(),
                           [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    const std::size_t dot = lowered.rfind('.');
    if (dot == std::string::npos) return std::nullopt;
    // This view points into lowered, which must stay alive and unchanged while it is used. A name
    // ending in a dot gives an empty extension, which kind_for refuses.
    const std::string_view extension = std::string_view(lowered).substr(dot + 1);
    // A name for several systems passes if the target is among them: "game-windows-linux.zip" is
    // kept for Windows and Linux but refused for macOS.
    if (has_foreign_word(words, target.platform) && !has(words, own_words(target.platform))) return std::nullopt;
    const std::optional<InstallKind> kind = kind_for(target.platform, extension, words);
    if (!kind) return std::nullopt;
    const Processor processor = processor_of(words, lowered);
    const std::optional<unsigned> arch = arch_rank(processor, target.arm64);
    if (!arch) return std::nullopt;
    // For "Game-win64.zip" on a Windows 11 target without arm64, all three ranks are 0, the best
    // rating possible.
    return AssetRating{.kind = *kind,
                       .version_rank = version_rank(words, target),
                       .arch_rank = *arch,
                       .kind_rank = kind_rank(*kind, processor, words, target.platform)};
}

}  // namespace kelvoranth::download
