/*
 * Maps a problem's fix name to a function and runs it with everything it may need bundled in one
 * `FixCall`. Small adapters pick the arguments out of that bundle, so the fixes themselves know
 * nothing of the table. Where the job services supply a replacement, such as a link opener or a
 * list of drives, the adapter prefers it to the system's own. `apply_fixes` writes the opening
 * line, runs the function and turns its answer into the outcome.
 */
#include "diagnose/fix_engine.h"

#include <fmt/format.h>

#include <array>
#include <utility>

#include "diagnose/agility/placement.h"
#include "diagnose/build_tools_fix.h"
#include "diagnose/drive_fix.h"
#include "diagnose/folder_fixes.h"
#include "diagnose/graphics_fixes.h"
#include "diagnose/rebuild_program.h"
#include "diagnose/small_fixes.h"
#include "install/repo_switch.h"
#include "launcher/jobs/job_steps.h"
#include "launcher/jobs/services.h"
#include "launcher/presets/output_size.h"
#include "net/services/net_services.h"
#include "platform/shell_open.h"

namespace kelvoranth::diagnose {
namespace {

// Holds references only, so it must not outlive the `apply_fixes` call that builds it.
struct FixCall {
    jobs::JobContext& context;
    const std::filesystem::path& program;
    const LogProblem& problem;
    const FixLog& log;

