#pragma once
// launcher/settings/saved.h: `Saved`, the player's settings as one record of 56
// fields, in the declaration order that is the key order of settings.json, the
// element order of its array form and the field numbering of the older RON
// file. Read and changed under the state lock; copying shares the play-stats
// store.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "json/json.h"
#include "launcher/play_stats/play_stats_store.h"
#include "launcher/settings/play_stats_field.h"
#include "records/finite.h"
#include "records/launch_choices.h"
#include "records/project.h"
#include "records/project_launch.h"
#include "records/runner_choice.h"

namespace kelvoranth::settings {

using TextPairs = std::vector<std::pair<std::string, std::string>>;

struct Saved {
    std::string game_dir;
    std::string proxy_url;
    bool fix_8gb = false;
    bool bright_shadows = false;
    bool defaults_set = false;  // carried from file to file unchanged
    std::optional<std::string> fsr_dll;
    records::Choice mac_runner;
    bool fullscreen = false;
    records::OutputResolution output = records::OutputResolution::Default;
    records::MemorySaver memory = records::MemorySaver::Normal;
    std::string install_dir;
    std::string cache_dir;
    std::string saves_dir;
    TextPairs later;     // (project key, offered update) put off by the player
    TextPairs branches;  // (project key, chosen branch)
    std::optional<std::string> selected;
    std::vector<std::string> favorites;
    std::vector<std::string> watched;
    std::vector<records::Project> custom;
    std::vector<records::Project> kept;
    bool series_s = false;
    records::Finite<float> render_scale;
    std::string extra_env;
    std::uint64_t gpu_filter = 0;
    bool show_nuked = false;
    std::uint64_t list_sort = 0;
    std::uint64_t list_tier = 0;
    std::optional<double> spec_ram_gb;
    std::optional<double> spec_vram_gb;
    bool warm_before_play = false;
    bool play_on_open = false;
    bool warm_pipelines = false;
    std::string launch_args;
    std::map<std::string, records::ProjectLaunch, std::less<>> project_launch;
    std::vector<records::LaunchPreset> launch_presets;
    play_stats::PlayStatsStore play_stats;  // a new empty store by default
    bool include_exact_60_fps = false;
    std::uint32_t notice_accepted = 0;
    bool skip_update_warning = false;
    bool save_protection = false;
    bool agent_access = false;
    bool developer_mode = false;
    bool keep_log_history = false;
    bool verbose_builds = false;
    bool diagnostics_builds = false;
    bool agent_runner_on = false;
    std::optional<std::string> agent_runner_agent;
    bool agent_runner_auto_approve = false;
    bool harness_on = false;
    bool never_ask_share = false;
    bool controller_keys_on = false;
    std::map<std::string, std::uint16_t, std::less<>> controller_key_bindings;
    bool ps_pads_on = false;
    std::vector<std::string> acknowledged;
    std::vector<std::string> trusted;
    std::optional<std::string> language;

    // Developer mode counts as on also when only agent access is (it was
    // switched on before Developer mode existed).
    [[nodiscard]] bool developer() const noexcept { return developer_mode || agent_access; }

    friend bool operator==(const Saved&, const Saved&) = default;
};

// Every field falls back to the default record's value, in both forms. The
// writer leaves out what the settings reader gives a missing key anyway.
constexpr auto describe_json(json::Type<Saved>) {
    using S = Saved;
    using json::defaulted;
    return json::record<S>(
        "Saved", defaulted("game_dir", &S::game_dir), defaulted("proxy_url", &S::proxy_url),
        defaulted("fix_8gb", &S::fix_8gb), defaulted("bright_shadows", &S::bright_shadows),
        defaulted("defaults_set", &S::defaults_set), defaulted("fsr_dll", &S::fsr_dll),
        defaulted("mac_runner", &S::mac_runner), defaulted("fullscreen", &S::fullscreen),
        defaulted<records::UnitNameCodec<records::OutputResolution>>("output", &S::output),
        defaulted<records::UnitNameCodec<records::MemorySaver>>("memory", &S::memory),
        defaulted("install_dir", &S::install_dir), defaulted("cache_dir", &S::cache_dir),
        defaulted("saves_dir", &S::saves_dir), defaulted("later", &S::later), defaulted("branches", &S::branches),
        defaulted("selected", &S::selected), defaulted("favorites", &S::favorites).omitted_when_empty(),
        defaulted("watched", &S::watched).omitted_when_empty(), defaulted("custom", &S::custom),
        defaulted("kept", &S::kept).omitted_when_empty(), defaulted("series_s", &S::series_s),
        defaulted("render_scale", &S::render_scale), defaulted("extra_env", &S::extra_env),
        defaulted("gpu_filter", &S::gpu_filter), defaulted("show_nuked", &S::show_nuked),
        defaulted("list_sort", &S::list_sort), defaulted("list_tier", &S::list_tier),
        defaulted("spec_ram_gb", &S::spec_ram_gb), defaulted("spec_vram_gb", &S::spec_vram_gb),
        defaulted("warm_before_play", &S::warm_before_play), defaulted("play_on_open", &S::play_on_open),
        defaulted("warm_pipelines", &S::warm_pipelines), defaulted("launch_args", &S::launch_args),
        defaulted("project_launch", &S::project_launch), defaulted("launch_presets", &S::launch_presets),
        defaulted("play_stats", &S::play_stats), defaulted("include_exact_60_fps", &S::include_exact_60_fps),
        defaulted("notice_accepted", &S::notice_accepted), defaulted("skip_update_warning", &S::skip_update_warning),
        defaulted("save_protection", &S::save_protection), defaulted("agent_access", &S::agent_access),
        defaulted("developer_mode", &S::developer_mode), defaulted("keep_log_history", &S::keep_log_history),
        defaulted("verbose_builds", &S::verbose_builds), defaulted("diagnostics_builds", &S::diagnostics_builds),
        defaulted("agent_runner_on", &S::agent_runner_on),
        defaulted("agent_runner_agent", &S::agent_runner_agent).omitted_when_none(),
        defaulted("agent_runner_auto_approve", &S::agent_runner_auto_approve), defaulted("harness_on", &S::harness_on),
        defaulted("never_ask_share", &S::never_ask_share), defaulted("controller_keys_on", &S::controller_keys_on),
        defaulted("controller_key_bindings", &S::controller_key_bindings), defaulted("ps_pads_on", &S::ps_pads_on),
        defaulted("acknowledged", &S::acknowledged), defaulted("trusted", &S::trusted).omitted_when_empty(),
        defaulted("language", &S::language));
}

}  // namespace kelvoranth::settings
