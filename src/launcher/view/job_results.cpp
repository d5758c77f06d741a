/*
 * Moves results held by jobs into the launcher state. Each job passes first through the status
 * module and then through the launch slots here, which are emptied as they are read, so a repeated
 * call does not apply them twice.
 */
#include "launcher/view/job_results.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "launcher/links/links.h"
#include "launcher/status/job_results.h"

namespace kelvoranth::view {
namespace {

using Switches = std::vector<std::pair<std::string, std::string>>;

// The launch slots are emptied under the job's lock and applied after it.
void take_launch_results(state::LauncherState& state, Guarded<jobs::Job>& job) {
    std::optional<std::pair<std::string, records::GraphicsSettings>> graphics;
    std::optional<std::pair<std::string, Switches>> switches;
    {
        auto held = job.lock();
        if (!held) return;
        graphics = std::exchange((*held)->graphics_result, std::nullopt);
        switches = std::exchange((*held)->switches_result, std::nullopt);
    }
    auto& launches = state.settings.project_launch;
    // Graphics replace the stored value whole, while switches are merged name by name into the
    // stored text, keeping lines for names the job did not report.
    if (graphics) launches[links::repo_key(graphics->first)].graphics = graphics->second;
    if (switches) {
        records::ProjectLaunch& entry = launches[links::repo_key(switches->first)];
        std::string text = entry.switches.value_or(std::string());
        for (const auto& [name, value] : switches->second) text = set_env_line(text, name, value);
        entry.switches = std::move(text);
    }
}

}  // namespace

// Drops every line that sets `name` and appends the new one: "A=1\nB=2" with A and 3 gives
// "B=2\nA=3". Lines without an equals sign are kept, and no newline is added after the last line.
std::string set_env_line(std::string_view text, std::string_view name, std::string_view value) {
    std::string out;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(at, end - at);
        const std::size_t equals = line.find('=');
        const bool sets_name = equals != std::string_view::npos && line.substr(0, equals) == name;
        if (!sets_name) {
            out += line;
            out += '\n';
        }
        at = end + 1;
    }
    out += name;
    out += '=';
    out += value;
    return out;
}

void apply_finished_job_results(state::LauncherState& state) {
    std::vector<jobs::SharedJob> in_order;
    in_order.reserve(state.active_builds.size() + 1);
    for (const auto& [key, job] : state.active_builds) in_order.push_back(job);
    // The main job goes last, so its launch values win over a build's for the same project; it may
    // be null, which the loop skips.
    in_order.push_back(state.main_job);
    for (const jobs::SharedJob& job : in_order) {
        if (!job) continue;
        status::take_job_results(state, *job);
        take_launch_results(state, *job);
    }
}

}  // namespace kelvoranth::view
