#include <string_view>
#include <system_error>
#include <vector>

#include "i18n/i18n.h"
#include "launcher/kept_build/build_step.h"
#include "launcher/links/links.h"
#include "launcher/project_jobs/uninstall_job.h"
#include "launcher/settings/settings.h"
#include "launcher/start_up/pc_probe.h"
#include "launcher/start_up/portal_refresh.h"
#include "launcher/start_up/start_up_tasks.h"
#include "launcher/state/launcher_state.h"
#include "launcher/workspace/folder_removal.h"
#include "launcher/workspace/text.h"
#include "platform/clock.h"
#include "platform/env.h"
#include "records/utf8.h"

namespace kelvoranth::state {
namespace {

template <class T>
std::shared_ptr<Guarded<T>> empty_record() {
    return std::make_shared<Guarded<T>>();
}

// An earlier launcher's workspace is adopted only when the default one holds
// no projects and the install folder was never chosen.
std::optional<std::filesystem::path> earlier_workspace() {
    if (workspace::has_repos(workspace::default_data_dir())) return std::nullopt;
    std::optional<std::string> local = platform::env_var("LOCALAPPDATA");
    const std::filesystem::path base =
        local && !local->empty() ? std::filesystem::path(*local) : settings::user_data_home();
    for (const std::filesystem::path& candidate : legacy_workspace_candidates(base))
        if (workspace::has_repos(candidate)) return candidate;
    return std::nullopt;
}

}  // namespace

std::vector<std::filesystem::path> legacy_workspace_candidates(const std::filesystem::path& base) {
    return {base / "Torvelin", base / "Zorn Launcher"};
}

LauncherState LauncherState::load(jobs::ChangeSignal changed, settings::Saved saved, StartServices services) {
    // As read, before the steps below: what they change is this side's to save.
    std::string settings_own = settings::write_settings_text(saved).value_or(std::string());
    if (services.controller.install_bindings)
        services.controller.install_bindings(saved.controller_keys_on, saved.controller_key_bindings);
    services.jobs.ps_pads->store(saved.ps_pads_on);
    if (saved.render_scale.value() <= 0.0F) saved.render_scale = 0.5F;

    LauncherState state;
    state.settings = std::move(saved);
    state.settings_own = std::move(settings_own);
    state.streamline = empty_record<StreamlineStatus>();
    state.project_list = empty_record<ProjectList>();
    state.main_job = jobs::make_job();
    state.game_search = empty_record<std::optional<GameSearch>>();
    state.update_checks = empty_record<std::map<std::string, jobs::UpdateCheck, std::less<>>>();
    state.installed_cache = empty_record<std::map<std::string, jobs::InstalledAnswer, std::less<>>>();
    state.pc = empty_record<std::optional<records::PcProfile>>();
    state.row_cache = empty_record<std::map<std::string, CachedRow, std::less<>>>();
    state.started_at = platform::clock().steady_now();
    state.changed = std::move(changed);

    (void)i18n::resolve_language(state.settings.language, state.system_languages);

    settings::Saved& s = state.settings;
    if (!s.defaults_set) {
        s.fix_8gb = true;
        s.bright_shadows = true;
        s.series_s = true;
        s.render_scale = 0.5F;
        s.defaults_set = true;
    }
    if (workspace::trim_unicode(s.install_dir).empty()) {
        // The path is kept as text; one that is not UTF-8 could not be saved.
        if (auto found = earlier_workspace(); found && records::is_valid_utf8(found->native()))
            s.install_dir = found->native();
    }

    state.workspace = std::move(services.workspace);
    state.workspace->set_data_dir_override(s.install_dir);
    state.workspace->set_cache_dir_override(s.cache_dir);
    state.trash_emptier_running = std::make_shared<std::atomic<bool>>(false);
    workspace::start_trash_emptier(*state.workspace, state.trash_emptier_running);
    state.workspace->set_saves_dir_override(s.saves_dir);
    kept_build::return_missing_programs(state.workspace->data_dir());
    if (services.clear_dead_work) services.clear_dead_work(*state.workspace);

    services.jobs.workspace = state.workspace;
    // The bodies a caller left empty get the launcher's own; tests give theirs.
    auto& uninstall = services.jobs.bodies[static_cast<std::size_t>(jobs::KindId::Uninstall)];
    if (!uninstall) uninstall = project_jobs::make_uninstall_body(state.trash_emptier_running);
    // The end rules scrub every log with these; a job must never meet an empty one.
    if (!services.jobs.machine.variable || !services.jobs.machine.host_name || !services.jobs.machine.read_proxy)
        services.jobs.machine = jobs::this_machine();
    state.job_services = std::make_shared<const jobs::JobServices>(std::move(services.jobs));

    // A probe that cannot start leaves the PC unprobed, which the view shows
    // as no system; nothing else waits for it.
    if (services.start_pc_probe)
        services.start_pc_probe(state.pc, state.changed);
    else
        (void)background::start_pc_probe(state.pc, state.changed);

    if (services.start_tool_discovery)
        services.start_tool_discovery(state.job_services->tools, state.main_job, state.changed);

    // Only with the program's network services: a state made without them
    // (tests, the command line, which never reads the answer) asks nothing.
    if (state.job_services->net && services.start_self_update)
        state.self_update = services.start_self_update(state.job_services->net, state.changed);
    state.controller = std::move(services.controller);
    state.portal_feed = std::move(services.portal_feed);
    background::start_portal_refresh(state.project_list, state.changed, state.portal_feed, *state.portal_fetches);
    return state;
}

std::vector<std::string> redaction_extra_values(const LauncherState& state) {
    const settings::Saved& s = state.settings;
    std::vector<std::string> values{s.game_dir, s.install_dir, s.cache_dir, s.saves_dir};
    // A password written into a project's link in settings.json stays there,
    // as the player wrote it, but never in a text that leaves.
    const auto add_link = [&values](std::string_view link) {
        for (std::string& hidden : links::link_credentials(link)) values.push_back(std::move(hidden));
    };
    for (const std::vector<records::Project>* projects : {&s.custom, &s.kept})
        for (const records::Project& project : *projects) {
            add_link(project.repo);
            if (project.listing.mirror) add_link(*project.listing.mirror);
            if (project.download) add_link(*project.download);
        }
    if (s.selected) add_link(*s.selected);
    return values;
}

}  // namespace kelvoranth::state
