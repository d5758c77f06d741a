// Play actions: Play itself, the answer to the launch-preset question, and
// the answer to the save question.
#include <algorithm>

#include "actions/handlers.h"
#include "actions/job_start.h"
#include "actions/launch_settings.h"
#include "actions/lookups.h"
#include "actions/play_offer.h"
#include "launcher/links/links.h"
#include "launcher/presets/presets.h"
#include "launcher/state/job_slots.h"
#include "view/status/project_queries.h"

namespace kelvoranth::actions::handlers {
namespace {

constexpr std::string_view drive_unplugged_sentence =
    "The drive with your game files is not connected. Plug it in and press Play again.";
constexpr std::string_view choose_game_folder_sentence = "Choose the folder with your game files first.";

// Tells the page what follows: "presets" and "saves" ask a question, "started" means the start was
// accepted.
json::Value next(std::string_view what) { return json::Object{{"next", what}}; }

// A read-only look that gives null when the project has no entry, whereas project_launch_mut would
// add one. The pointer refers into the settings map.
const records::ProjectLaunch* launch_entry(const state::LauncherState& state, std::string_view repo) {
    const auto& map = state.settings.project_launch;
    const auto found = map.find(links::repo_key(repo));
    return found == map.end() ? nullptr : &found->second;
}

// Takes the project and save by value and hands them to the job starter; a start that is turned
// down becomes a refusal with the starter's message.
Answer start_play(Context& c, records::Project project, jobs::SaveChoice save) {
    jobs::JobKind kind;
    kind.id = jobs::KindId::Play;
    kind.save = std::move(save);
    if (auto started = actions::start_job(c.state, c.state.changed, std::move(project), std::move(kind)); !started)
        return refuse(std::move(started.error().message));
    return answer();
}

// A runtime build asks which save to start from; any other build starts.
Answer start_play_or_ask_save(Context& c, records::Project project) {
    // No job is started on this path; the page has to come back with StartWithSave.
    if (is_runtime_build(c.state, project)) return answer(next("saves"));
    // Whether a job really started is the job starter's affair; the page
    // sees it from the next snapshot.
    auto started = start_play(c, std::move(project), jobs::SaveChoice{});
    if (!started) return started;
    return answer(next("started"));
}

// The list is checked first, so an unlisted project is reported as such even while a job runs.
std::expected<records::Project, std::string> listed_and_idle(Context& c, std::string_view repo) {
    auto project = find_project(c.state, repo);
    if (!project) return project;
    if (auto idle = refuse_while_busy(c.state); !idle) return std::unexpected(std::move(idle.error()));
    return project;
}

// Continue sets nothing and relies on the default kind of jobs::SaveChoice; copy_from is filled
// only for a copy.
jobs::SaveChoice save_choice_of(const SaveChoice& choice) {
    jobs::SaveChoice save;
    if (std::holds_alternative<SaveChoice::Fresh>(choice.choice)) save.kind = jobs::SaveChoice::Kind::fresh;
    if (const auto* copy = std::get_if<SaveChoice::Copy>(&choice.choice)) {
        save.kind = jobs::SaveChoice::Kind::copy;
        save.copy_from = copy->path;
    }
    return save;
}

}  // namespace

Answer handle(Context& c, Play& a) {
    auto project = listed_and_idle(c, a.repo);
    if (!project) return refuse(std::move(project.error()));
    // The preset question comes before the save question, and Play ends here without starting
    // anything when there are presets to offer.
    if (auto offer = presets_to_offer(c.state, *project, launch_entry(c.state, project->repo)))
        return answer(json::Object{{"choice", to_value(preset_choice(*offer))}, {"next", "presets"}});
    return start_play_or_ask_save(c, std::move(*project));
}

Answer handle(Context& c, ConfirmPreset& a) {
    auto project = listed_and_idle(c, a.repo);
    if (!project) return refuse(std::move(project.error()));
    // The offer is worked out afresh rather than remembered from Play, and the index is looked up
    // in this new offer.
    const auto offer = presets_to_offer(c.state, *project, launch_entry(c.state, project->repo));
    // Null when there is no offer; the settings then stay as they are and only the confirmation is
    // recorded.
    const records::LaunchPreset* chosen = offer ? nth_offered_preset(a.index, *offer) : nullptr;
    // Taken after the checks above, so a refused request does not add an entry for the project.
    records::ProjectLaunch& entry = project_launch_mut(c.state, project->repo);
    if (chosen) {
        auto applied = presets::apply_launch_preset(c.state.settings.launch_presets, entry,
                                                    links::repo_key(project->repo), *chosen);
        if (!applied) return refuse("Could not apply the launch preset: " + applied.error());
    }
    // Set only once the preset has been applied; a failed apply returns earlier and leaves the
    // question unconfirmed.
    entry.preset_choice_confirmed = true;
    return start_play_or_ask_save(c, std::move(*project));
}

// Begins the game from the chosen save, but only after a new look for the game files. This is the
// last step for a runtime build, so no further question is asked.
Answer handle(Context& c, StartWithSave& a) {
    auto project = listed_and_idle(c, a.repo);
    if (!project) return refuse(std::move(project.error()));
    // Looked at now, not taken from a recent check: the drive may have gone.
    c.state.files_checked_at.reset();
    status::find_game_program(c.state);
    const auto& files = c.state.files_check;
    // all_of is true for an empty range, so without the empty test a check that found no files at
    // all would count as ready. One false among several entries is enough to refuse.
    const bool ready = !files.empty() && std::ranges::all_of(files, [](const auto& file) { return file.second; });
    if (!ready)
        return refuse(std::string(c.state.drive_unplugged ? drive_unplugged_sentence : choose_game_folder_sentence));
    auto started = start_play(c, std::move(*project), save_choice_of(a.choice));
    if (!started) return started;
    return answer(nullptr);
}

}  // namespace kelvoranth::actions::handlers
