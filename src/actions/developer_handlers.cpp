// Developer mode's actions: its switches, console runs, the runtime check,
// the developer tools, the skill install and the agent runner.
#include <fmt/format.h>

#include "actions/handlers.h"
#include "actions/job_start.h"
#include "actions/lookups.h"
#include "actions/redaction.h"
#include "devmode/agent/runner.h"
#include "devmode/tools/dev_tools.h"
#include "devmode/tools/installs.h"
#include "diagnose/runtime_deps.h"
#include "launcher/links/installed_program.h"
#include "launcher/state/job_slots.h"
#include "launcher/workspace/slug.h"
#include "platform/shell_open.h"
#include "platform/utf8_text.h"
#include "privacy/privacy.h"

namespace kelvoranth::actions::handlers {
namespace {

constexpr std::string_view developer_off = "Turn on Developer mode first.";
constexpr std::string_view runner_off = "The agent runner needs Developer mode, agent access and its own switch on.";

// Developer mode is not tested here: SetDeveloper clears agent_access when it goes off, and
// SetAgentAccess turns it on along with access, so those two keep the switches in step.
bool runner_allowed(const settings::Saved& s) { return s.agent_access && s.agent_runner_on; }

// Sets the live flag in the dev_mode record, not the saved choice in the settings; a caller that
// changes one must see to the other.
void set_auto_approve(Context& c, bool on) { c.services.dev_mode.auto_approve->store(on); }

// The runner cannot run without agent access: both switches go, and so does
// a run that is going.
void end_agent_access(Context& c) {
    c.state.settings.agent_access = false;
    // The saved choice goes as well as the live flag, because SetAgentAccess copies it into the
    // flag: giving access back later must not bring auto-approve back. agent_runner_on is left as
    // it was.
    c.state.settings.agent_runner_auto_approve = false;
    set_auto_approve(c, false);
    agent_runner::stop_agent(c.services.dev_mode);
}

}  // namespace

// A missing field leaves its setting alone. With developer_mode false and verbose_builds true,
// agent access ends and verbose_builds is still stored.
Answer handle(Context& c, SetDeveloper& a) {
    if (a.developer_mode) {
        c.state.settings.developer_mode = *a.developer_mode;
        if (!*a.developer_mode) end_agent_access(c);
    }
    if (a.keep_log_history) c.state.settings.keep_log_history = *a.keep_log_history;
    if (a.verbose_builds) c.state.settings.verbose_builds = *a.verbose_builds;
    if (a.diagnostics_builds) c.state.settings.diagnostics_builds = *a.diagnostics_builds;
    return answer();
}

Answer handle(Context& c, SetAgentAccess& a) {
    if (!a.enabled) {
        end_agent_access(c);
        return answer();
    }
    c.state.settings.agent_access = true;
    // Access brings Developer mode with it, which runner_allowed relies on. Ending access leaves
    // Developer mode as it is.
    c.state.settings.developer_mode = true;
    set_auto_approve(c, c.state.settings.agent_runner_auto_approve);
    return answer();
}

Answer handle(Context& c, DevRun& a) {
    if (!c.state.settings.developer()) return refuse(std::string(developer_off));
    auto project = find_project(c.state, a.repo);
    if (!project) return refuse(std::move(project.error()));
    if (auto idle = refuse_while_busy(c.state); !idle) return refuse(std::move(idle.error()));
    jobs::JobKind kind;
    kind.id = jobs::KindId::DevRun;
    if (auto started = actions::start_job(c.state, c.state.changed, *project, kind); !started)
        return refuse(std::move(started.error().message));
    return answer();
}

// Works without Developer mode. With no repo, or when no installed program is found, program stays
// empty and the check still runs; an unknown repo refuses before it.
Answer handle(Context& c, RuntimeDeps& a) {
    std::optional<std::filesystem::path> program;
    if (a.repo) {
        auto project = find_project(c.state, *a.repo);
        if (!project) return refuse(std::move(project.error()));
        if (auto installed = links::installed_program(*project, *c.state.workspace)) program = std::move(*installed);
    }
    const std::string text = diagnose::runtime_deps_json(diagnose::check_runtime_dlls(program));
    // Scrubs the whole JSON text before it is parsed, so a value passes through whatever field it
    // sits in. If a replacement left text that does not parse, the action refuses instead of
    // answering.
    const std::string scrubbed = privacy::scrub_private_tokens(text, build_redaction_set(c.state));
    json::ReadResult<json::Value> value = json::parse_text(scrubbed);
    if (!value) return refuse(value.error().text());
    return answer(std::move(*value));
}

Answer handle(Context& c, InstallDevTool& a) {
    if (!c.state.settings.developer()) return refuse(std::string(developer_off));
    if (auto started = dev_tools::install_tool(c.services.dev_mode.install_place(), a.id, c.state.changed); !started)
        return refuse(std::move(started.error()));
    return answer();
}

Answer handle(Context& c, OpenDevToolPage& a) {
    const std::optional<std::string_view> page = dev_tools::tool_page_url(a.id);
    if (!page) return refuse(fmt::format("Unknown tool: {}", a.id));
    auto opened = c.services.open ? c.services.open(*page) : platform::shell_open(*page);
    if (!opened) return refuse(std::move(opened.error()));
    return answer();
}

Answer handle(Context& c, InstallAgentSkill&) {
    if (!c.state.settings.developer()) return refuse(std::string(developer_off));
    auto folder = c.services.dev_mode.kit->install_skill(c.state.workspace->data_dir());
    if (!folder) return refuse(std::move(folder.error()));
    return answer(json::Value(platform::path_display_text(*folder)));
}

// Each step stays when a later one refuses.
Answer handle(Context& c, SetAgentRunner& a) {
    settings::Saved& s = c.state.settings;
    if (!s.developer()) return refuse(std::string(developer_off));
    if (a.agent) {
        // Compares whole ids, so a name that is not in coding_agents is not stored here for
        // AgentStart to pick up.
        const bool known = std::ranges::any_of(
            dev_tools::coding_agents, [&](const dev_tools::CodingAgent& agent) { return agent.id == *a.agent; });
        if (!known) return refuse(fmt::format("There is no agent {}.", *a.agent));
        s.agent_runner_agent = *a.agent;
    }
    if (a.auto_approve) {
        // Only switching on needs agent access; switching off goes through without it.
        if (*a.auto_approve && !s.agent_access) return refuse(std::string(runner_off));
        s.agent_runner_auto_approve = *a.auto_approve;
        set_auto_approve(c, s.agent_access && s.agent_runner_auto_approve);
    }
    if (a.on) {
        s.agent_runner_on = *a.on;
        // Switching the runner off also ends a run but keeps the saved auto-approve choice.
        // Switching it on starts nothing; that takes AgentStart.
        if (!*a.on) agent_runner::stop_agent(c.services.dev_mode);
    }
    return answer();
}

Answer handle(Context& c, AgentStart& a) {
    const settings::Saved& s = c.state.settings;
    if (!runner_allowed(s)) return refuse(std::string(runner_off));
    // Brings the live flag in line with the saved choice before the run starts, so it does not
    // begin under an older value. This happens even if the project lookup below refuses.
    set_auto_approve(c, s.agent_runner_auto_approve);
    auto project = find_project(c.state, a.repo);
    if (!project) return refuse(std::move(project.error()));
    // Takes the repo from the project that was found, not from the message, so folder, slug and
    // name belong together. The redaction set is built from the state as it is now.
    agent_runner::AgentStartRequest request{c.state.workspace->repo_dir(project->repo),
                                            workspace::slug(project->repo),
                                            build_redaction_set(c.state),
                                            project->repo,
                                            a.prompt,
                                            c.state.workspace->data_dir(),
                                            c.state.changed,
                                            s.agent_runner_agent};
    if (auto started = agent_runner::start_agent(c.services.dev_mode, std::move(request)); !started)
        return refuse(std::move(started.error()));
    return answer();
}

// Tests no switch, so a stop can be asked for whatever the settings are.
Answer handle(Context& c, AgentStop&) {
    agent_runner::stop_agent(c.services.dev_mode);
    return answer();
}

Answer handle(Context& c, AgentApprove& a) {
    // Only an approval needs the switches: with approved false and agent_access off, the rejection
    // still reaches answer_request.
    if (a.approved && !runner_allowed(c.state.settings)) return refuse(std::string(runner_off));
    if (auto answered = agent_runner::answer_request(c.services.dev_mode, a.id, a.approved); !answered)
        return refuse(std::move(answered.error()));
    return answer();
}

}  // namespace kelvoranth::actions::handlers
