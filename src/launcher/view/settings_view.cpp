/*
 * Builds the settings page's snapshot from the launcher state, the file system and the remembered
 * PATH look-ups. `build_settings_view` copies plain settings across and leaves the larger sections
 * to helpers that each return a view of their own. The state is taken as const, yet a snapshot is
 * not free: it locks the download record, reads folders and goes through the runner slot. Path
 * text is repaired and list choices are capped on the way out, while the stored settings stay as
 * they are.
 */
#include "launcher/view/settings_view.h"

#include <algorithm>
#include <system_error>

#include "i18n/i18n.h"
#include "launcher/other_system/program_runner.h"
#include "launcher/view/controls.h"
#include "launcher/workspace/workspace.h"
#include "mods/backgrounds.h"
#include "mods/mods_folder.h"
#include "platform/env.h"
#include "records/utf8.h"
#include "records/verdict_file.h"

namespace kelvoranth::view {
namespace {

namespace fs = std::filesystem;

// NVIDIA's Streamline files live in "Ostrel/streamline" under the local
// application-data folder; without LOCALAPPDATA there is no such folder.
fs::path streamline_folder() {
    const std::optional<std::string> local = platform::env_var("LOCALAPPDATA");
    if (!local || local->empty()) return {};
    return fs::path(*local) / "Ostrel" / "streamline";
}

NvidiaView nvidia_view(const state::LauncherState& state) {
    NvidiaView view;
    if (state.streamline) {
        // A lock that cannot be taken leaves `busy` and `status` at their defaults; the rest of
        // the view is still filled.
        if (auto held = state.streamline->lock()) {
            view.busy = (*held)->downloading;
            if ((*held)->error) view.status = i18n::translate(*(*held)->error);
        }
    }
    view.dir = display_text(streamline_folder());
    // NVIDIA's file signatures cannot be checked on this system, so the files
    // are never reported ready.
    view.ready = false;
    return view;
}

std::string_view verdict_word(harness::VerdictResult result) {
    switch (result) {
    case harness::VerdictResult::pass: return "pass";
    case harness::VerdictResult::fail: return "fail";
    // Leaves the switch for the shared return below, so a value outside the enum reads as "error"
    // too.
    case harness::VerdictResult::error: break;
    }
    return "error";
}

std::optional<HarnessLastView> harness_last(const fs::path& data_dir) {
    // Reads files only until one reads: this runs on every snapshot.
    std::vector<harness::StoredVerdict> newest = harness::load_verdicts(harness::verdict_folder(data_dir), std::nullopt, 1);
    if (newest.empty()) return std::nullopt;
    const harness::Verdict& v = newest.front().verdict;
    return HarnessLastView{newest.front().file, v.repo,        v.scenario, std::string(verdict_word(v.result)),
                           v.finished_at,       v.duration_s, v.reasons};
}

DevToolView next_dev_tool_row(const DevTool& tool, ProgramLookups& programs) {
    // One hit among the tool's names is enough: Python counts as found with either python3 or
    // python. The empty second name of single-program tools is skipped by the look-up.
    const bool found = programs.first_program_on_path(tool.programs).has_value();
    // No tool install has run: their status comes with the installer.
    return DevToolView{std::string(tool.id), std::string(tool.name), std::string(tool.tier), found,
                       tool.npm_install, std::string(tool.page), std::nullopt};
}

std::vector<DevToolView> dev_tool_rows(ProgramLookups& programs) {
    std::vector<DevToolView> rows;
    rows.reserve(dev_tools.size());
    for (const DevTool& tool : dev_tools) rows.push_back(next_dev_tool_row(tool, programs));
    return rows;
}

AgentRunnerView agent_runner_view(const settings::Saved& saved, ProgramLookups& programs) {
    AgentRunnerView view;
    view.on = saved.agent_runner_on;
    // Auto-approve shows as on only while agent access is on too; the stored choice alone is not
    // enough.
    view.auto_approve = saved.agent_access && saved.agent_runner_auto_approve;
    for (const CodingAgent& agent : coding_agents) {
        const std::string_view program = agent.program;
        if (programs.first_program_on_path(std::span(&program, 1)))
            view.agents.push_back(AgentView{std::string(agent.id), std::string(agent.name)});
    }
    // Searches only the agents found on PATH. With "codex" saved but just claude and gemini found,
    // the view names "claude", the first in table order; with none found `agent` keeps its
    // default.
    const auto chosen = std::ranges::find_if(view.agents, [&](const AgentView& a) { return saved.agent_runner_agent == a.id; });
    if (chosen != view.agents.end())
        view.agent = chosen->id;
    else if (!view.agents.empty())
        view.agent = view.agents.front().id;
    return view;
}

DeveloperView developer_view(const settings::Saved& saved, const fs::path& data_dir, ProgramLookups& programs) {
    DeveloperView view;
    view.on = saved.developer();
    view.keep_log_history = saved.keep_log_history;
    view.verbose_builds = saved.verbose_builds;
    view.diagnostics_builds = saved.diagnostics_builds;
    view.harness_on = saved.harness_on;
    view.logs_dir = display_text(data_dir / "logs");
    // What follows costs PATH look-ups or file reads, so it is skipped while developer mode is
    // off; the switches and the log folder above are filled either way.
    if (!view.on) return view;
    // The agent kit is not written by this build: `kit_dir` stays null, as for
    // a kit that could not be written.
    view.tools = dev_tool_rows(programs);
    if (saved.harness_on) view.harness_last = harness_last(data_dir);
    view.agent_runner = agent_runner_view(saved, programs);
    return view;
}

ControllerKeysView controller_keys_view(const settings::Saved& saved) {
    ControllerKeysView view;
    view.on = saved.controller_keys_on;
    view.controls.reserve(controller_controls.size());
    for (const ControllerControl& control : controller_controls) {
        // The table drives the loop, so a stored binding for an id that is not in it never reaches
        // the view. Both keys go out: a control with default 30 bound to 44 gives 30 and 44, an
        // unbound one gives 30 twice.
        const auto bound = saved.controller_key_bindings.find(control.id);
        const std::uint16_t key = bound != saved.controller_key_bindings.end() ? bound->second : control.default_key;
        view.controls.push_back(ControlView{std::string(control.id), std::string(control.label), control.default_key, key});
    }
    return view;
}

LocalModsView local_mods(const fs::path& home) {
    LocalModsView view;
    const fs::path folder = home / "mods";
    view.folder = display_text(folder);
    for (mods::ModRow& row : mods::list_mods(folder))
        view.items.push_back(LocalModView{std::move(row.file), std::move(row.entry), row.on, row.bytes});
    std::error_code ec;
    // The error_code overload keeps a missing or unreadable file from throwing; it simply reads as
    // no bindings.
    view.bindings = fs::is_regular_file(home / "bindings.ini", ec);
    return view;
}

// The stored choice with what keeps it from working; checking it also
// brings the launcher's runner record up to date with the settings. No
// Wine program is looked for, and the Streamline files are not checked here.
MacRunnerView mac_runner_view(const records::Choice& choice, other_system::RunnerSlot& slot) {
    MacRunnerView view;
    switch (choice.kind) {
        case records::Kind::none: view.kind = "none"; break;
        case records::Kind::crossover: view.kind = "crossover"; break;
        case records::Kind::wine: view.kind = "wine"; break;
    }
    view.bottle = choice.bottle;
    view.wine = choice.wine;
    view.prefix = choice.prefix;
    view.metalfx = choice.metalfx;
    view.streamline_dir = choice.streamline_dir;
    view.problem = other_system::runner_command(slot, choice);
    other_system::RunnerFindings findings = other_system::runner_findings();
    view.crossover = findings.crossover;
    view.bottles = std::move(findings.bottles);
    return view;
}

}  // namespace

// A path can hold bytes that are not UTF-8, so the repaired text may differ from the real path.
// Use it for display and keep the path itself for file work.
std::string display_text(const fs::path& path) { return records::repair_utf8(path.string()); }

// The current folder comes first, then the "backgrounds" folder under each earlier workspace
// candidate, in the order given. Nothing here tests that they exist, so callers must allow for
// missing ones.
std::vector<fs::path> background_folders() {
    std::vector<fs::path> folders{mods::backgrounds_dir()};
    for (const fs::path& earlier : state::legacy_workspace_candidates(workspace::default_data_dir().parent_path()))
        folders.push_back(earlier / "backgrounds");
    return folders;
}

SettingsView build_settings_view(const state::LauncherState& state, ProgramLookups& programs) {
    const settings::Saved& saved = state.settings;
    // Both `workspace` and, further down, `runner_slot` must be set before a view is built, as
    // they are dereferenced directly.
    const workspace::Workspace& folders = *state.workspace;
    const fs::path data_dir = folders.data_dir();
    SettingsView view;
    view.nvidia = nvidia_view(state);
    if (saved.fsr_dll) {
        view.fsr_dll = saved.fsr_dll;
        // With the error code, a missing file gives a type other than regular, so `fsr_ok` becomes
        // false and nothing is thrown.
        std::error_code ec;
        // A link is not the library itself, so it does not count.
        view.fsr_ok = fs::symlink_status(*saved.fsr_dll, ec).type() == fs::file_type::regular;
    }
    view.developer = developer_view(saved, data_dir, programs);

    view.proxy_url = saved.proxy_url;
    view.game_dir = saved.game_dir;
    view.workspace = display_text(data_dir);
    // The custom and shared flags follow whether the setting has text, not which folder is in use,
    // so typing in the default folder still counts as custom.
    view.install_dir_custom = !saved.install_dir.empty();
    view.cache_dir = display_text(folders.cache_dir());
    view.cache_dir_custom = !saved.cache_dir.empty();
    view.saves_dir = display_text(folders.saves_dir_override().value_or(data_dir / "data"));
    view.saves_shared = !saved.saves_dir.empty();
    view.warm_before_play = saved.warm_before_play;
    view.play_on_open = saved.play_on_open;
    view.warm_pipelines = saved.warm_pipelines;
    view.launch_args = saved.launch_args;
    view.extra_env = saved.extra_env;
    view.graphics = records::GraphicsSettings{saved.series_s,       saved.render_scale, saved.fix_8gb,
                                              saved.bright_shadows, saved.fullscreen,   saved.output,
                                              saved.memory};
    view.mac_runner = mac_runner_view(saved.mac_runner, *state.runner_slot);
    // Keeps the value within 0 to 2 for the page: a stored 7 shows as 2. `list_sort` and
    // `list_tier` are capped likewise, at 5 and 2.
    view.gpu_filter = std::min<std::uint64_t>(saved.gpu_filter, 2);
    view.show_nuked = saved.show_nuked;
    view.list_sort = std::min<std::uint64_t>(saved.list_sort, 5);
    view.include_exact_60_fps = saved.include_exact_60_fps;
    view.list_tier = std::min<std::uint64_t>(saved.list_tier, 2);
    view.spec_ram_gb = saved.spec_ram_gb;
    view.spec_vram_gb = saved.spec_vram_gb;
    view.backgrounds_dir = display_text(mods::backgrounds_dir());
    view.skip_update_warning = saved.skip_update_warning;
    view.save_protection = saved.save_protection;
    view.agent_access = saved.agent_access;
    view.never_ask_share = saved.never_ask_share;
    view.controller_keys = controller_keys_view(saved);
    // Without a runtime home, `mods` keeps its default and no mods folder is read.
    if (const std::optional<fs::path> home = mods::runtime_home()) view.mods = local_mods(*home);
    // The PlayStation-pad bridge is a Windows library: never offered here.
    view.ps_pads = PsPadsView{saved.ps_pads_on, false};
    view.acknowledged = saved.acknowledged;
    view.trusted = saved.trusted;
    view.language = saved.language;
    return view;
}

}  // namespace kelvoranth::view
