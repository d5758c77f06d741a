/*
 * Builds one settings value in memory from fixed literals, for tests to compare against stored
 * text. Smaller records (projects, launch settings, play statistics) are filled first and then
 * copied into the settings value, so a change made to one after its assignment would not reach the
 * result. Play statistics are gathered in a local map that is moved into its store last. Several
 * lists and maps share the key "owner/a", so one project shows up across many sections.
 */
#pragma once
// A settings record with every field away from its default and every
// omission rule on both sides: the golden full file is its text.

#include <chrono>

#include "launcher/settings/saved.h"

namespace kelvoranth::settings::testing {

// Sets just three fields and leaves the others at their defaults, so a caller shows a field as
// present by assigning it afterwards.
inline records::Project project(std::string name, std::string repo) {
    records::Project p;
    p.name = std::move(name);
    p.repo = std::move(repo);
    p.summary = "A build.";
    return p;
}

inline Saved full_record() {
    using namespace records;
    Saved s;
    s.game_dir = "/games/Quastel";
    s.proxy_url = "http://127.0.0.1:7890";
    s.fix_8gb = true;
    s.bright_shadows = true;
    s.defaults_set = true;
    s.fsr_dll = "/dll/fsr.dll";
    s.mac_runner = Choice{Kind::wine, "Bottle", "/usr/bin/wine64", "/pfx", true, "/sl"};
    s.fullscreen = true;
    s.output = OutputResolution::P1440;
    s.memory = MemorySaver::VeryLight;
    s.install_dir = "/ws";
    s.cache_dir = "/cache";
    s.saves_dir = "/saves";
    s.later = {{"owner/a", "abc123"}};
    s.branches = {{"owner/a", "main"}, {"owner/b", "dev"}};
    s.selected = "owner/a";
    s.favorites = {"owner/a"};
    s.watched = {"owner/b"};

    Project linked = project("Linked", "https://host/owner/linked");
    // 18446744073709551615 is 2^64 - 1, the largest unsigned 64-bit value; passing it through a
    // signed integer or a double would change it.
    linked.listing = Listing{"p-1", "taken down", "mirror-x", "tracked", 18446744073709551615ULL, 7};
    linked.branch = "main";
    linked.gpu = {"NVIDIA", "AMD"};
    linked.fps = 60.0;
    linked.render = 0.85;
    linked.verified = true;
    linked.custom = true;
    linked.local_exe = "/games/linked/run";
    linked.archive_exe = *TextPath::from_text("/games/linked/zip/run.exe");
    linked.download = "https://host/build.zip";
    linked.highlights = {"Runs well"};
    linked.blockers = {"No sound"};
    // The quotes inside the name have to be escaped wherever the text puts strings in quotes.
    Project plain = project("Plain \"quoted\"", "owner/plain");
    plain.custom = true;
    s.custom = {linked, plain};
    s.kept = {project("Kept", "owner/kept")};

    s.series_s = true;
    s.render_scale = 0.5F;
    s.extra_env = "QUASTEL_A=1\nZOVK_B=2";
    s.gpu_filter = 2;
    s.show_nuked = true;
    s.list_sort = 3;
    s.list_tier = 1;
    s.spec_ram_gb = 16.0;
    // 1e16 lies above 2^53, where a double no longer holds every whole number, and number writers
    // differ on digits or an exponent there; 16.0 is the ordinary case.
    s.spec_vram_gb = 1e16;
    s.warm_before_play = true;
    s.play_on_open = true;
    s.warm_pipelines = true;
    s.launch_args = "-windowed";

    ProjectLaunch tuned;
    tuned.args = "-fast";
    tuned.switches = "QUASTEL_BVH_BUILDER=1";
    // The Script preset below holds the opposite of each flag, so both states of all three are
    // covered.
    tuned.script_options = Options{true, false, true};
    tuned.selected_preset = "Fast";
    tuned.preset_choice_confirmed = true;
    tuned.confirmed_repo_script = "play-brackwing";
    tuned.graphics = GraphicsSettings{true, 0.75F, true, false, true, OutputResolution::Screen, MemorySaver::Light};
    // The space after \x01 ends the hex escape; without it the letters c, a and f would be read as
    // more hex digits. The last two bytes are one UTF-8 letter.
    tuned.notes = "tab\there \"q\" back\\slash\nline \x01 caf\xC3\xA9";
    tuned.keep_game_settings = true;
    // A name with no value stands beside one set to "2", so the two must stay distinct.
    tuned.addons["hd"] = Applied{"main", "kelvoranth/hd", {{"QUASTEL_A", std::nullopt}, {"QUASTEL_B", "2"}}, {"-hd"}};
    tuned.addons["empty"] = Applied{"main", "", {}, {}};
    s.project_launch["ab"] = tuned;
    s.project_launch["a"] = ProjectLaunch{};
    ProjectLaunch noted;
    noted.notes = "link key";
    s.project_launch["Ab://x"] = noted;

    s.launch_presets = {
        LaunchPreset{"Fast", "-fast", std::nullopt, std::nullopt, {}, std::nullopt},
        LaunchPreset{"Script", "", "QUASTEL_GPU_ONLY=1", Options{false, true, false}, {"owner/a"}, "play-brackwing"}};

    play_stats::RecordMap stats;
    play_stats::Record played;
    played.total_ms = 3600000;
    played.session_ms = 60000;
    played.samples = 3;
    played.mean_fps = 55.0;
    played.latest_fps = 45.0;
    // The averages agree: sessions of 60, 60 and 45 give 165 / 3 = 55, and leaving out the two at
    // 60 leaves one at 45.
    played.all_sessions = FpsAverage{3, 55.0};
    played.without_exact_60 = FpsAverage{1, 45.0};
    // Designated initializers must follow the order of declaration. The values fill fields rather
    // than describe a real run: an ok exit stands beside code -1 and signal 9.
    SessionRecord full_session{
        .at = 1700000000,
        .b = "git:0123456789abcdef0123456789abcdef01234567",
        .os = "linux",
        .osb = "6.1",
        .run = "wine",
        .gpu = "GPU X",
        .gvend = "nvidia",
        .drv = "550.1",
        .vram = 8,
        .ram = 32,
        .cpu = "CPU Y",
        .cfg = LaunchCfg{true, "dlss-q", false, "Fast", 1.0, true, "Light"},
        .fps = FpsStats{120, 120, 600, 59.9, 60.0, 40.5, 30.25, {90, 10, 0, 0, 0, 0}, 0.5},
        .len = 600,
        .exit = ExitKind::ok,
        .code = -1,
        .signal = 9,
        .starts = 2,
        .mem = MemPeak{7.5, 6.0, false},
        .tel = Telemetry{"1.2.3", 12.5, 3.0, 100, 50, 1, 0, 2, 0, 4},
        .diag = Diag{std::vector<std::string>{"kp-1"}, std::vector<std::string>{}, "1.614.1", 3},
    };
    SessionRecord bare_session;
    bare_session.exit = ExitKind::crash;
    bare_session.diag = Diag{};
    played.sessions = {full_session, bare_session};
    stats["owner/a"] = played;
    play_stats::Record idle;
    idle.total_ms = 1;
    stats["owner/a-2"] = idle;
    stats["Owner://Z"] = idle;
    // The map is moved from here, so every entry has to be added before this line.
    s.play_stats = play_stats::PlayStatsStore(std::move(stats));

    s.include_exact_60_fps = true;
    s.notice_accepted = 4294967295U;
    s.skip_update_warning = true;
    s.save_protection = true;
    s.agent_access = true;
    s.developer_mode = true;
    s.keep_log_history = true;
    s.verbose_builds = true;
    s.diagnostics_builds = true;
    s.agent_runner_on = true;
    s.agent_runner_agent = "claude";
    s.agent_runner_auto_approve = true;
    s.harness_on = true;
    s.never_ask_share = true;
    s.controller_keys_on = true;
    // 65535 is the largest unsigned 16-bit value.
    s.controller_key_bindings = {{"view", 27}, {"menu", 65535}};
    s.ps_pads_on = true;
    s.acknowledged = {"import-repo", "dev-mode"};
    s.trusted = {"owner/a"};
    s.language = "de";
    return s;
}

}  // namespace kelvoranth::settings::testing
