/*
 * Declares the payloads of the developer actions and, beside them, the descriptions that tie each
 * struct to its wire name and its members to their JSON names. A required member must be in the
 * message, while a defaulted one may be missing and then keeps the struct's initial value. The
 * type list at the end fixes the order and so the indices; a new action needs a struct, a
 * description and a place in that list.
 */
#pragma once
// actions/developer_actions.h: the developer mode actions (indices 34
// to 48), one table row per variant.

#include <cstdint>
#include <optional>
#include <string>

#include "actions/variant_table.h"

namespace kelvoranth::actions {

struct DevRun {
    std::string repo;
};
struct HarnessRun {
    std::string repo;
    std::string scenario;
    // Empty when the message gives no minutes, so that absence can be told from a number such as
    // 0.
    std::optional<std::uint32_t> minutes;
};
struct HarnessScenarios {
    std::string repo;
};
struct HarnessResults {
    // Empty when the message names no repository, which an empty string could not express as
    // clearly.
    std::optional<std::string> repo;
    std::optional<std::uint64_t> last;  // how many verdicts, newest first
};
struct HarnessOpen {
    std::string file;
};
struct SetHarness {
    // The initial value never stands in for a missing member: `on` is required, so a message
    // without it is refused.
    bool on = false;
};
struct RuntimeDeps {
    std::optional<std::string> repo;
};
struct InstallDevTool {
    std::string id;
};
struct OpenDevToolPage {
    std::string id;
};
// Has no members. In the object form any extra members are ignored, but an array with anything
// after the tag is refused.
struct InstallAgentSkill {};
// Changes only the settings that are present.
struct SetAgentRunner {
    // A plain bool would make a missing member look like false; the optional keeps "leave as it
    // is" apart from "turn off".
    std::optional<bool> on;
    std::optional<std::string> agent;
    std::optional<bool> auto_approve;
};
struct AgentStart {
    std::string repo;
    std::string prompt;
};
// Carries nothing, so the message cannot say which agent run is meant.
struct AgentStop {};
struct AgentApprove {
    std::string id;
    // Required on the wire, so a message that omits it is refused and not read as a denial.
    bool approved = false;
};
// Turns only the switches that are present on or off.
struct SetDeveloper {
    std::optional<bool> developer_mode;
    std::optional<bool> keep_log_history;
    std::optional<bool> verbose_builds;
    std::optional<bool> diagnostics_builds;
};

// The unnamed parameter only selects the overload. Keep each description in the namespace of its
// struct, where argument-dependent lookup finds it through json::Type.
constexpr auto describe_json(json::Type<DevRun>) {
    // The template string repeats the C++ type name, while the function argument is the wire name
    // that the page sends. Changing the second breaks messages that use the old name.
    return struct_variant<DevRun, "DevRun">("dev_run", json::required("repo", &DevRun::repo));
}
constexpr auto describe_json(json::Type<HarnessRun>) {
    return struct_variant<HarnessRun, "HarnessRun">("harness_run", json::required("repo", &HarnessRun::repo),
                                                    json::required("scenario", &HarnessRun::scenario),
                                                    json::defaulted("minutes", &HarnessRun::minutes));
}
constexpr auto describe_json(json::Type<HarnessScenarios>) {
    return struct_variant<HarnessScenarios, "HarnessScenarios">("harness_scenarios",
                                                                json::required("repo", &HarnessScenarios::repo));
}
constexpr auto describe_json(json::Type<HarnessResults>) {
    // `last` is the one member in this header that names MaybeSize explicitly; the others leave
    // the choice to their own type.
    return struct_variant<HarnessResults, "HarnessResults">("harness_results",
                                                            json::defaulted("repo", &HarnessResults::repo),
                                                            json::defaulted<MaybeSize>("last", &HarnessResults::last));
}
constexpr auto describe_json(json::Type<HarnessOpen>) {
    return struct_variant<HarnessOpen, "HarnessOpen">("harness_open", json::required("file", &HarnessOpen::file));
}
constexpr auto describe_json(json::Type<SetHarness>) {
    return struct_variant<SetHarness, "SetHarness">("set_harness", json::required("on", &SetHarness::on));
}
constexpr auto describe_json(json::Type<RuntimeDeps>) {
    return struct_variant<RuntimeDeps, "RuntimeDeps">("runtime_deps", json::defaulted("repo", &RuntimeDeps::repo));
}
constexpr auto describe_json(json::Type<InstallDevTool>) {
    return struct_variant<InstallDevTool, "InstallDevTool">("install_dev_tool",
                                                            json::required("id", &InstallDevTool::id));
}
constexpr auto describe_json(json::Type<OpenDevToolPage>) {
    return struct_variant<OpenDevToolPage, "OpenDevToolPage">("open_dev_tool_page",
                                                              json::required("id", &OpenDevToolPage::id));
}
constexpr auto describe_json(json::Type<InstallAgentSkill>) {
    return unit_variant<InstallAgentSkill, "InstallAgentSkill">("install_agent_skill");
}
constexpr auto describe_json(json::Type<SetAgentRunner>) {
    // All three members are defaulted, so a message with only the tag is accepted and leaves every
    // optional empty.
    return struct_variant<SetAgentRunner, "SetAgentRunner">(
        "set_agent_runner", json::defaulted("on", &SetAgentRunner::on), json::defaulted("agent", &SetAgentRunner::agent),
        json::defaulted("auto_approve", &SetAgentRunner::auto_approve));
}
constexpr auto describe_json(json::Type<AgentStart>) {
    return struct_variant<AgentStart, "AgentStart">("agent_start", json::required("repo", &AgentStart::repo),
                                                    json::required("prompt", &AgentStart::prompt));
}
constexpr auto describe_json(json::Type<AgentStop>) { return unit_variant<AgentStop, "AgentStop">("agent_stop"); }
constexpr auto describe_json(json::Type<AgentApprove>) {
    return struct_variant<AgentApprove, "AgentApprove">("agent_approve", json::required("id", &AgentApprove::id),
                                                        json::required("approved", &AgentApprove::approved));
}
constexpr auto describe_json(json::Type<SetDeveloper>) {
    using A = SetDeveloper;
    // A message with only verbose_builds set to false yields false there and three empty
    // optionals.
    return struct_variant<A, "SetDeveloper">("set_developer", json::defaulted("developer_mode", &A::developer_mode),
                                             json::defaulted("keep_log_history", &A::keep_log_history),
                                             json::defaulted("verbose_builds", &A::verbose_builds),
                                             json::defaulted("diagnostics_builds", &A::diagnostics_builds));
}

using DeveloperActions =
    TypeList<DevRun, HarnessRun, HarnessScenarios, HarnessResults, HarnessOpen, SetHarness, RuntimeDeps, InstallDevTool,
             OpenDevToolPage, InstallAgentSkill, SetAgentRunner, AgentStart, AgentStop, AgentApprove, SetDeveloper>;

}  // namespace kelvoranth::actions
