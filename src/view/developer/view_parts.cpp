/*
 * Turns live developer-mode state into plain view values, one row per known dev tool plus one part
 * for the agent runner, and binds both builders to the view's hooks. The tool rows take two
 * passes: first which programs are present, then how each tool's install stands. The runner part
 * joins saved settings with the agents found here and the current run, and it also writes the
 * shared auto-approve flag, so building it is not a pure read.
 */
#include "view/developer/view_parts.h"

#include <algorithm>

#include "devmode/agent/launch.h"
#include "devmode/kit/kit_slot.h"

namespace kelvoranth::view {

std::vector<view::DevToolView> dev_tool_rows(const devmode::DevMode& dev) {
    std::vector<std::string_view> names;
    for (const dev_tools::DevTool& tool : dev_tools::dev_tools)
        for (std::string_view program : tool.programs)
            if (!program.empty()) names.push_back(program);
    // One pass under the look-ups' lock for all rows; the installs after it.
    const std::vector<std::string> found = dev.programs->programs_found(names);
    std::vector<view::DevToolView> rows;
    rows.reserve(dev_tools::dev_tools.size());
    for (const dev_tools::DevTool& tool : dev_tools::dev_tools) {
        // The found list is flat over all tools, so each tool looks for its own names in it. One
        // hit is enough, and a tool whose program names are all empty is never present.
        const bool present = std::ranges::any_of(tool.programs, [&](std::string_view program) {
            return !program.empty() && std::ranges::find(found, program) != found.end();
        });
        rows.push_back(view::DevToolView{std::string(tool.id), std::string(tool.name), std::string(tool.tier), present,
                                         !tool.this_system().is_page_only(), std::string(tool.page), std::nullopt});
    }
    for (view::DevToolView& row : rows) {
        const std::optional<dev_tools::ToolInstallState> state = dev.installs->state_of(row.id);
        // A tool with no recorded install keeps an empty install field, which differs from "done".
        if (!state) continue;
        switch (state->stage) {
            case dev_tools::ToolInstallState::Stage::running:
                row.install = view::InstallView{"running", std::nullopt};
                break;
            case dev_tools::ToolInstallState::Stage::done: row.install = view::InstallView{"done", std::nullopt}; break;
            case dev_tools::ToolInstallState::Stage::failed:
                row.install = view::InstallView{"failed", state->message};
                break;
        }
    }
    return rows;
}

view::AgentRunnerView agent_runner_part(const devmode::DevMode& dev, const settings::Saved& saved) {
    view::AgentRunnerView part;
    part.on = saved.agent_runner_on;
    // Auto-approve needs agent access as well: with access off and the saved switch on, the result
    // is false, and that false is what gets stored in the shared flag.
    part.auto_approve = saved.agent_access && saved.agent_runner_auto_approve;
    dev.auto_approve->store(part.auto_approve);
    for (const agent_runner::Agent& agent : agent_runner::known_agents(*dev.programs))
        part.agents.push_back(view::AgentView{std::string(agent.id), std::string(agent.label)});
    // The saved agent counts only while it is among the known ones. Otherwise the first known
    // agent is taken, and with none known the field stays unset.
    const auto chosen =
        std::ranges::find_if(part.agents, [&](const view::AgentView& a) { return saved.agent_runner_agent == a.id; });
    if (chosen != part.agents.end())
        part.agent = chosen->id;
    else if (!part.agents.empty())
        part.agent = part.agents.front().id;
    std::scoped_lock lock(dev.runs->mutex);
    // The event count includes those no longer kept: 200 omitted and 50 held give 250.
    if (const std::optional<agent_runner::AgentRun>& run = dev.runs->run)
        part.run =
            view::AgentRunView{run->repo, run->agent_id, run->running, run->omitted + run->events.size(), run->pending};
    return part;
}

void add_developer_hooks(view::ViewHooks& hooks, const devmode::DevMode& dev) {
    // The hooks hold their own copy of dev, so they do not depend on the caller's reference
    // staying alive.
    hooks.dev_tool_rows = [dev] { return dev_tool_rows(dev); };
    hooks.agent_runner = [dev](const settings::Saved& saved) { return agent_runner_part(dev, saved); };
    // One remembered kit folder for these hooks' life: the kit is written once
    // per workspace folder, again only when the workspace moves.
    hooks.kit_dir = [slot = std::make_shared<dev_kit::KitSlot>(dev.kit)](const std::filesystem::path& data_dir) {
        return slot->kit_dir(data_dir);
    };
}

}  // namespace kelvoranth::view
