/*
 * Holds the payloads of the launch-setting actions and how each is read from JSON. A payload is
 * plain data; the describe_json beside it ties the action's name to the fields and says which must
 * be present, which may be left out and which have a default. The struct, its description and the
 * type list at the end have to change together. The order in the list matters: with indices 71 to
 * 82, SetSettings is 71 and SetProjectNotes is 82, so a type put in between shifts those after it.
 */
#pragma once
// actions/launch_actions.h: the settings and per-project launch
// actions (indices 71 to 82), one table row per variant.

#include <optional>
#include <string>

#include "actions/payload_records.h"
#include "actions/variant_table.h"
#include "records/launch_choices.h"

namespace kelvoranth::actions {

struct SetSettings {
    SettingsPatch patch;
};
struct SetDefaultGraphics {
    records::GraphicsSettings graphics;
};
struct SetProjectGraphics {
    std::string repo;
    std::optional<records::GraphicsSettings> graphics;  // none: follow the defaults again
};
// A false value is the same as having no choice, so it does not by itself keep a launch record for
// the project.
struct SetProjectKeepGameSettings {
    std::string repo;
    bool value = false;
};
// For the three below, none goes back to the default and an empty text is a text.
struct SetProjectArgs {
    std::string repo;
    // An empty text is stored and used as it is: the game then starts with no arguments from here,
    // not with those of the general settings.
    std::optional<std::string> value;
};
struct SetProjectBranch {
    std::string repo;
    // The handler trims this text first, so a blank one ends like none: the stored branch is
    // removed.
    std::optional<std::string> value;
};
struct SetProjectSwitches {
    std::string repo;
    // None also clears the script options remembered for the project, since they describe switches
    // that are then gone.
    std::optional<std::string> value;
};
struct ApplyAdvice {
    std::string repo;
    std::string id;
};
struct Addons {
    std::string repo;
};
// Both on and confirmed start as false, so a payload built without them neither turns an add-on on
// nor counts as confirmed.
struct AddonSet {
    std::string repo;
    std::string id;
    bool on = false;
    bool confirmed = false;
};
struct SetScriptOption {
    std::string repo;
    // The handler knows "hooks", "probe_rays" and "ray_tracing" and refuses any other text by
    // name.
    std::string option;  // a launch-script switch group, unchecked
    bool enabled = false;
};
struct SetProjectNotes {
    std::string repo;
    // Replaces the whole note; an empty text clears it and lets the launch record go if nothing
    // else is set.
    std::string notes;
};

// The patch is required, so a request with no patch at all is a malformed one and not a change of
// nothing.
constexpr auto describe_json(json::Type<SetSettings>) {
    return struct_variant<SetSettings, "SetSettings">("set_settings", json::required("patch", &SetSettings::patch));
}
constexpr auto describe_json(json::Type<SetDefaultGraphics>) {
    return struct_variant<SetDefaultGraphics, "SetDefaultGraphics">(
        "set_default_graphics", json::required("graphics", &SetDefaultGraphics::graphics));
}
// The graphics are optional because their absence has a meaning: it takes the project's own choice
// away.
constexpr auto describe_json(json::Type<SetProjectGraphics>) {
    return struct_variant<SetProjectGraphics, "SetProjectGraphics">(
        "set_project_graphics", json::required("repo", &SetProjectGraphics::repo),
        json::optional("graphics", &SetProjectGraphics::graphics));
}
// The value is required although the struct has a default: a request that forgot it must not pass
// for switching the choice off.
constexpr auto describe_json(json::Type<SetProjectKeepGameSettings>) {
    using A = SetProjectKeepGameSettings;
    return struct_variant<A, "SetProjectKeepGameSettings">(
        "set_project_keep_game_settings", json::required("repo", &A::repo), json::required("value", &A::value));
}
constexpr auto describe_json(json::Type<SetProjectArgs>) {
    return struct_variant<SetProjectArgs, "SetProjectArgs">("set_project_args",
                                                            json::required("repo", &SetProjectArgs::repo),
                                                            json::optional("value", &SetProjectArgs::value));
}
// The optional value lets a request without a branch through; the handler takes it as the wish to
// remove the stored one.
constexpr auto describe_json(json::Type<SetProjectBranch>) {
    return struct_variant<SetProjectBranch, "SetProjectBranch">("set_project_branch",
                                                                json::required("repo", &SetProjectBranch::repo),
                                                                json::optional("value", &SetProjectBranch::value));
}
constexpr auto describe_json(json::Type<SetProjectSwitches>) {
    return struct_variant<SetProjectSwitches, "SetProjectSwitches">("set_project_switches",
                                                                    json::required("repo", &SetProjectSwitches::repo),
                                                                    json::optional("value", &SetProjectSwitches::value));
}
constexpr auto describe_json(json::Type<ApplyAdvice>) {
    return struct_variant<ApplyAdvice, "ApplyAdvice">("apply_advice", json::required("repo", &ApplyAdvice::repo),
                                                      json::required("id", &ApplyAdvice::id));
}
constexpr auto describe_json(json::Type<Addons>) {
    return struct_variant<Addons, "Addons">("addons", json::required("repo", &Addons::repo));
}
// The state wanted must be spelled out, while a request that leaves out confirmed is read as not
// confirmed.
constexpr auto describe_json(json::Type<AddonSet>) {
    return struct_variant<AddonSet, "AddonSet">("addon_set", json::required("repo", &AddonSet::repo),
                                                json::required("id", &AddonSet::id), json::required("on", &AddonSet::on),
                                                json::defaulted("confirmed", &AddonSet::confirmed));
}
// Any text passes as option at this stage, so a misspelt group is a refusal from the handler and
// not a parse error.
constexpr auto describe_json(json::Type<SetScriptOption>) {
    return struct_variant<SetScriptOption, "SetScriptOption">(
        "set_script_option", json::required("repo", &SetScriptOption::repo),
        json::required("option", &SetScriptOption::option), json::required("enabled", &SetScriptOption::enabled));
}
constexpr auto describe_json(json::Type<SetProjectNotes>) {
    return struct_variant<SetProjectNotes, "SetProjectNotes">("set_project_notes",
                                                              json::required("repo", &SetProjectNotes::repo),
                                                              json::required("notes", &SetProjectNotes::notes));
}

using LaunchActions =
    TypeList<SetSettings, SetDefaultGraphics, SetProjectGraphics, SetProjectKeepGameSettings, SetProjectArgs,
             SetProjectBranch, SetProjectSwitches, ApplyAdvice, Addons, AddonSet, SetScriptOption, SetProjectNotes>;

}  // namespace kelvoranth::actions
