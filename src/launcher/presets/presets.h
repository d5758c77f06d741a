#pragma once
// launcher/presets/presets.h: launch presets as the player keeps them: the
// preset text (export and import, 128 KiB each way), the saved list with its
// distinct names, applying a preset to a project's launch settings, reading a
// preset file, and the play-script name rule. Pure functions over the data
// handed in (files only where a path is given); any thread, no lock.

#include <cstddef>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "records/launch_choices.h"
#include "records/project_launch.h"

namespace kelvoranth::presets {

inline constexpr std::size_t max_preset_bytes = 131072;

// Pretty JSON (two spaces) of name, args, switches, script_options; never
// projects or repo_script. Refusals: "Enter a preset name on one line.",
// "Launch settings contain a null character.", "Preset exceeds 128 KiB.".
[[nodiscard]] std::expected<std::string, std::string> preset_to_text(const records::LaunchPreset& preset);

// One preset object after any number of byte-order marks, only white space
// after it. "Preset exceeds 128 KiB." or "Invalid preset JSON: <reader's words>".
[[nodiscard]] std::expected<records::LaunchPreset, std::string> preset_from_text(std::string_view text);

// Trims the name, checks the preset, gives it a name no saved preset has
// (ASCII case ignored: "Fast (2)", "Fast (3)"...), appends it; the index.
[[nodiscard]] std::expected<std::size_t, std::string> put_launch_preset(std::vector<records::LaunchPreset>& list,
                                                                        records::LaunchPreset preset);

// Finds the saved preset (by repo_script for this project, else by exact
// name), stores the given one when none matches, lists the project in it and
// copies its settings into `launch`; the applied preset's name.
[[nodiscard]] std::expected<std::string, std::string> apply_launch_preset(
    std::vector<records::LaunchPreset>& list, records::ProjectLaunch& launch, std::string_view key,
    records::LaunchPreset preset);

// A preset file (JSON) or a launch script (".ps1", ASCII case ignored, the
// dot not first in the name), read up to 128 KiB and one byte. A script
// gives its literal switches and options under its file stem's name
// ("Launch script" when that is not UTF-8), or the reader's refusal.
[[nodiscard]] std::expected<records::LaunchPreset, std::string> read_preset_or_script_file(
    const std::filesystem::path& path);

// "didizir-udo", or longer than "play-" and starting with it (ASCII case ignored).
[[nodiscard]] bool is_play_script_name(std::string_view name) noexcept;

}  // namespace kelvoranth::presets
