/*
 * Builds the settings snapshot by copying the saved values and adding what has to be looked up.
 * `build_settings_view` runs the show: helpers in the unnamed namespace each return one nested
 * record, and it places them in the result. It runs for every snapshot, so costly work is bounded:
 * digests are kept between calls, one verdict is asked for, and the developer lookups are skipped
 * while that pane is off. Paths pass through `display_text` before they are shown as folders.
 */
#include "view/settings_view.h"

#include <algorithm>
#include <system_error>

#include "i18n/i18n.h"
#include "launcher/answers/controls.h"
#include "launcher/other_system/program_runner.h"
#include "launcher/workspace/workspace.h"
#include "mods/backgrounds.h"
#include "mods/mods_folder.h"
#include "platform/env.h"
#include "play/streamline/streamline_files.h"
#include "records/utf8.h"
#include "records/verdict_file.h"

namespace kelvoranth::view {
namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t mebibyte = 1024 * 1024;

// Progress comes from the shared record and readiness from the files themselves, so `ready` can be
// true with nothing running and no record at all.
NvidiaView nvidia_view(const state::LauncherState& state, play::StreamlineDigests& digests) {
    NvidiaView view;
    if (state.streamline) {
        // `held` lives only inside this block, so the record is released before the slower file
        // check below. If the lock yields nothing, the progress fields keep their defaults.
        if (auto held = state.streamline->lock()) {
            view.busy = (*held)->running;
            if (!(*held)->text.empty()) view.status = i18n::translate((*held)->text);
            // Integer division drops the remainder: 3,000,000 bytes show as 2.
            view.got_mb = (*held)->done / mebibyte;
            view.total_mb = (*held)->expected / mebibyte;
        }
    }
    const fs::path folder = play::streamline_dir();
    view.dir = display_text(folder);
    // Every snapshot asks: the digests are kept while a file's size and time stay.
    view.ready = play::verify_streamline_files(folder, play::full_streamline_files(), &digests).has_value();
    return view;
}

// The switch has no default case, so a compiler that warns about unhandled enum values can point
// here when one is added. Until then such a value would read as "error".
std::string_view verdict_word(harness::VerdictResult result) {
    switch (result) {
        case harness::VerdictResult::pass: return "pass";
        case harness::VerdictResult::fail: return "fail";
        case harness::VerdictResult::error: break;
    }
    return "error";
}

std::optional<HarnessLastView> harness_last(const fs::path& data_dir) {
    // Reads files only until one reads: this runs on every snapshot.
    std::vector<harness::StoredVerdict> newest =
        harness::load_verdicts(harness::verdict_folder(data_dir), std::nullopt, 1);
    // No verdict is an ordinary state, for example before the first run, and gives none rather
    // than a record of empty fields.
    if (newest.empty()) return std::nullopt;
    const harness::Verdict& v = newest.front().verdict;
    // The values follow the member order of `HarnessLastView`. `v` refers into `newest`, so
    // everything is copied out before that list is destroyed on return.
    return HarnessLastView{newest.front().file, v.repo,       v.scenario, std::string(verdict_word(v.result)),
                           v.finished_at,       v.duration_s, v.reasons};
}

// Without the hook only what the settings say: no agent is looked for.
AgentRunnerView agent_runner_view(const settings::Saved& saved, const ViewHooks& hooks) {
    // The hook's answer replaces the whole record; nothing below is merged into it.
    if (hooks.agent_runner) return hooks.agent_runner(saved);
    AgentRunnerView view;
    view.on = saved.agent_runner_on;
    // Approval without asking needs both switches: with access off and auto-approve saved as on,
    // the view says false.
    view.auto_approve = saved.agent_access && saved.agent_runner_auto_approve;
    return view;
}

DeveloperView developer_view(const settings::Saved& saved, const fs::path& data_dir, const ViewHooks& hooks) {
    DeveloperView view;
    view.on = saved.developer();
    view.keep_log_history = saved.keep_log_history;
    view.verbose_builds = saved.verbose_builds;
    view.diagnostics_builds = saved.diagnostics_builds;
    view.harness_on = saved.harness_on;
    view.logs_dir = display_text(data_dir / "logs");
    // Everything after this reads files or calls hooks, so a user with the pane off pays for none
    // of it. The saved switches are set above so that they show either way.
    if (!view.on) return view;
    // `kit_dir` comes from the view's kit hook (build_view), which writes the kit.
    if (hooks.dev_tool_rows) view.tools = hooks.dev_tool_rows();
    if (saved.harness_on) view.harness_last = harness_last(data_dir);
    view.agent_runner = agent_runner_view(saved, hooks);
    return view;
}

// Leaves `available` at false; the caller sets it, because it comes from the launcher state and
// not from the saved settings.
ControllerKeysView controller_keys_view(const settings::Saved& saved) {
    ControllerKeysView view;
    view.on = saved.controller_keys_on;
    view.controls.reserve(answers::controller_controls.size());
    for (const answers::ControllerControl& control : answers::controller_controls) {
        const auto bound = saved.controller_key_bindings.find(control.id);
        // A control without a saved binding falls back to its default. With default 32, no binding
        // gives 32 and a binding of 70 gives 70, while `default_key` is sent as 32 both times.
        const std::uint16_t key = bound != saved.controller_key_bindings.end() ? bound->second : control.default_key;
        view.controls.push_back(
            ControlView{std::string(control.id), std::string(control.label), control.default_key, key});
    }
    return view;
}

LocalModsView local_mods(const fs::path& home) {
    LocalModsView view;
    const fs::path folder = home / "mods";
    view.folder = display_text(folder);
    // The strings are moved out of each row, so a row must not be read again after its turn.
    for (mods::ModRow& row : mods::list_mods(folder))
        view.items.push_back(LocalModView{std::move(row.file), std::move(row.entry), row.on, row.bytes});
    // The error code overload does not throw; a missing or unreadable file just gives false.
    std::error_code ec;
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
    // `findings` is a local copy, so its list can be moved instead of copied again.
    view.bottles = std::move(findings.bottles);
    return view;
}

}  // namespace

