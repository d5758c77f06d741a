#pragma once
// records/project_launch.h: one project's own launch settings (`ProjectLaunch`)
// and what each add-on turned on for it changed (`Applied`), with their JSON
// forms. Any thread; plain values.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "json/json.h"
#include "records/launch_choices.h"

namespace kelvoranth::records {

struct Applied {
    std::string original;  // branch or commit the clone was on before
    std::string branch;    // branch holding the add-on's patches
    std::map<std::string, std::optional<std::string>, std::less<>> prior;
    std::vector<std::string> added_args;
    friend bool operator==(const Applied&, const Applied&) = default;
};

constexpr auto describe_json(json::Type<Applied>) {
    return json::record<Applied>("Applied", json::required("original", &Applied::original),
                                 json::required("branch", &Applied::branch), json::defaulted("prior", &Applied::prior),
                                 json::defaulted("added_args", &Applied::added_args));
}

struct ProjectLaunch {
    std::optional<std::string> args;
    std::optional<std::string> switches;
    std::optional<Options> script_options;
    std::optional<std::string> selected_preset;
    bool preset_choice_confirmed = false;
    std::optional<std::string> confirmed_repo_script;
    std::optional<GraphicsSettings> graphics;
    std::string notes;
    bool keep_game_settings = false;
    std::map<std::string, Applied, std::less<>> addons;  // by add-on id
    friend bool operator==(const ProjectLaunch&, const ProjectLaunch&) = default;
};

// Every field falls back to its default, in the object and the array form.
constexpr auto describe_json(json::Type<ProjectLaunch>) {
    using P = ProjectLaunch;
    return json::record<P>(
        "ProjectLaunch", json::defaulted("args", &P::args), json::defaulted("switches", &P::switches),
        json::defaulted("script_options", &P::script_options), json::defaulted("selected_preset", &P::selected_preset),
        json::defaulted("preset_choice_confirmed", &P::preset_choice_confirmed),
        json::defaulted("confirmed_repo_script", &P::confirmed_repo_script), json::defaulted("graphics", &P::graphics),
        json::defaulted("notes", &P::notes), json::defaulted("keep_game_settings", &P::keep_game_settings),
        json::defaulted("addons", &P::addons).omitted_when_empty());
}

}  // namespace kelvoranth::records
