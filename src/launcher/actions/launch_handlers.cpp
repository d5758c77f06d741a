// Per-project launch settings: the record under the project's key, its
// plain setters, the branch choice and the launch-script switch groups.
#include <array>
#include <string_view>

#include "launcher/actions/handlers.h"
#include "launcher/actions/launch_settings.h"
#include "launcher/links/links.h"
#include "launcher/workspace/text.h"

namespace kelvoranth::actions {

// The plain setters write through this reference and then call prune_project_launch, so a setting
// put back to its empty state leaves no entry behind. Pruning may erase the entry, so the
// reference must not be used after it.
records::ProjectLaunch& project_launch_mut(state::LauncherState& state, std::string_view repo) {
    return state.settings.project_launch[links::repo_key(repo)];
}

void prune_project_launch(state::LauncherState& state, std::string_view repo) {
    auto& map = state.settings.project_launch;
    const auto found = map.find(links::repo_key(repo));
    if (found == map.end()) return;
    // One remaining setting is enough to keep the entry. For `switches` presence is what counts: a
    // text that is there but empty still keeps it. A new field in the record needs its own test
    // here, or an entry holding only that field is dropped.
    const auto& e = found->second;
    // Script options alone do not keep an entry: they only describe switches.
    if (!e.args && !e.switches && !e.selected_preset && !e.confirmed_repo_script && !e.graphics && e.notes.empty() &&
        e.addons.empty() && !e.keep_game_settings && !e.preset_choice_confirmed)
        map.erase(found);
}

// Accepts 1 to 200 bytes of ASCII letters, digits and . - _ / in an arrangement the last checks
// allow. "release/1.2" passes; "-x", "/main", "a..b", "a//b", "main." and "main.lock" do not. Any
// non-ASCII byte fails the loop.
bool is_valid_branch_name(std::string_view name) noexcept {
    if (name.empty() || name.size() > 200) return false;
    for (const char c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                           c == '-' || c == '_' || c == '/';
        if (!plain) return false;
    }
    if (name.front() == '-' || name.front() == '/' || name.back() == '.' || name.back() == '/') return false;
    return !name.ends_with(".lock") && name.find("..") == std::string_view::npos &&
           name.find("//") == std::string_view::npos;
}

// Drops each line that sets one of `names`, keeps the others in order, and adds one line per name
// at the end. With the name A and `on` false, "A=1\nB=2" becomes "B=2\nA=0". Repeated settings of
// a name thus shrink to one. An empty last line is kept, ahead of the added ones.
std::string replace_env_lines(std::string_view text, std::span<const std::string_view> names, bool on) {
    std::string out;
    bool first = true;
    const auto append = [&](std::string_view line) {
        if (!first) out += '\n';
        out += line;
        first = false;
    };
    std::size_t start = 0;
    while (true) {
        const auto end = text.find('\n', start);
        const std::string_view line = text.substr(start, end == std::string_view::npos ? end : end - start);
        // The character after the name must be '=', so a line setting AB is not taken for one
        // setting A.
        bool sets_one = false;
        for (const auto name : names)
            if (line.starts_with(name) && line.size() > name.size() && line[name.size()] == '=') sets_one = true;
        if (!sets_one) append(line);
        // Tested after the line is handled, so a last line without a line feed is still processed.
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    for (const auto name : names) append(std::string(name) + (on ? "=1" : "=0"));
    return out;
}

namespace handlers {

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
    // Script options only describe the switches text, so they go when that text is removed.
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
    // No value and a value of only white space both end up empty, which means clearing the choice.
    // The refusal below comes before any change, so a bad name leaves the earlier choice in place.
    const std::string branch = a.value ? std::string(workspace::trim_unicode(*a.value)) : std::string();
    if (!branch.empty() && !is_valid_branch_name(branch)) return refuse("That is not a branch name.");
    const std::string key = links::repo_key(a.repo);
    auto& branches = c.state.settings.branches;
    // Stored names are compared by their key, so every spelling of the same project is removed
    // before the new pair is added, and at most one remains. `key` is computed first because
    // a.repo is moved from below.
    std::erase_if(branches, [&](const auto& pair) { return links::repo_key(pair.first) == key; });
    if (!branch.empty()) branches.emplace_back(std::move(a.repo), branch);
    return answer();
}

Answer handle(Context& c, SetScriptOption& a) {
    static constexpr std::array<std::string_view, 2> hooks{"QUASTEL_GPU_ONLY", "QUASTEL_KNOWN_WRITES"};
    static constexpr std::array<std::string_view, 2> probe_rays{"QUASTEL_ACTIVATE_RAYS", "QUASTEL_RT_RESOLVE"};
    static constexpr std::array<std::string_view, 1> ray_tracing{"QUASTEL_BVH_BUILDER"};
    const std::string defaults = c.state.settings.extra_env;
    auto& entry = project_launch_mut(c.state, a.repo);
    const bool probe_rays_on = entry.script_options && entry.script_options->probe_rays;
    // A project without switches of its own starts from the general environment text. The result
    // is stored as its own switches, so after its first toggle the project keeps that copy and
    // later changes to the general text do not reach it.
    const std::string& start = entry.switches ? *entry.switches : defaults;
    std::string text;
    if (a.option == "hooks") {
        text = replace_env_lines(start, hooks, a.enabled);
    } else if (a.option == "probe_rays") {
        text = replace_env_lines(start, probe_rays, a.enabled);
    } else if (a.option == "ray_tracing") {
        text = replace_env_lines(start, ray_tracing, a.enabled);
        // Turning ray tracing on sets the probe ray lines to 0 if the entry's script options have
        // them on. This works on `text`, not `start`, so the line just added is kept.
        if (a.enabled && probe_rays_on) text = replace_env_lines(text, probe_rays, false);
    } else {
        return refuse("Unknown switch " + a.option + ".");
    }
    entry.switches = std::move(text);
    return answer();
}

}  // namespace handlers

}  // namespace kelvoranth::actions
