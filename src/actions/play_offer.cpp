/*
 * Works out which launch presets a project can be offered before Play, and turns them into titled
 * options and JSON. `presets_to_offer` gathers the project's play scripts and then the saved
 * presets tied to it. `preset_choice` makes one option per preset in the same order, and
 * `to_value` writes those options out. `nth_offered_preset` leads back from a picked index to the
 * preset. The index is the only link between an option and its preset, so it must be resolved
 * against an offer in the same order.
 */
#include "actions/play_offer.h"

#include <algorithm>

#include "i18n/i18n.h"
#include "launcher/links/links.h"
#include "launcher/presets/play_scripts.h"
#include "launcher/presets/presets.h"

namespace kelvoranth::actions {

namespace {

// The project's play scripts as presets, the one to preselect first (an
// unreadable script is skipped, never an error).
std::vector<records::LaunchPreset> play_scripts(const state::LauncherState& state, const records::Project& project) {
    return presets::list_play_scripts(presets::project_scripts_dir(*state.workspace, project.repo), project.name);
}

// Fills in the first placeholder only; a pattern without one comes back unchanged. "{script}.ps1"
// with "demo" gives "demo.ps1".
std::string with_script(std::string_view pattern, std::string_view script) {
    std::string text(pattern);
    const std::string_view placeholder = "{script}";
    if (const auto at = text.find(placeholder); at != std::string::npos) text.replace(at, placeholder.size(), script);
    return text;
}

}  // namespace

std::optional<PresetOffer> presets_to_offer(const state::LauncherState& state, const records::Project& project,
                                            const records::ProjectLaunch* entry) {
    // A null entry settles nothing; with an entry, one of the three marks is enough to skip the
    // question.
    if (entry && (entry->preset_choice_confirmed || entry->selected_preset || entry->confirmed_repo_script))
        return std::nullopt;
    const std::string key = links::repo_key(project.repo);
    PresetOffer offer;
    const bool script_mode = is_runtime_build(state, project);
    if (script_mode) {
        offer.presets = play_scripts(state, project);
        // Scripts go in before saved presets, so index 0 is the best script. One without a
        // play-script name is still listed, but not recommended.
        if (!offer.presets.empty() && presets::is_play_script_name(offer.presets.front().name)) offer.recommended = 0;
    }
    for (const records::LaunchPreset& saved : state.settings.launch_presets) {
        // Scripts enter the offer only through the scan above, so saved presets bound to one are
        // passed over.
        if (saved.repo_script || std::ranges::find(saved.projects, key) == saved.projects.end()) continue;
        // A standalone program is offered no preset that carries switches.
        if (!script_mode && saved.switches) continue;
        offer.presets.push_back(saved);
    }
    // A single saved preset raises no question, a single recommended script does, and so do two
    // saved presets with no recommendation.
    if (!offer.recommended && offer.presets.size() <= 1) return std::nullopt;
    return offer;
}

PresetChoice preset_choice(const PresetOffer& offer) {
    PresetChoice choice;
    choice.recommended = offer.recommended;
    for (std::size_t i = 0; i < offer.presets.size(); ++i) {
        const records::LaunchPreset& preset = offer.presets[i];
        PresetOption option;
        if (!preset.repo_script) {
            option.title = preset.name;
            option.detail = i18n::translate("A saved preset.");
        } else if (presets::is_play_script_name(*preset.repo_script)) {
            // An empty `recommended` equals no index, so each script then reads as merely found.
            const std::string_view detail = offer.recommended == i ? "{script}.ps1 \u00b7 Preselected for this build"
                                                                   : "{script}.ps1 \u00b7 Found in the project";
            option.title = i18n::translate("Detected custom script");
            option.detail = i18n::translate(with_script(detail, *preset.repo_script));
        } else {
            option.title = i18n::translate("Standard repo launch");
            option.detail = i18n::translate(
                with_script("{script}.ps1 \u00b7 The repository's standard settings", *preset.repo_script));
        }
        choice.options.push_back(std::move(option));
    }
    return choice;
}

json::Value to_value(const PresetChoice& choice) {
    json::Array options;
    for (const PresetOption& option : choice.options)
        options.emplace_back(json::Object{{"detail", option.detail}, {"title", option.title}});
    json::Object object{{"options", std::move(options)}};
    // The member is written even without a recommendation, as null.
    object.emplace("recommended", choice.recommended ? json::Value(*choice.recommended) : json::Value(nullptr));
    return object;
}

const records::LaunchPreset* nth_offered_preset(std::optional<std::uint64_t> index, const PresetOffer& offer) {
    // Compared before the cast, so a huge index cannot be narrowed into range. The pointer
    // returned is into `offer` and lasts no longer than its vector.
    if (!index || *index >= offer.presets.size()) return nullptr;
    return &offer.presets[static_cast<std::size_t>(*index)];
}

}  // namespace kelvoranth::actions
