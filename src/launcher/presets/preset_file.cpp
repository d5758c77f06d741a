/*
 * Loads a launch preset from a file that is either preset text or a PowerShell launch script.
 * read_preset_or_script_file reads up to a fixed size, checks length and then encoding, and only
 * after that lets the extension choose between read_script_defaults and preset_from_text. Failures
 * come back as message text.
 */
#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>

#include "launcher/presets/launch_script.h"
#include "launcher/presets/presets.h"
#include "launcher/workspace/text.h"

namespace kelvoranth::presets {

namespace {

bool valid_utf8(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size()) {
        const auto c = static_cast<unsigned char>(text[at]);
        // The lead byte gives the sequence length; 0 marks a byte that cannot start a character.
        std::size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || at + length > text.size()) return false;
        // The shift keeps the lead byte's payload bits: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4.
        char32_t code = static_cast<char32_t>(length == 1 ? c : c & (0x7FU >> length));
        for (std::size_t i = 1; i < length; ++i) {
            const auto next = static_cast<unsigned char>(text[at + i]);
            if ((next & 0xC0) != 0x80) return false;
            code = (code << 6) | (next & 0x3F);
        }
        const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        // Refuses overlong forms, surrogates and codes past the Unicode range. 0xC0 0x80 decodes
        // to 0, below the 0x80 that two bytes must reach.
        if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        at += length;
    }
    return true;
}

// The extension starts after a dot that is not the name's first character.
bool is_launch_script(const std::filesystem::path& path) {
    const std::string name = path.filename().string();
    const auto dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0) return false;
    return workspace::ascii_lower(std::string_view(name).substr(dot + 1)) == "ps1";
}

}  // namespace

std::expected<records::LaunchPreset, std::string> read_preset_or_script_file(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::unexpected("Could not open preset: " + std::string(std::strerror(errno)));
    // One byte more than allowed is requested, so a file over the limit shows without being read
    // whole.
    std::string text(max_preset_bytes + 1, '\0');
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A shorter file sets the end and fail bits, which is normal here; only the bad bit means a
    // read error.
    if (file.bad()) return std::unexpected("Could not read preset: " + std::string(std::strerror(errno)));
    text.resize(static_cast<std::size_t>(file.gcount()));
    // The size is checked before the bytes: a cut through a character of an
    // oversized file must not read as a text-encoding fault.
    if (text.size() > max_preset_bytes) return std::unexpected(std::string("Preset or script exceeds 128 KiB."));
    if (!valid_utf8(text))
        return std::unexpected(std::string("Could not read preset: stream did not contain valid UTF-8"));
    if (!is_launch_script(path)) return preset_from_text(text);
    auto defaults = read_script_defaults(text);
    if (!defaults) return std::unexpected(std::move(defaults.error()));
    const std::string stem = path.stem().string();
    records::LaunchPreset preset;
    preset.name = !stem.empty() && valid_utf8(stem) ? stem : std::string("Launch script");
    preset.switches = std::move(defaults->switches);
    preset.script_options = defaults->script_options;
    return preset;
}

}  // namespace kelvoranth::presets
