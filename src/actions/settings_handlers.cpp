// Selection, list and settings actions, and the two language actions.
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "actions/handlers.h"
#include "actions/lookups.h"
#include "i18n/i18n.h"
#include "launcher/links/installed_program.h"
#include "launcher/workspace/text.h"
#include "net/http/http.h"

namespace kelvoranth::actions::handlers {

namespace {

// Accepts a finite size above 0 and up to 1024; anything else counts as not given. So 16 and 1024
// are kept, while 0, -4, 1025 and NaN give none.
std::optional<double> spec_size(std::optional<double> given) {
    if (given && std::isfinite(*given) && *given > 0 && *given <= 1024) return given;
    return std::nullopt;
}

// The complete list of ids Acknowledge accepts; a new warning must be added here or its
// acknowledgement is refused.
constexpr std::string_view acknowledgement_keys[] = {"import-repo", "agent-access", "agent-patch", "dev-mode",
                                                     "agent-auto-approve"};

}  // namespace

Answer handle(Context& c, Select& a) {
    // Stored without a lookup, so the selection may name a repository that is not in the project
    // list.
    c.state.settings.selected = std::move(a.repo);
    return answer();
}

Answer handle(Context& c, SetIncludeExact60Fps& a) {
    c.state.settings.include_exact_60_fps = a.include;
    return answer();
}

Answer handle(Context& c, SetGpuFilter& a) {
    // A value that is too large is lowered to the greatest allowed one and not refused: 7 becomes
    // 2. The type is unsigned, so no lower limit is needed.
    c.state.settings.gpu_filter = std::min<std::uint64_t>(a.value, 2);
    return answer();
}

Answer handle(Context& c, SetListOptions& a) {
    auto& s = c.state.settings;
    s.show_nuked = a.show_nuked;
    s.list_sort = std::min<std::uint64_t>(a.sort, 5);
    s.list_tier = std::min<std::uint64_t>(a.tier, 2);
    return answer();
}

Answer handle(Context& c, SetSpec& a) {
    // Both sizes are replaced each time, so leaving one out, or sending one out of range, clears
    // what was stored.
    c.state.settings.spec_ram_gb = spec_size(a.ram_gb);
    c.state.settings.spec_vram_gb = spec_size(a.vram_gb);
    return answer();
}

Answer handle(Context& c, Later& a) {
    auto& later = c.state.settings.later;
    // The old pair goes first, so a repository appears once and moves to the end with its new
    // remote. The repository text is moved from only after this search has used it.
    std::erase_if(later, [&](const auto& pair) { return pair.first == a.repo; });
    later.emplace_back(std::move(a.repo), std::move(a.remote));
    return answer();
}

Answer handle(Context& c, CancelAutoplay&) {
    c.state.autoplay = state::Autoplay{state::Autoplay::Mode::None, {}};
    return answer();
}

Answer handle(Context& c, SetFavorite& a) {
    // The lookup serves only as a check. An unknown repository is refused even when it is being
    // taken off the list.
    if (auto found = find_project(c.state, a.repo); !found) return refuse(std::move(found.error()));
    links::set_repo_key_listed(c.state.settings.favorites, a.repo, a.on);
    return answer();
}

Answer handle(Context& c, SetWatched& a) {
    if (auto found = find_project(c.state, a.repo); !found) return refuse(std::move(found.error()));
    links::set_repo_key_listed(c.state.settings.watched, a.repo, a.on);
    return answer();
}

Answer handle(Context& c, SetUpdateWarning& a) {
    // The setting holds the opposite of what the page sends: showing the warning stores false.
    c.state.settings.skip_update_warning = !a.show;
    return answer();
}

Answer handle(Context& c, SetSaveProtection& a) {
    c.state.settings.save_protection = a.enabled;
    return answer();
}

Answer handle(Context& c, SetHarness& a) {
    c.state.settings.harness_on = a.on;
    return answer();
}

Answer handle(Context& c, SetNeverAskShare& a) {
    c.state.settings.never_ask_share = a.value;
    return answer();
}

Answer handle(Context& c, Acknowledge& a) {
    // Checked before anything is stored, so an id outside the list never reaches the settings. The
    // match is exact, including case.
    if (std::ranges::find(acknowledgement_keys, std::string_view(a.id)) == std::end(acknowledgement_keys))
        return refuse("Unknown warning: " + a.id);
    auto& acknowledged = c.state.settings.acknowledged;
    // Acknowledging the same warning twice leaves one entry.
    if (std::ranges::find(acknowledged, a.id) == acknowledged.end()) acknowledged.push_back(std::move(a.id));
    return answer();
}

Answer handle(Context& c, AcceptNotice&) {
    c.state.settings.notice_accepted = 2;
    return answer();
}

Answer handle(Context& c, SetDefaultGraphics& a) {
    // All seven values are replaced as one set; unlike SetSettings, there is no way to leave one
    // unchanged.
    auto& s = c.state.settings;
    const auto& g = a.graphics;
    s.series_s = g.series_s;
    s.render_scale = g.render_scale;
    s.fix_8gb = g.fix_8gb;
    s.bright_shadows = g.bright_shadows;
    s.fullscreen = g.fullscreen;
    s.output = g.output;
    s.memory = g.memory;
    return answer();
}

Answer handle(Context& c, SetGameDir& a) {
    c.state.settings.game_dir = std::move(a.path);
    // An empty check is stale, so the next look at the game files checks the new folder.
    c.state.files_check.clear();
    return answer();
}

Answer handle(Context& c, SetSettings& a) {
    auto& s = c.state.settings;
    auto& patch = a.patch;
    // The proxy is the only value that can be refused, so it is checked before the first
    // assignment. A refusal therefore leaves every setting as it was, including the others in the
    // same patch.
    std::optional<std::string> proxy;
    if (patch.proxy_url) {
        proxy = std::string(workspace::trim_unicode(*patch.proxy_url));
        // Text that is empty after trimming skips the check and clears the stored proxy.
        if (!proxy->empty() && !net::http::valid_proxy_url(*proxy))
            return refuse(
                "Enter an HTTP proxy URL with a host and port, such as http://127.0.0.1:7890, without credentials.");
    }
    if (proxy) s.proxy_url = std::move(*proxy);
    // A field missing from the patch keeps its stored value.
    if (patch.warm_before_play) s.warm_before_play = *patch.warm_before_play;
    if (patch.play_on_open) s.play_on_open = *patch.play_on_open;
    if (patch.warm_pipelines) s.warm_pipelines = *patch.warm_pipelines;
    if (patch.launch_args) s.launch_args = std::move(*patch.launch_args);
    if (patch.extra_env) s.extra_env = std::move(*patch.extra_env);
    return answer();
}

Answer handle(Context& c, SetFsrDll& a) {
    auto& s = c.state.settings;
    // No path and a blank path both end up as empty text here, and both clear the choice.
    const std::string path = a.path ? std::string(workspace::trim_unicode(*a.path)) : std::string();
    if (path.empty()) {
        s.fsr_dll.reset();
        return answer();
    }
    std::error_code ec;
    // With ec a missing or unreadable path counts as not being a file, and no exception is thrown.
    if (!std::filesystem::is_regular_file(path, ec)) return refuse("The upscaler DLL " + path + " is not a file.");
    // The extension is lowered before the comparison, so "UPSCALER.DLL" is accepted too.
    if (workspace::ascii_lower(std::filesystem::path(path).extension().string()) != ".dll")
        return refuse("The upscaler must be a .dll file.");
    s.fsr_dll = path;
    return answer();
}

Answer handle(Context& c, SetLanguage& a) {
    // The system's languages go along because an empty choice means following them.
    auto set = i18n::set_language(c.state.settings.language, a.language, c.state.system_languages);
    if (!set) return refuse(std::move(set.error()));
    return answer();
}

Answer handle(Context& c, SetSystemLanguages& a) {
    i18n::set_system_languages(c.state.system_languages, a.languages, c.state.settings.language);
    return answer();
}

}  // namespace kelvoranth::actions::handlers
