// Per-project launch settings: the record under the project's key, its
// plain setters, the branch choice and the launch-script switch groups.
#include <string_view>

#include "actions/handlers.h"
#include "actions/launch_settings.h"
#include "launcher/links/links.h"
#include "launcher/presets/launch_script.h"
#include "launcher/workspace/text.h"

namespace kelvoranth::actions {

// Creates an empty record when the project has none, so a setter calls prune_project_launch
// afterwards. That call may erase the record, and a reference from here must not be used after it.
records::ProjectLaunch& project_launch_mut(state::LauncherState& state, std::string_view repo) {
    return state.settings.project_launch[links::repo_key(repo)];
}

// The project's own switches win whenever they are set, even as an empty text; otherwise the
// general extra_env applies. Looks up with find, so that asking does not create a record.
std::string effective_switches(const state::LauncherState& state, std::string_view repo) {
    const auto found = state.settings.project_launch.find(links::repo_key(repo));
    if (found != state.settings.project_launch.end() && found->second.switches) return *found->second.switches;
    return state.settings.extra_env;
}

// Same rule as for the switches: with general arguments "-w", a project holding "" gets "", and a
// project holding none gets "-w".
std::string effective_launch_args(const state::LauncherState& state, std::string_view repo) {
    const auto found = state.settings.project_launch.find(links::repo_key(repo));
    if (found != state.settings.project_launch.end() && found->second.args) return *found->second.args;
    return state.settings.launch_args;
}

void prune_project_launch(state::LauncherState& state, std::string_view repo) {
    auto& map = state.settings.project_launch;
    const auto found = map.find(links::repo_key(repo));
    if (found == map.end()) return;
    // A record goes when each of these fields is at its default. A new field that should outlive
    // the others must join this test, or its value is lost with the record.
    const auto& e = found->second;
    // Script options alone do not keep an entry: they only describe switches.
    if (!e.args && !e.switches && !e.selected_preset && !e.confirmed_repo_script && !e.graphics && e.notes.empty() &&
        e.addons.empty() && !e.keep_game_settings && !e.preset_choice_confirmed)
        map.erase(found);
}

// Lets through "feature/x-1" and refuses "-f", "/x", "a..b", "a//b", "x.lock" and "x/". A leading
// dash could be read as an option by git. The limit of 200 counts bytes.
bool is_valid_branch_name(std::string_view name) noexcept {
    if (name.empty() || name.size() > 200) return false;
    for (const char c : name) {
        // The ranges are spelled out so the locale has no say; bytes of letters beyond ASCII fail.
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                           c == '-' || c == '_' || c == '/';
        if (!plain) return false;
    }
    if (name.front() == '-' || name.front() == '/' || name.back() == '.' || name.back() == '/') return false;
    return !name.ends_with(".lock") && name.find("..") == std::string_view::npos &&
           name.find("//") == std::string_view::npos;
}

namespace handlers {

// Setting none removes the project's own graphics; the pruning then drops a record that held
// nothing else. The other plain setters follow the same order, set first and prune after.
Answer handle(Context& c, SetProjectGraphics& a) {
    project_launch_mut(c.state, a.repo).graphics = std::move(a.graphics);
    prune_project_launch(c.state, a.repo);
    return answer();
}

Answer handle(Context& c, SetProjectKeepGameSettings& a) {
    project_launch_mut(c.state, a.repo).keep_game_settings = a.value;
    prune_project_launch(c.state, a.repo);
    return answer();
}

Answer handle(Context& c, SetProjectArgs& a) {
    project_launch_mut(c.state, a.repo).args = std::move(a.value);
    prune_project_launch(c.state, a.repo);
    return answer();
}

Answer handle(Context& c, SetProjectSwitches& a) {
    auto& entry = project_launch_mut(c.state, a.repo);
    // The script options describe the project's own switches and must not outlive them. New
    // switches leave the options in place.
    if (!a.value) entry.script_options.reset();
    entry.switches = std::move(a.value);
    prune_project_launch(c.state, a.repo);
    return answer();
}

Answer handle(Context& c, SetProjectNotes& a) {
    project_launch_mut(c.state, a.repo).notes = std::move(a.notes);
    prune_project_launch(c.state, a.repo);
    return answer();
}

Answer handle(Context& c, SetProjectBranch& a) {
    const std::string branch = a.value ? std::string(workspace::trim_unicode(*a.value)) : std::string();
    // Refused before the list is touched, so a bad name leaves the stored branch as it was.
    if (!branch.empty() && !is_valid_branch_name(branch)) return refuse("That is not a branch name.");
    const std::string key = links::repo_key(a.repo);
    auto& branches = c.state.settings.branches;
    // Compares by key, not by text, so other spellings of the same repository go too and at most
    // one entry remains. An empty branch ends here, with the entry removed.
    std::erase_if(branches, [&](const auto& pair) { return links::repo_key(pair.first) == key; });
    // The repository is kept as it was sent, not as its key; the key was taken above, before the
    // text is moved away.
    if (!branch.empty()) branches.emplace_back(std::move(a.repo), branch);
    return answer();
}

Answer handle(Context& c, SetScriptOption& a) {
    const std::string defaults = c.state.settings.extra_env;
    auto& entry = project_launch_mut(c.state, a.repo);
    const bool probe_rays_on = entry.script_options && entry.script_options->probe_rays;
    // A project without switches of its own starts from the general ones. The edited text is then
    // stored as its own, so later changes to the general switches no longer reach this project.
    const std::string& start = entry.switches ? *entry.switches : defaults;
    // Works on a copy, so an unknown option leaves the stored switches unchanged.
    std::string text = start;
    if (a.option == "hooks") {
        presets::replace_env_lines(text, presets::hooks_switches, a.enabled);
    } else if (a.option == "probe_rays") {
        presets::replace_env_lines(text, presets::probe_rays_switches, a.enabled);
    } else if (a.option == "ray_tracing") {
        presets::replace_env_lines(text, presets::ray_tracing_switches, a.enabled);
        // Turning ray tracing on switches the probe ray group off in the same text if it was
        // recorded as on. Turning ray tracing off does not bring that group back.
        if (a.enabled && probe_rays_on) presets::replace_env_lines(text, presets::probe_rays_switches, false);
    } else {
        return refuse("Unknown switch " + a.option + ".");
    }
    entry.switches = std::move(text);
    return answer();
}

}  // namespace handlers

}  // namespace kelvoranth::actions