// JSON text has to be valid UTF-8, but a POSIX path may hold any bytes. The repaired text may thus
// differ from the real name and should not be used to open the file.
std::string display_text(const fs::path& path) { return records::repair_utf8(path.string()); }

// The launcher's own folder is first, so it wins over earlier ones. Nothing is checked on disk
// here: a candidate `/x/old` adds `/x/old/backgrounds` whether or not it exists.
std::vector<fs::path> background_folders() {
    std::vector<fs::path> folders{mods::backgrounds_dir()};
    for (const fs::path& earlier : state::legacy_workspace_candidates(workspace::default_data_dir().parent_path()))
        folders.push_back(earlier / "backgrounds");
    return folders;
}

// `state.workspace` and `state.runner_slot` have to be set, as both are dereferenced. The state is
// const, but the runner slot it points to is passed on to be brought up to date.
SettingsView build_settings_view(const state::LauncherState& state, const ViewHooks& hooks,
                                 play::StreamlineDigests& streamline_digests) {
    const settings::Saved& saved = state.settings;
    const workspace::Workspace& folders = *state.workspace;
    const fs::path data_dir = folders.data_dir();
    SettingsView view;
    view.nvidia = nvidia_view(state, streamline_digests);
    if (saved.fsr_dll) {
        view.fsr_dll = saved.fsr_dll;
        // With the error code a missing file does not throw; its type is simply not regular, so
        // `fsr_ok` becomes false.
        std::error_code ec;
        // A link is not the library itself, so it does not count.
        view.fsr_ok = fs::symlink_status(*saved.fsr_dll, ec).type() == fs::file_type::regular;
    }
    view.developer = developer_view(saved, data_dir, hooks);

    view.proxy_url = saved.proxy_url;
    view.game_dir = saved.game_dir;
    view.workspace = display_text(data_dir);
    view.install_dir_custom = !saved.install_dir.empty();
    view.cache_dir = display_text(folders.cache_dir());
    view.cache_dir_custom = !saved.cache_dir.empty();
    // Without an override the saves are in `data` under the data folder: `/k/home` gives
    // `/k/home/data`.
    view.saves_dir = display_text(folders.saves_dir_override().value_or(data_dir / "data"));
    view.saves_shared = !saved.saves_dir.empty();
    view.warm_before_play = saved.warm_before_play;
    view.play_on_open = saved.play_on_open;
    view.warm_pipelines = saved.warm_pipelines;
    view.launch_args = saved.launch_args;
    view.extra_env = saved.extra_env;
    // Filled by position, so this order has to follow the members of `records::GraphicsSettings`.
    view.graphics = records::GraphicsSettings{saved.series_s,   saved.render_scale, saved.fix_8gb, saved.bright_shadows,
                                              saved.fullscreen, saved.output,       saved.memory};
    view.mac_runner = mac_runner_view(saved.mac_runner, *state.runner_slot);
    // A larger saved number is cut to the last choice instead of being refused: 7 becomes 2 here,
    // and a `list_sort` of 9 becomes 5.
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
    // Has to come after the line above, which replaces the whole record and would reset this to
    // false.
    view.controller_keys.available = state.controller.keys_available;
    if (const std::optional<fs::path> home = mods::runtime_home()) view.mods = local_mods(*home);
    // The PlayStation-pad bridge is a Windows library: never offered here.
    view.ps_pads = PsPadsView{saved.ps_pads_on, false};
    view.acknowledged = saved.acknowledged;
    view.trusted = saved.trusted;
    view.language = saved.language;
    return view;
}

}  // namespace kelvoranth::view
