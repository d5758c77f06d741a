/*
 * Converts launch presets to and from JSON text, adds them to the caller's saved list and copies a
 * chosen one into a project's launch settings. apply_launch_preset looks for a match first and
 * goes through put_launch_preset when there is none; that function in turn runs preset_to_text for
 * its checks, so the export rules also bind what gets stored. Failures travel back as message
 * text, and a refused preset leaves both the list and the launch settings as they were.
 */
#include "launcher/presets/presets.h"

#include <algorithm>
#include <utility>

#include "json/json.h"
#include "launcher/workspace/text.h"

namespace kelvoranth::presets {

namespace {

constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

// Decodes whole characters, because 0x80 to 0x9F also occur as trailing UTF-8 bytes: "Å" is C3 85
// and passes, while the character U+0085 is refused. Line feeds and tabs fall under 0x20.
bool has_control_character(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const char32_t c = workspace::next_char(text, at);
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return true;
    }
    return false;
}

bool same_name(std::string_view a, std::string_view b) {
    return workspace::ascii_lower(a) == workspace::ascii_lower(b);
}

bool name_taken(const std::vector<records::LaunchPreset>& list, std::string_view name) {
    return std::ranges::any_of(list, [&](const records::LaunchPreset& saved) { return same_name(saved.name, name); });
}

}  // namespace

std::expected<std::string, std::string> preset_to_text(const records::LaunchPreset& preset) {
    if (workspace::trim_unicode(preset.name).empty() || has_control_character(preset.name))
        return std::unexpected(std::string("Enter a preset name on one line."));
    const auto holds_nul = [](std::string_view text) { return text.find('\0') != std::string_view::npos; };
    if (holds_nul(preset.args) || (preset.switches && holds_nul(*preset.switches)))
        return std::unexpected(std::string("Launch settings contain a null character."));
    records::LaunchPreset shown = preset;
    // Cleared on the copy before it is written, so the size limit below does not count these two
    // fields.
    shown.projects.clear();
    shown.repo_script.reset();
    auto text = json::store_pretty(shown);
    if (!text) return std::unexpected(text.error().message);
    if (text->size() > max_preset_bytes) return std::unexpected(std::string("Preset exceeds 128 KiB."));
    return std::move(*text);
}

std::expected<records::LaunchPreset, std::string> preset_from_text(std::string_view text) {
    // Tested before the marks are stripped, so byte-order marks count towards the limit.
    if (text.size() > max_preset_bytes) return std::unexpected(std::string("Preset exceeds 128 KiB."));
    while (text.starts_with(byte_order_mark)) text.remove_prefix(byte_order_mark.size());
    auto preset = json::read_text<records::LaunchPreset>(text);
    if (!preset) return std::unexpected("Invalid preset JSON: " + preset.error().text());
    return std::move(*preset);
}

std::expected<std::size_t, std::string> put_launch_preset(std::vector<records::LaunchPreset>& list,
                                                          records::LaunchPreset preset) {
    preset.name = std::string(workspace::trim_unicode(preset.name));
    // The text is thrown away; the call is made for its refusals, and before the list is touched.
    if (auto checked = preset_to_text(preset); !checked) return std::unexpected(std::move(checked.error()));
    if (name_taken(list, preset.name)) {
        const std::string base = preset.name;
        // Counts up from 2 until a name is free: with "Fast" and "fast (2)" saved, a new "FAST"
        // becomes "FAST (3)". The suffix goes on the base each time, never on the last candidate.
        for (std::size_t n = 2;; ++n) {
            std::string candidate = base + " (" + std::to_string(n) + ")";
            if (!name_taken(list, candidate)) {
                preset.name = std::move(candidate);
                break;
            }
        }
    }
    list.push_back(std::move(preset));
    return list.size() - 1;
}

std::expected<std::string, std::string> apply_launch_preset(std::vector<records::LaunchPreset>& list,
                                                            records::ProjectLaunch& launch, std::string_view key,
                                                            records::LaunchPreset preset) {
    const auto matches = [&](const records::LaunchPreset& saved) {
        // A preset with a repo_script matches only on that script and this project, whatever its
        // name. The name test is case-sensitive, unlike name_taken: "fast" does not match a saved
        // "Fast" and is stored as "fast (2)".
        if (preset.repo_script)
            return saved.repo_script == preset.repo_script &&
                   std::ranges::find(saved.projects, key) != saved.projects.end();
        return saved.name == preset.name;
    };
    auto found = std::ranges::find_if(list, matches);
    std::size_t index = 0;
    if (found != list.end()) {
        index = static_cast<std::size_t>(found - list.begin());
    } else {
        preset.projects = {std::string(key)};
        auto stored = put_launch_preset(list, std::move(preset));
        if (!stored) return std::unexpected(std::move(stored.error()));
        index = *stored;
    }
    // Bound only now, since the push_back in put_launch_preset can move the list's storage. On a
    // match the saved settings are used, not those of the preset handed in.
    records::LaunchPreset& saved = list[index];
    if (std::ranges::find(saved.projects, key) == saved.projects.end()) saved.projects.emplace_back(key);
    launch.args = saved.args;
    // Options travel with the switches: a preset without switches leaves both as the project had
    // them, while args are replaced either way.
    if (saved.switches) {
        launch.switches = saved.switches;
        launch.script_options = saved.script_options;
    }
    launch.selected_preset = saved.name;
    launch.preset_choice_confirmed = true;
    return saved.name;
}

bool is_play_script_name(std::string_view name) noexcept {
    const std::string lower = workspace::ascii_lower(name);
    // The length test keeps a bare "play-" out.
    return lower == "didizir-udo" || (lower.size() > 5 && lower.starts_with("play-"));
}

}  // namespace kelvoranth::presets
