#include "launcher/actions/lookups.h"

#include <algorithm>

#include "launcher/state/job_start.h"

namespace kelvoranth::actions {

std::vector<records::Project> all_projects(const state::LauncherState& state) {
    std::vector<records::Project> projects = state.settings.custom;
    std::size_t listed_from = projects.size();
    if (state.project_list) {
        if (auto list = state.project_list->lock(); list)
            projects.insert(projects.end(), (*list)->items.begin(), (*list)->items.end());
    }
    const auto listed_end = projects.size();
    for (const auto& kept : state.settings.kept) {
        const auto first = projects.begin() + static_cast<std::ptrdiff_t>(listed_from);
        const auto last = projects.begin() + static_cast<std::ptrdiff_t>(listed_end);
        if (std::none_of(first, last, [&](const records::Project& p) { return p.repo == kept.repo; }))
            projects.push_back(kept);
    }
    return projects;
}

std::expected<records::Project, std::string> find_project(const state::LauncherState& state, std::string_view repo) {
    for (auto& project : all_projects(state))
        if (project.repo == repo) return std::move(project);
    return std::unexpected(std::string(not_listed_sentence));
}

std::expected<void, std::string> refuse_while_busy(const state::LauncherState& state, std::string_view sentence) {
    auto status = state::job_status(state);
    if (!status) return std::unexpected(status.error().message);
    if (status->busy) return std::unexpected(std::string(sentence));
    return {};
}

}  // namespace kelvoranth::actions
