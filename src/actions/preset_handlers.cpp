// Launch preset actions: save, apply, delete, import, export and the
// preset detected from a project's play scripts.
#include <fstream>
#include <system_error>

#include "actions/handlers.h"
#include "actions/launch_settings.h"
#include "actions/lookups.h"
#include "actions/play_offer.h"
#include "launcher/links/links.h"
#include "launcher/presets/play_scripts.h"
#include "launcher/presets/presets.h"
#include "launcher/workspace/text.h"
#include "launcher/workspace/workspace.h"

namespace kelvoranth::actions {

// The project's best play script as a preset, taken only when it has a
// play-script name (a plain "play" script is never detected).
std::optional<records::LaunchPreset> detected_launch_preset(const state::LauncherState& state,
                                                            const records::Project& project) {
    // The list comes with the script to preselect first, so only the front entry is tested. When
    // that one has another kind of name, nothing is detected, even if a later entry would qualify.
    auto scripts =
        presets::list_play_scripts(presets::project_scripts_dir(*state.workspace, project.repo), project.name);
    if (scripts.empty() || !presets::is_play_script_name(scripts.front().name)) return std::nullopt;
    return std::move(scripts.front());
}

namespace handlers {

namespace {

// Shared by apply, export and text, so a missing preset reads the same in each; apply also gives
// it when no script was detected.
constexpr std::string_view preset_gone = "That preset is gone.";

// Names must match exactly, without trimming. The pointer is into the settings list, so adding or
// erasing presets can leave it dangling.
const records::LaunchPreset* saved_preset(const state::LauncherState& state, std::string_view name) {
    for (const auto& preset : state.settings.launch_presets)
        if (preset.name == name) return &preset;
    return nullptr;
}

// Common end of both imports: a reading error arrives inside `read` and becomes the refusal.
Answer store_imported(Context& c, std::string_view repo, std::expected<records::LaunchPreset, std::string> read) {
    if (!read) return refuse(std::move(read.error()));
    // Ties the preset to this project alone and drops its script link. With the link kept,
    // `presets_to_offer` would pass over it as a script's preset.
    read->projects = {links::repo_key(repo)};
    read->repo_script.reset();
    auto& list = c.state.settings.launch_presets;
    auto index = presets::put_launch_preset(list, std::move(*read));
    if (!index) return refuse(std::move(index.error()));
    // The name is read back from the list, because `read` has been moved from.
    return answer(list[*index].name);
}

}  // namespace

Answer handle(Context& c, SavePreset& a) {
    auto project = find_project(c.state, a.repo);
    if (!project) return refuse(std::move(project.error()));
    const bool standalone = project_standalone(c.state, *project);
    const std::string key = links::repo_key(a.repo);
    const auto& map = c.state.settings.project_launch;
    const auto found = map.find(key);
    // Null when the project has no launch settings of its own; the launcher-wide ones then step in
    // below.
    const records::ProjectLaunch* entry = found == map.end() ? nullptr : &found->second;
    records::LaunchPreset preset;
    preset.name = std::string(workspace::trim_unicode(a.name));
    // The project's own arguments win. Without them a runtime build takes the launcher-wide ones,
    // while a standalone program keeps the preset's default, since those arguments are meant for
    // the runtime.
    if (entry && entry->args)
        preset.args = *entry->args;
    else if (!standalone)
        preset.args = c.state.settings.launch_args;
    if (a.include_switches && !standalone) {
        // One set or the other, never a mix: a project with its own switches takes nothing from
        // `extra_env`. Script options have no launcher-wide counterpart and come from the entry
        // alone.
        preset.switches = entry && entry->switches ? *entry->switches : c.state.settings.extra_env;
        if (entry) preset.script_options = entry->script_options;
    }
    preset.projects = {key};
    auto& list = c.state.settings.launch_presets;
    auto index = presets::put_launch_preset(list, std::move(preset));
    if (!index) return refuse(std::move(index.error()));
    // Answers with the name as stored, which can differ from the typed one: spaces around it are
    // gone.
    return answer(list[*index].name);
}

Answer handle(Context& c, ApplyPreset& a) {
    auto project = find_project(c.state, a.repo);
    if (!project) return refuse(std::move(project.error()));
    std::optional<records::LaunchPreset> preset;
    if (a.name) {
        // Takes a copy, since the preset is moved from below and the saved one has to stay whole.
        if (const auto* saved = saved_preset(c.state, *a.name)) preset = *saved;
    } else {
        preset = detected_launch_preset(c.state, *project);
    }
    if (!preset) return refuse(std::string(preset_gone));
    const std::string key = links::repo_key(a.repo);
    // Fetched only once there is a preset to apply, so the refusals above leave the project's
    // launch settings alone.
    auto& launch = project_launch_mut(c.state, a.repo);
    auto name = presets::apply_launch_preset(c.state.settings.launch_presets, launch, key, std::move(*preset));
    if (!name) return refuse(std::move(name.error()));
    return answer(std::move(*name));
}

// Deleting a name that is not in the list still succeeds.
Answer handle(Context& c, DeletePreset& a) {
    std::erase_if(c.state.settings.launch_presets, [&](const auto& preset) { return preset.name == a.name; });
    auto& map = c.state.settings.project_launch;
    // Looked up with `find`, so a project without launch settings does not gain an entry. A
    // different selected preset stays selected.
    if (const auto found = map.find(links::repo_key(a.repo));
        found != map.end() && found->second.selected_preset == a.name)
        found->second.selected_preset.reset();
    return answer();
}

Answer handle(Context& c, ImportPresetFile& a) {
    return store_imported(c, a.repo, presets::read_preset_or_script_file(a.path));
}

Answer handle(Context& c, ImportPresetText& a) { return store_imported(c, a.repo, presets::preset_from_text(a.text)); }

Answer handle(Context& c, ExportPreset& a) {
    const auto* preset = saved_preset(c.state, a.name);
    if (!preset) return refuse(std::string(preset_gone));
    // The text is made before the file is opened: opening empties an existing file, so a preset
    // that cannot be written as text must be refused first.
    auto text = presets::preset_to_text(*preset);
    if (!text) return refuse(std::move(text.error()));
    // Binary mode keeps line ends as they are in the text on Windows too.
    std::ofstream file(a.path, std::ios::binary | std::ios::trunc);
    if (file) file.write(text->data(), static_cast<std::streamsize>(text->size()));
    // Closing flushes the buffer, and a full disk may show only then. Each step runs only while
    // the stream is good, so the one test below covers opening, writing and closing.
    if (file) file.close();
    if (!file) return refuse("Could not export the preset: " + std::generic_category().message(errno));
    return answer();
}

Answer handle(Context& c, PresetText& a) {
    const auto* preset = saved_preset(c.state, a.name);
    if (!preset) return refuse(std::string(preset_gone));
    auto text = presets::preset_to_text(*preset);
    if (!text) return refuse(std::move(text.error()));
    return answer(std::move(*text));
}

// An unknown project is refused, but having nothing to suggest is an empty answer and no error: a
// standalone program, no play script, or a script already saved.
Answer handle(Context& c, DetectedPreset& a) {
    auto project = find_project(c.state, a.repo);
    if (!project) return refuse(std::move(project.error()));
    if (project_standalone(c.state, *project)) return answer();
    auto detected = detected_launch_preset(c.state, *project);
    if (!detected) return answer();
    const std::string key = links::repo_key(a.repo);
    // Both the script and the project must match. The same script name saved for another project
    // does not count, so the suggestion is still made here.
    for (const auto& saved : c.state.settings.launch_presets)
        if (saved.repo_script == detected->repo_script && std::ranges::find(saved.projects, key) != saved.projects.end())
            return answer();
    return answer(detected->name);
}

}  // namespace handlers

}  // namespace kelvoranth::actions
