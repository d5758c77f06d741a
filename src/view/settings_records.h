/*
 * Pairs each plain struct of the settings page with a `describe_json` overload that ties JSON key
 * names to member pointers. The JSON library picks the overload by its `json::Type` tag, so a
 * nested struct is handled through its own description, and `SettingsView` at the end gathers them
 * all. A new field has to be added twice, to the struct and to its description, or it never
 * reaches the JSON. The defaulted comparisons go member by member, so two snapshots are equal only
 * when every nested record is.
 */
#pragma once
// view/settings_records.h: `SettingsView`, the snapshot's `settings`
// object (37 keys), and its nested records, described once for both forms.
// Plain copies; any thread.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "json/json.h"
#include "records/launch_choices.h"

namespace kelvoranth::view {

// Two sources meet here: the shared record of the running work gives `busy`, `status` and the two
// sizes, while `ready` and `dir` come from the folder on disk. Without that record the first four
// keep the defaults below.
struct NvidiaView {
    bool busy = false;
    // None when the running record's text is empty, so the page never gets an empty message;
    // otherwise the text already translated.
    std::optional<std::string> status;
    bool ready = false;
    // Whole mebibytes, rounded down from bytes: 5,242,879 bytes give 4, and one byte more gives 5.
    // A small amount therefore reads as 0 even after some bytes have come in.
    std::uint64_t got_mb = 0;
    std::uint64_t total_mb = 0;
    std::string dir;
    friend bool operator==(const NvidiaView&, const NvidiaView&) = default;
};
// The argument carries only a type and no data; it exists to select this overload. Being
// constexpr, the function is implicitly inline, so the header can be included by several source
// files. Its return type is deduced, so the body has to be seen before anything uses the
// description.
constexpr auto describe_json(json::Type<NvidiaView>) {
    using N = NvidiaView;
    return json::record<N>("NvidiaView", json::required("busy", &N::busy), json::optional("status", &N::status),
                           json::required("ready", &N::ready), json::required("got_mb", &N::got_mb),
                           json::required("total_mb", &N::total_mb), json::required("dir", &N::dir));
}

// Holds the stored choice (`kind` to `streamline_dir`) together with what was found out about it
// (the rest). The builder in settings_view.cpp fills only part of the second group.
struct MacRunnerView {
    // One of "none", "crossover" or "wine", the words the builder writes for the three kinds of
    // the stored choice.
    std::string kind = "none";
    std::string bottle;
    std::string wine;
    std::string prefix;
    bool metalfx = false;
    std::string streamline_dir;
    // What keeps the stored choice from working, as the runner check reports it; none when the
    // check has nothing to report.
    std::optional<std::string> problem;
    bool crossover = false;
    std::vector<std::string> bottles;
    // The settings snapshot leaves this none because it looks for no Wine program, so none here
    // does not mean that none is installed.
    std::optional<std::string> found_wine;
    // Stays false in the settings snapshot, which does not check these files; read it as "not
    // checked" there, not as a failed check.
    bool streamline_ok = false;
    friend bool operator==(const MacRunnerView&, const MacRunnerView&) = default;
};
constexpr auto describe_json(json::Type<MacRunnerView>) {
    using M = MacRunnerView;
    return json::record<M>("MacRunnerView", json::required("kind", &M::kind), json::required("bottle", &M::bottle),
                           json::required("wine", &M::wine), json::required("prefix", &M::prefix),
                           json::required("metalfx", &M::metalfx), json::required("streamline_dir", &M::streamline_dir),
                           json::optional("problem", &M::problem), json::required("crossover", &M::crossover),
                           json::required("bottles", &M::bottles), json::optional("found_wine", &M::found_wine),
                           json::required("streamline_ok", &M::streamline_ok));
}

// A developer tool's install: "running", "done", or "failed" with its error.
struct InstallView {
    std::string state;
    std::optional<std::string> error;  // only with "failed"
    friend bool operator==(const InstallView&, const InstallView&) = default;
};
// The error is the one optional key in this header marked to be left out when it has no value, so
// a "running" or "done" install carries no `error` key at all.
constexpr auto describe_json(json::Type<InstallView>) {
    return json::record<InstallView>("InstallView", json::required("state", &InstallView::state),
                                     json::optional("error", &InstallView::error).omitted_when_none());
}

// These rows come ready-made from a hook of the view, and only while the Developer pane is on.
struct DevToolView {
    std::string id;
    std::string name;
    std::string tier;  // "recommended" or "optional"
    bool found = false;
    bool installable = false;
    std::string page;
    std::optional<InstallView> install;
    friend bool operator==(const DevToolView&, const DevToolView&) = default;
};
constexpr auto describe_json(json::Type<DevToolView>) {
    using D = DevToolView;
    return json::record<D>("DevToolView", json::required("id", &D::id), json::required("name", &D::name),
                           json::required("tier", &D::tier), json::required("found", &D::found),
                           json::required("installable", &D::installable), json::required("page", &D::page),
                           json::optional("install", &D::install));
}

// The builder fills this by position, not by name. `file`, `repo`, `scenario` and `result` are all
// strings, so swapping two of them here would still compile and put the wrong text under each key.
struct HarnessLastView {
    std::string file;
    std::string repo;
    std::string scenario;
    std::string result;  // "pass", "fail" or "error"
    std::uint64_t finished_at = 0;
    // Compared with plain `==` like the other members, so a NaN here would make the record unequal
    // even to its own copy.
    double duration_s = 0.0;
    std::vector<std::string> reasons;
    friend bool operator==(const HarnessLastView&, const HarnessLastView&) = default;
};
constexpr auto describe_json(json::Type<HarnessLastView>) {
    using H = HarnessLastView;
    return json::record<H>("HarnessLastView", json::required("file", &H::file), json::required("repo", &H::repo),
                           json::required("scenario", &H::scenario), json::required("result", &H::result),
                           json::required("finished_at", &H::finished_at), json::required("duration_s", &H::duration_s),
                           json::required("reasons", &H::reasons));
}

struct AgentView {
    std::string id;
    std::string name;
    friend bool operator==(const AgentView&, const AgentView&) = default;
};
constexpr auto describe_json(json::Type<AgentView>) {
    return json::record<AgentView>("AgentView", json::required("id", &AgentView::id),
                                   json::required("name", &AgentView::name));
}

// Nested in `AgentRunnerView` as an optional, which needs the complete type, so this struct has to
// stay above that one.
struct AgentRunView {
    std::string repo;
    std::string agent;
    bool running = false;
    std::uint64_t events = 0;
    std::vector<std::string> pending;
    friend bool operator==(const AgentRunView&, const AgentRunView&) = default;
};
constexpr auto describe_json(json::Type<AgentRunView>) {
    using A = AgentRunView;
    return json::record<A>("AgentRunView", json::required("repo", &A::repo), json::required("agent", &A::agent),
                           json::required("running", &A::running), json::required("events", &A::events),
                           json::required("pending", &A::pending));
}

// Filled whole by the view's agent hook when there is one. Without the hook only `on` and
// `auto_approve` are set, so an empty `agents` list can also mean that nobody looked.
struct AgentRunnerView {
    bool on = false;
    std::optional<std::string> agent;
    std::vector<AgentView> agents;
    std::optional<AgentRunView> run;
    // Without the hook this is the effective value, not the saved switch: agent access has to be
    // on as well.
    bool auto_approve = false;
    friend bool operator==(const AgentRunnerView&, const AgentRunnerView&) = default;
};
constexpr auto describe_json(json::Type<AgentRunnerView>) {
    using A = AgentRunnerView;
    return json::record<A>("AgentRunnerView", json::required("on", &A::on), json::optional("agent", &A::agent),
                           json::required("agents", &A::agents), json::optional("run", &A::run),
                           json::required("auto_approve", &A::auto_approve));
}

// With `on` false the builder still fills the saved switches and `logs_dir`, but leaves `tools`
// empty and the optional members none. A reader should test `on` before taking an empty list to
// mean that nothing was found.
struct DeveloperView {
    bool on = false;
    bool keep_log_history = false;
    bool verbose_builds = false;
    bool diagnostics_builds = false;
    std::string logs_dir;
    // Not set by the settings builder; the kit hook called from `build_view` supplies it, so it is
    // none until that has run.
    std::optional<std::string> kit_dir;
    std::vector<DevToolView> tools;
    bool harness_on = false;
    // None in three cases: the pane is off, the harness is off, or no stored verdict could be
    // loaded.
    std::optional<HarnessLastView> harness_last;
    std::optional<AgentRunnerView> agent_runner;
    friend bool operator==(const DeveloperView&, const DeveloperView&) = default;
};
constexpr auto describe_json(json::Type<DeveloperView>) {
    using D = DeveloperView;
    return json::record<D>(
        "DeveloperView", json::required("on", &D::on), json::required("keep_log_history", &D::keep_log_history),
        json::required("verbose_builds", &D::verbose_builds),
        json::required("diagnostics_builds", &D::diagnostics_builds), json::required("logs_dir", &D::logs_dir),
        json::optional("kit_dir", &D::kit_dir), json::required("tools", &D::tools),
        json::required("harness_on", &D::harness_on), json::optional("harness_last", &D::harness_last),
        json::optional("agent_runner", &D::agent_runner));
}

// Built by position with two neighbouring 16-bit keys, the default first and the one in use
// second. Swapping the members would compile and show each key as the other.
struct ControlView {
    std::string id;
    std::string label;
    std::uint16_t default_key = 0;
    // The key in use: the player's binding if there is one, otherwise the same value as
    // `default_key`. The two being equal does not prove that nothing was bound, since a binding
    // may name the default key.
    std::uint16_t key = 0;
    friend bool operator==(const ControlView&, const ControlView&) = default;
};
constexpr auto describe_json(json::Type<ControlView>) {
    using C = ControlView;
    return json::record<C>("ControlView", json::required("id", &C::id), json::required("label", &C::label),
                           json::required("default_key", &C::default_key), json::required("key", &C::key));
}

// Assembled in two steps: the switch and the controls come from the saved settings, `available`
// from the launcher's controller state.
struct ControllerKeysView {
    bool on = false;
    bool available = false;  // the keys can reach a game on this system
    std::vector<ControlView> controls;
    friend bool operator==(const ControllerKeysView&, const ControllerKeysView&) = default;
};
constexpr auto describe_json(json::Type<ControllerKeysView>) {
    return json::record<ControllerKeysView>("ControllerKeysView", json::required("on", &ControllerKeysView::on),
                                            json::required("available", &ControllerKeysView::available),
                                            json::required("controls", &ControllerKeysView::controls));
}

// Also built by position, so the order of members has to match the order used in `local_mods`.
struct LocalModView {
    std::string file;
    std::string entry;
    bool on = false;
    std::uint64_t bytes = 0;
    friend bool operator==(const LocalModView&, const LocalModView&) = default;
};
constexpr auto describe_json(json::Type<LocalModView>) {
    using M = LocalModView;
    return json::record<M>("LocalModView", json::required("file", &M::file), json::required("entry", &M::entry),
                           json::required("on", &M::on), json::required("bytes", &M::bytes));
}

struct LocalModsView {
    std::string folder;
    std::vector<LocalModView> items;
    // Tells whether a `bindings.ini` lies beside the mods folder, in its parent, not inside it.
    bool bindings = false;
    friend bool operator==(const LocalModsView&, const LocalModsView&) = default;
};
constexpr auto describe_json(json::Type<LocalModsView>) {
    return json::record<LocalModsView>("LocalModsView", json::required("folder", &LocalModsView::folder),
                                       json::required("items", &LocalModsView::items),
                                       json::required("bindings", &LocalModsView::bindings));
}

// Two bools filled by position, `on` first. `on` repeats the saved switch even while `available`
// is false, so the user's choice still shows where it has no effect.
struct PsPadsView {
    bool on = false;
    bool available = false;
    friend bool operator==(const PsPadsView&, const PsPadsView&) = default;
};
constexpr auto describe_json(json::Type<PsPadsView>) {
    return json::record<PsPadsView>("PsPadsView", json::required("on", &PsPadsView::on),
                                    json::required("available", &PsPadsView::available));
}

// Copies of saved settings stand beside values worked out for each snapshot, such as folders in
// use and file checks. The nested records are members by value, so their structs have to be
// complete above this point.
struct SettingsView {
    std::string proxy_url;
    std::string game_dir;
    std::string workspace;
    // True when the user saved a folder of their own. The path shown beside it is the folder in
    // use either way, so only this flag tells a chosen folder from the default.
    bool install_dir_custom = false;
    std::string cache_dir;
    bool cache_dir_custom = false;
    std::string saves_dir;
    // Follows the saved folder setting alone: true whenever that text is not empty, whatever path
    // `saves_dir` ends up showing.
    bool saves_shared = false;
    bool warm_before_play = false;
    bool play_on_open = false;
    bool warm_pipelines = false;
    std::string launch_args;
    std::string extra_env;
    records::GraphicsSettings graphics;
    NvidiaView nvidia;
    std::optional<std::string> fsr_dll;
    // Starts true so that no chosen file counts as no problem; it can turn false only when
    // `fsr_dll` has a value and that path is not a plain file.
    bool fsr_ok = true;
    MacRunnerView mac_runner;
    // The builder caps the three numeric list choices: this one and `list_tier` at 2, `list_sort`
    // at 5. The page can therefore rely on those ranges even if the saved number is larger.
    std::uint64_t gpu_filter = 0;
    bool show_nuked = false;
    std::uint64_t list_sort = 0;
    bool include_exact_60_fps = false;
    std::uint64_t list_tier = 0;
    std::optional<double> spec_ram_gb;
    std::optional<double> spec_vram_gb;
    std::string backgrounds_dir;
    bool skip_update_warning = false;
    bool save_protection = false;
    bool agent_access = false;
    DeveloperView developer;
    bool never_ask_share = false;
    ControllerKeysView controller_keys;
    // None when there is no runtime home folder, which differs from a present record with an empty
    // `items` list: there the folder is known but lists no mods.
    std::optional<LocalModsView> mods;
    PsPadsView ps_pads;
    std::vector<std::string> acknowledged;
    std::vector<std::string> trusted;
    std::optional<std::string> language;
    friend bool operator==(const SettingsView&, const SettingsView&) = default;
};
// The two using declarations stay inside the function so that such common names do not leak into
// each file that includes this header.
constexpr auto describe_json(json::Type<SettingsView>) {
    using S = SettingsView;
    using json::optional;
    using json::required;
    // Each key name has to match the page's spelling exactly. The compiler checks that the member
    // exists but cannot tell whether the string beside it belongs to that member.
    return json::record<S>(
        "SettingsView", required("proxy_url", &S::proxy_url), required("game_dir", &S::game_dir),
        required("workspace", &S::workspace), required("install_dir_custom", &S::install_dir_custom),
        required("cache_dir", &S::cache_dir), required("cache_dir_custom", &S::cache_dir_custom),
        required("saves_dir", &S::saves_dir), required("saves_shared", &S::saves_shared),
        required("warm_before_play", &S::warm_before_play), required("play_on_open", &S::play_on_open),
        required("warm_pipelines", &S::warm_pipelines), required("launch_args", &S::launch_args),
        required("extra_env", &S::extra_env), required("graphics", &S::graphics), required("nvidia", &S::nvidia),
        optional("fsr_dll", &S::fsr_dll), required("fsr_ok", &S::fsr_ok), required("mac_runner", &S::mac_runner),
        required("gpu_filter", &S::gpu_filter), required("show_nuked", &S::show_nuked),
        required("list_sort", &S::list_sort), required("include_exact_60_fps", &S::include_exact_60_fps),
        required("list_tier", &S::list_tier), optional("spec_ram_gb", &S::spec_ram_gb),
        optional("spec_vram_gb", &S::spec_vram_gb), required("backgrounds_dir", &S::backgrounds_dir),
        required("skip_update_warning", &S::skip_update_warning), required("save_protection", &S::save_protection),
        required("agent_access", &S::agent_access), required("developer", &S::developer),
        required("never_ask_share", &S::never_ask_share), required("controller_keys", &S::controller_keys),
        optional("mods", &S::mods), required("ps_pads", &S::ps_pads), required("acknowledged", &S::acknowledged),
        required("trusted", &S::trusted), optional("language", &S::language));
}

}  // namespace kelvoranth::view
