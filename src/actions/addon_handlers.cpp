// The add-on actions: the list of add-ons with their state for one project,
// and turning one on or off, keeping in the project's launch settings what
// turning it on changed so that turning it off undoes exactly that. Git runs
// here, under the state lock, each command with its own time limit.
#include <fmt/format.h>

#include <algorithm>
#include <system_error>

#include "actions/addon_text.h"
#include "actions/handlers.h"
#include "actions/launch_settings.h"
#include "actions/lookups.h"
#include "i18n/i18n.h"
#include "install/addons/addon.h"
#include "install/addons/addon_git.h"
#include "install/env_lines.h"
#include "install/git_quiet.h"
#include "launcher/links/links.h"

namespace kelvoranth::actions {
namespace {

namespace fs = std::filesystem;

fs::path addons_folder(const state::LauncherState& state) { return state.workspace->data_dir() / "add-ons"; }

// `symlink_status` does not follow links, so a `.git` that is a plain file or a dangling link
// counts as well. A path that cannot be read gives false, not an exception.
bool has_git_folder(const fs::path& clone) {
    std::error_code error;
    return fs::exists(fs::symlink_status(clone / ".git", error));
}

// The launcher's found tools; a state without a job engine has none found.
std::shared_ptr<const records::ToolState> tool_state(const state::LauncherState& state) {
    // Shared ownership: a caller that keeps a `ToolState&` must also keep this pointer in a local
    // for as long.
    if (state.job_services && state.job_services->tools) return state.job_services->tools;
    return std::make_shared<const records::ToolState>();
}

// Git may work in these folders although another user might own them.
install::GitAccess access_for(const state::LauncherState& state, std::vector<fs::path> folders) {
    install::GitAccess access;
    access.allow_file = state.job_services && state.job_services->allow_file_remotes;
    for (fs::path& folder : folders) {
        std::error_code error;
        // `weakly_canonical` resolves links in the part of the path that exists, so a folder not
        // created yet still gets an entry. On an error the path goes in as it was given.
        fs::path real = fs::weakly_canonical(folder, error);
        access.safe_directories.push_back(error ? std::move(folder) : std::move(real));
    }
    return access;
}

// Null when the project has no launch entry. The pointer leads into the settings map, so it must
// not be used after that entry is changed or erased.
const records::ProjectLaunch* launch_entry(const state::LauncherState& state, std::string_view repo) {
    const auto found = state.settings.project_launch.find(links::repo_key(repo));
    return found == state.settings.project_launch.end() ? nullptr : &found->second;
}

json::Value text_or_null(const std::optional<std::string>& text) {
    return text ? json::Value(*text) : json::Value(nullptr);
}

// True or false when the clone holds the patches' base commit; null when
// that cannot be told (no base, no clone).
json::Value fits(const state::LauncherState& state, const addons::Addon& addon, const fs::path& clone) {
    // `cat-file -e` answers through its exit code, and `^{commit}` makes an object of another type
    // fail. Each error from the git run, whatever its cause, reads as false here; null is kept for
    // the cases where git was not asked.
    if (!addon.patches || !addon.patches->base || !has_git_folder(clone)) return nullptr;
    const auto found =
        install::run_git_in(*tool_state(state), access_for(state, {clone}), clone,
                            {"cat-file", "-e", *addon.patches->base + "^{commit}"}, install::state_lock_time_limit);
    return found.has_value();
}

// "on" comes from the launch entry's record alone, not from the branch the clone is on, so it
// agrees with what the `AddonSet` handler tests.
json::Value addon_view(const state::LauncherState& state, const addons::Addon& addon, const fs::path& clone,
                       const records::ProjectLaunch* entry) {
    json::Array switches;
    for (const auto& [name, value] : addon.switches) switches.emplace_back(name + "=" + value);
    // Without a guide the link function is not called: given no path it builds the link used for
    // "source_url" below, which would then show up as a guide.
    const std::optional<std::string> guide_url =
        addon.guide ? addons::addon_web_link(addon, addon.guide) : std::optional<std::string>();
    const std::optional<std::string> base = addon.patches ? addon.patches->base : std::nullopt;
    return json::Object{
        {"base", text_or_null(base)},
        {"fits", fits(state, addon, clone)},
        {"guide_url", text_or_null(guide_url)},
        {"id", addon.id},
        {"name", i18n::translate(addon.name)},
        {"on", entry != nullptr && entry->addons.contains(addon.id)},
        {"source", addon.source.repo},
        {"source_url", text_or_null(addons::addon_web_link(addon, std::nullopt))},
        {"summary", i18n::translate(addon.summary)},
        {"switches", std::move(switches)},
        {"warning", i18n::translate(addon.warning)},
    };
}

// The value the first line setting `name` gives it (lines at "\n", a "\r"
// before it dropped); none when no line sets it.
std::optional<std::string> prior_value(std::string_view switch_text, std::string_view name) {
    for (std::string_view line : split_pieces(switch_text, '\n')) {
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (const auto assignment = install::named_assignment(line); assignment && assignment->name == name)
            return std::string(assignment->value);
    }
    return std::nullopt;
}

// Refusals come first, then the git work, then the settings. No launch setting is touched until
// both git steps have succeeded, so a failure in them leaves the project's switches, arguments and
// add-on record as they were.
std::expected<void, std::string> turn_on(state::LauncherState& state, const AddonSet& action, const fs::path& clone) {
    const addons::AddonList list = addons::builtin_addons(addons_folder(state));
    const auto found = std::ranges::find(list.addons, action.id, &addons::Addon::id);
    if (found == list.addons.end()) return std::unexpected(fmt::format("There is no add-on {}.", action.id));
    const addons::Addon& addon = *found;
    // The refusal carries the add-on's own warning, so an unconfirmed request returns the text the
    // player has to agree to.
    if (!action.confirmed) return std::unexpected(fmt::format("{} Confirm to turn it on.", addon.warning));
    if (!has_git_folder(clone)) return std::unexpected(std::string("Install the project first."));

    // The add-on's source has its own folder for each add-on id, apart from the project's clone;
    // git is given access to both.
    const fs::path source_folder = state.workspace->data_dir() / "add-on-sources" / addon.id;
    const auto tools = tool_state(state);
    const addons::AddonGit git{*tools, access_for(state, {clone, source_folder})};
    const auto source = addons::checkout_detached(addon, source_folder, git);
    if (!source) return std::unexpected(source.error());
    auto applied = addons::apply_addon(clone, addon, *source, git);
    if (!applied) return std::unexpected(std::move(applied.error()));

    // Both texts are read before `project_launch_mut` hands out the entry to write to, and the
    // undo record is worked out from them while they are still unchanged.
    const std::string switches = effective_switches(state, action.repo);
    const std::string args = effective_launch_args(state, action.repo);
    // Each switch gets a record, also when no line set it. With the text "A=1" and an add-on
    // setting A=2 and B=3, `prior` becomes A: "1" and B: none, which tells `turn_off` to restore A
    // and only remove B.
    for (const auto& [name, value] : addon.switches) applied->prior[name] = prior_value(switches, name);
    applied->added_args = args_to_add(addon.args, collect_words(args));

    records::ProjectLaunch& entry = project_launch_mut(state, action.repo);
    entry.switches =
        install::merge_env_lines(switches, install::SwitchMap(addon.switches.begin(), addon.switches.end()));
    // When the project already had all the words, its arguments are left alone. `turn_off` makes
    // the same test on `added_args`, so both directions touch the arguments or neither does.
    if (!applied->added_args.empty()) entry.args = install::strip_arg_words(args, applied->added_args, true);
    // This record is what makes the add-on count as on, and it holds all that `turn_off` needs. It
    // is stored under the id that the handler looks up.
    entry.addons[addon.id] = std::move(*applied);
    return {};
}

// Works in the same order as `turn_on`: the clone first, then the settings. Each early return
// leaves the record in place, so the add-on still counts as on and the request can be repeated.
std::expected<void, std::string> turn_off(state::LauncherState& state, const AddonSet& action, const fs::path& clone,
                                          const records::Applied& applied) {
    // A record with an empty branch needs no git work; only the settings are undone.
    if (!applied.branch.empty()) {
        const auto held_tools = tool_state(state);
        const records::ToolState& tools = *held_tools;
        const install::GitAccess access = access_for(state, {clone});
        const auto limit = install::state_lock_time_limit;
        // Checked before the checkout, because git can carry uncommitted changes along to the
        // branch it switches to.
        const auto dirty = install::git_has_uncommitted_changes(tools, access, clone, limit);
        if (!dirty) return std::unexpected(dirty.error());
        if (*dirty)
            return std::unexpected(
                std::string("The project has uncommitted changes on the add-on's branch. Save or "
                            "discard them before turning the add-on off."));
        // Going back to `original` undoes the add-on only from the add-on's own branch. From
        // another one the checkout would move the project off whatever was chosen since.
        const auto head = install::git_head(tools, access, clone, limit);
        if (!head) return std::unexpected(head.error());
        if (*head != applied.branch)
            return std::unexpected(
                fmt::format("The project is not on {0} now, so the add-on stays on. Switch the "
                            "project back to {0} to turn it off.",
                            applied.branch));
        if (auto back = install::run_git_in(tools, access, clone, {"checkout", "--quiet", applied.original}, limit);
            !back)
            return std::unexpected(back.error());
    }

    const std::string switches = effective_switches(state, action.repo);
    SwitchNames names;
    for (const auto& [name, value] : applied.prior) names.insert(name);
    // All lines that set a recorded name go, duplicates and later edits included, and the old
    // values are appended at the end. "A=2\nB=3\nC=4" with A: "1" and B: none becomes "C=4\nA=1",
    // so a restored line can change its place.
    std::vector<std::string> lines = skip_named_assignments(split_pieces(switches, '\n'), names);
    for (const auto& [name, value] : applied.prior)
        if (value) lines.push_back(name + "=" + *value);
    std::string new_switches;
    // Joining reverses `split_pieces`: "C=4\n" is split into "C=4" and an empty piece, and comes
    // back with its final line break.
    for (std::size_t index = 0; index < lines.size(); ++index) {
        if (index > 0) new_switches += '\n';
        new_switches += lines[index];
    }
    // Worked out before the entry is opened for writing, as the switches are.
    const std::string new_args =
        install::strip_arg_words(effective_launch_args(state, action.repo), applied.added_args, false);

    const std::string id = action.id;
    records::ProjectLaunch& entry = project_launch_mut(state, action.repo);
    entry.switches = std::move(new_switches);
    if (!applied.added_args.empty()) entry.args = new_args;
    entry.addons.erase(id);
    // Pruning comes after the erase, so that it sees the entry without the add-on's record.
    // `entry` must not be used after this call.
    prune_project_launch(state, action.repo);
    return {};
}

}  // namespace

namespace handlers {

// Read-only, so it does not ask whether a job is running. `fits` may run git once for each add-on,
// and the time limits of those runs add up while the state lock is held.
Answer handle(Context& c, Addons& a) {
    auto project = find_project(c.state, a.repo);
    if (!project) return refuse(std::move(project.error()));
    const fs::path clone = c.state.workspace->repo_dir(project->repo);
    const records::ProjectLaunch* entry = launch_entry(c.state, a.repo);
    json::Array views;
    for (const addons::Addon& addon : addons::builtin_addons(addons_folder(c.state)).addons)
        views.push_back(addon_view(c.state, addon, clone, entry));
    return answer(std::move(views));
}

Answer handle(Context& c, AddonSet& a) {
    // Asked before anything else, so that no checkout starts in a clone while the launcher is
    // busy.
    if (auto idle = refuse_while_busy(c.state); !idle) return refuse(std::move(idle.error()));
    auto project = find_project(c.state, a.repo);
    if (!project) return refuse(std::move(project.error()));
    const fs::path clone = c.state.workspace->repo_dir(project->repo);
    // A copy: turning off changes the entry that holds the record.
    std::optional<records::Applied> applied;
    if (const records::ProjectLaunch* entry = launch_entry(c.state, a.repo))
        if (const auto found = entry->addons.find(a.id); found != entry->addons.end()) applied = found->second;
    // Already in the wanted state, on or off: a repeated request succeeds and runs no git. The
    // test also guarantees that `applied` holds a record whenever `turn_off` is reached, which is
    // what makes `*applied` valid below.
    if (applied.has_value() == a.on) return answer();
    auto changed = a.on ? turn_on(c.state, a, clone) : turn_off(c.state, a, clone, *applied);
    if (!changed) return refuse(std::move(changed.error()));
    return answer();
}

}  // namespace handlers

}  // namespace kelvoranth::actions
