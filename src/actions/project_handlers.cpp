// Project list and link actions: adding a project from a clone link or a
// download link, forgetting an added one, trusting a listed one, and the
// list refresh and update check.
#include <algorithm>

#include "actions/handlers.h"
#include "actions/job_start.h"
#include "actions/lookups.h"
#include "launcher/jobs/job_queries.h"
#include "launcher/links/installed_program.h"
#include "launcher/links/links.h"
#include "launcher/links/pasted_link.h"
#include "launcher/pad_bridge/pad_bridge_folders.h"
#include "launcher/state/job_slots.h"
#include "launcher/workspace/slug.h"
#include "launcher/workspace/text.h"
#include "launcher/workspace/workspace.h"
#include "saves/build_zip_import.h"
#include "view/background/background_tasks.h"

namespace kelvoranth::actions {

namespace {

constexpr std::size_t name_characters_kept = 80;

// The project's name: the last "/" part of the text after its last "#" (of
// the whole text without one), every trailing ".git" removed.
std::string name_from_repo(std::string_view repo) {
    if (const auto hash = repo.rfind('#'); hash != std::string_view::npos) repo.remove_prefix(hash + 1);
    if (const auto slash = repo.rfind('/'); slash != std::string_view::npos) repo.remove_prefix(slash + 1);
    while (repo.ends_with(".git")) repo.remove_suffix(4);
    return std::string(repo);
}

// Control characters dropped, at most 80 characters kept, white space trimmed.
std::string clean_name(std::string_view given) {
    std::string kept;
    std::size_t count = 0;
    for (std::size_t at = 0; at < given.size() && count < name_characters_kept;) {
        const std::size_t from = at;
        const char32_t c = workspace::next_char(given, at);
        if (c < 32 || (c >= 127 && c <= 159)) continue;
        kept.append(given.substr(from, at - from));
        ++count;
    }
    return std::string(workspace::trim_unicode(kept));
}

// Replaces any added project of the same repository text, puts the new one
// first and selects it.
void add_custom_project(state::LauncherState& state, const std::string& repo, std::optional<std::string> branch) {
    auto& custom = state.settings.custom;
    std::erase_if(custom, [&](const records::Project& p) { return p.repo == repo; });
    records::Project project;
    project.name = name_from_repo(repo);
    project.repo = repo;
    project.branch = std::move(branch);
    project.custom = true;
    project.verified = false;
    custom.insert(custom.begin(), std::move(project));
    state.settings.selected = repo;
}

}  // namespace

namespace handlers {

Answer handle(Context& c, RefreshProjects&) {
    background::start_portal_refresh(c.state, c.state.changed);
    return answer();
}

Answer handle(Context& c, CheckRepo& a) {
    auto project = find_project(c.state, a.repo);
    if (!project) return refuse(std::move(project.error()));
    if (auto started = background::start_update_check(c.state, c.state.changed, *project); !started)
        return refuse(std::move(started.error()));
    return answer();
}

Answer handle(Context& c, AddRepoLink& a) {
    // A pasted link is read here, where it enters, and nowhere after.
    links::PastedLink pasted = links::read_pasted_link(a.link, {.allow_file_links = c.services.allow_file_links});
    if (!pasted.clone) return refuse(std::move(pasted.clone.error()));
    add_custom_project(c.state, pasted.clone->repo, std::move(pasted.clone->branch));
    return answer(std::move(pasted.clone->repo));
}

Answer handle(Context& c, AddDownload& a) {
    const links::PastedLink pasted = links::read_pasted_link(a.link);
    if (!pasted.web) return refuse(pasted.web.error());
    const std::string link = pasted.web->href();
    {
        auto main = c.state.main_job->lock();
        if (!main) return refuse(std::move(main.error().message));
        if ((*main)->running) return refuse(std::string(busy_sentence));
    }
    add_custom_project(c.state, link, std::nullopt);
    records::Project& added = c.state.settings.custom.front();
    added.download = a.file.value_or(std::string());
    if (a.name) {
        if (std::string name = clean_name(*a.name); !name.empty()) added.name = std::move(name);
    }
    auto project = find_project(c.state, link);
    if (!project) return refuse(std::move(project.error()));
    jobs::JobKind kind;
    kind.id = jobs::KindId::Install;
    if (auto started = actions::start_job(c.state, c.state.changed, std::move(*project), kind); !started)
        return refuse(std::move(started.error().message));
    return answer(link);
}

// Answers at once; a failed import shows as the main job's import error.
Answer handle(Context& c, ImportBuildZip& a) {
    if (auto started = saves::start_build_zip_import(c.state, c.state.changed, std::filesystem::path(a.path)); !started)
        return refuse(std::move(started.error()));
    return answer();
}

Answer handle(Context& c, DismissImportError&) {
    auto main = c.state.main_job->lock();
    if (!main) return refuse(std::move(main.error().message));
    (*main)->import_error.reset();
    return answer();
}

// Works on the repository text alone: a project no longer listed still
// leaves its build entry, its bridge copies and its list marks.
Answer handle(Context& c, RemoveCustom& a) {
    if (const jobs::SharedJob build = jobs::find_active_build(c.state.active_builds, a.repo)) {
        auto held = build->lock();
        if (!held) return refuse(std::move(held.error().message));
        if ((*held)->running) return refuse(std::string(busy_sentence));
    }
    c.state.active_builds.erase(workspace::job_key(a.repo));
    const workspace::Workspace& ws = *c.state.workspace;
    pad_bridge::sync_pad_bridge_folders(ws.data_dir(), ws.project_dirs(a.repo));
    auto& s = c.state.settings;
    std::erase_if(s.custom, [&](const records::Project& p) { return p.repo == a.repo; });
    links::set_repo_key_listed(s.favorites, a.repo, false);
    links::set_repo_key_listed(s.watched, a.repo, false);
    if (s.selected == a.repo) s.selected.reset();
    return answer();
}

Answer handle(Context& c, TrustProject& a) {
    auto project = find_project(c.state, a.repo);
    if (!project) return refuse(std::move(project.error()));
    auto& trusted = c.state.settings.trusted;
    if (std::ranges::find(trusted, project->repo) == trusted.end()) trusted.push_back(project->repo);
    return answer();
}

}  // namespace handlers
}  // namespace kelvoranth::actions
