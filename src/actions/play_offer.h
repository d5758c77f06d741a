#pragma once
// actions/play_offer.h: the launch-preset question asked before
// Play: which presets a project is offered, and the question as the page
// shows it. Caller holds the state lock (the offer reads the settings and the
// project's build record).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "json/json.h"
#include "launcher/links/installed_program.h"
#include "launcher/state/launcher_state.h"
#include "records/launch_choices.h"
#include "records/project.h"
#include "records/project_launch.h"

namespace kelvoranth::actions {

struct PresetOffer {
    std::optional<std::size_t> recommended;  // an index into `presets`
    std::vector<records::LaunchPreset> presets;
};

struct PresetOption {
    std::string title;   // translated
    std::string detail;  // translated
    friend bool operator==(const PresetOption&, const PresetOption&) = default;
};
struct PresetChoice {
    std::optional<std::size_t> recommended;
    std::vector<PresetOption> options;
};

// The project's program is a game of its own rather than the runtime's: an
// archive program of another name, or an install record that says so.
[[nodiscard]] inline bool project_standalone(const state::LauncherState& state, const records::Project& project) {
    return links::project_standalone(project, *state.workspace);
}

// The runtime's own program: such a build gets the save question and its
// launch scripts.
[[nodiscard]] inline bool is_runtime_build(const state::LauncherState& state, const records::Project& project) {
    return !project_standalone(state, project);
}

// None once the player answered (or chose a preset or script), and none when
// nothing is recommended and at most one preset would be listed.
[[nodiscard]] std::optional<PresetOffer> presets_to_offer(
    const state::LauncherState& state, const records::Project& project, const records::ProjectLaunch* entry);

// Titles and details for the page, in the current language.
[[nodiscard]] PresetChoice preset_choice(const PresetOffer& offer);
[[nodiscard]] json::Value to_value(const PresetChoice& choice);

// The offered preset at `index`; none for no index or one past the end.
[[nodiscard]] const records::LaunchPreset* nth_offered_preset(std::optional<std::uint64_t> index,
                                                              const PresetOffer& offer);

}  // namespace kelvoranth::actions