    [[nodiscard]] const std::string& repo() const { return context.project.repo; }
    // Hands out a changeable plan although the method is const, because `context` is a reference.
    // Fixes rely on this to alter settings for later steps of the job.
    [[nodiscard]] jobs::JobSettings& plan() const { return context.settings; }
    [[nodiscard]] Guarded<jobs::Job>& job() const { return *context.job; }
    [[nodiscard]] const workspace::Workspace& workspace() const { return *context.services->workspace; }
};

using FixBody = FixResult (*)(const FixCall&);

FixResult open_page(const FixCall& call) {
    const jobs::JobServices& services = *call.context.services;
    const LinkOpener open = services.open_link ? LinkOpener(services.open_link) : LinkOpener(platform::shell_open);
    return open_driver_page(call.plan().gpu_vendor, open);
}

FixResult find_game(const FixCall& call) {
    const jobs::JobServices& services = *call.context.services;
    // The given roots replace the system's drives entirely; the two lists are not merged.
    if (services.drive_roots) return find_game_files(call.plan(), call.log, services.drive_roots());
    return find_game_files(call.plan(), call.log);
}

FixResult place_agility(const FixCall& call) {
    const jobs::JobServices& services = *call.context.services;
    agility::PlacementPlaces places;
    places.clone = call.workspace().repo_dir(call.repo());
    places.cache = call.workspace().data_dir() / "cache" / "agility";
    // With net services the feed takes both the host and the authorities from them. Without, just
    // the public host is set and the other feed fields keep their defaults.
    if (services.net) {
        places.feed = {services.net->hosts.agility_feed, services.net->web_agent.trusted_authorities};
    } else {
        places.feed.root = net::public_service_hosts().agility_feed;
    }
    return agility::place_agility_files(call.program, places, call.log);
}

FixResult tools(const FixCall& call) {
    // Both the tool state and the build steps come from this one object, which lives until the fix
    // returns.
    const install::JobTools tools = install::job_tools(call.context);
    return build_tools_fix(call.job(), call.context.changed, *tools.state, system_build_tools_steps(tools));
}

// The one adapter that reads the problem record itself: `fix_input` carries the switch to apply.
FixResult repo_switch(const FixCall& call) {
    return install::apply_repo_switch_line(call.job(), call.repo(), call.plan().env_text, call.problem.fix_input);
}

// Shared by the memory and the device row, which differ just in the variant. The screen size is
// read when the fix runs.
FixResult lower_graphics(const FixCall& call, SafeVariant variant) {
    return safe_settings(call.job(), call.repo(), call.plan(), variant, presets::real_screen());
}

// The row order is also the order of `known_fix_names`. The size must match the number of rows:
// too many do not compile, while too few would leave an empty name with a null function. The
// lambdas capture nothing, as they must to convert to a plain function pointer.
constexpr std::array<std::pair<std::string_view, FixBody>, 15> fix_table{{
    {fix::build, [](const FixCall& c) { return rebuild_missing_program(c.context); }},
    {fix::cache, [](const FixCall& c) { return clear_cache_folder(c.repo(), c.job(), c.plan().game_dir, c.workspace()); }},
    {fix::exec_bit, [](const FixCall&) { return FixResult("The system has no execute bit."); }},
    {fix::game_files, find_game},
    {fix::disk_space,
     [](const FixCall& c) {
         return free_install_drive(c.repo(), c.job(), c.workspace(), platform::count_programs_in_folder,
                                   free_bytes_measure(*c.context.services));
     }},
    {fix::quarantine,
     [](const FixCall& c) { return FixResult(fmt::format("{} is no longer in quarantine.", c.program.string())); }},
    {fix::build_tools, tools},
    {fix::permissions, [](const FixCall& c) { return make_folders_writable(c.repo(), c.plan().game_dir, c.workspace()); }},
    {fix::driver_page, open_page},
    {fix::repo_switch, repo_switch},
    {fix::agility_dlls, place_agility},
    {fix::commit_memory, [](const FixCall& c) { return light_settings(c.job(), c.repo(), c.plan()); }},
    {fix::graphics_memory, [](const FixCall& c) { return lower_graphics(c, SafeVariant::memory); }},
    {fix::graphics_device, [](const FixCall& c) { return lower_graphics(c, SafeVariant::device); }},
    {fix::clear_shader_cache, [](const FixCall& c) { return clear_shader_cache(c.repo(), c.workspace()); }},
}};

// Built from the table at compile time, so a new row appears here without a second list to
// maintain.
constexpr std::array<std::string_view, fix_table.size()> fix_names = [] {
    std::array<std::string_view, fix_table.size()> names{};
    for (std::size_t i = 0; i < fix_table.size(); ++i) names[i] = fix_table[i].first;
    return names;
}();

// Compares whole names, case included; an unknown name gives null, which the caller must test
// before calling.
FixBody find_fix(std::string_view name) {
    for (const auto& [known, body] : fix_table)
        if (known == name) return body;
    return nullptr;
}

}  // namespace

// The span points at a constant with static lifetime, so callers may keep it.
std::span<const std::string_view> known_fix_names() noexcept { return fix_names; }

FixOutcome apply_fixes(jobs::JobContext& context, const std::filesystem::path& program, const LogProblem& problem) {
    Guarded<jobs::Job>& job = *context.job;
    // Succeeds with an empty optional, which lets the caller tell a mere warning from a completed
    // fix.
    if (!problem.fix) {
        (void)jobs::append_job_line(job, fmt::format("Warning: {} {}", problem.title, problem.advice));
        return std::optional<std::string>();
    }
    (void)jobs::append_job_line_and_signal(job, context.changed,
                                           fmt::format("Fix and verify: {} {}", problem.title, problem.advice));

    // Captures the job and the context by reference, so a fix may use it while it runs but must
    // not store it. The signal goes out with each line, which shows progress during long fixes.
    const FixLog log = [&job, &context](std::string_view line) {
        (void)jobs::append_job_line_and_signal(job, context.changed, line);
    };
    // Starts out as the failure for an unknown name. If the lookup finds nothing, this value stays
    // and takes the same path as a fix that failed.
    FixResult result = std::unexpected(fmt::format("There is no fix called {}.", *problem.fix));
    if (const FixBody body = find_fix(*problem.fix)) result = body(FixCall{context, program, problem, log});
    if (result) return std::optional<std::string>(std::move(*result));

    // The log and the caller get the same message, but the "Could not fix: " prefix goes to the
    // log alone.
    std::string message = fmt::format("{} {}", problem.title, result.error());
    (void)jobs::append_job_line(job, "Could not fix: " + message);
    return std::unexpected(std::move(message));
}

}  // namespace kelvoranth::diagnose
