/*
 * Two shared checks on launcher state that hand back either a result or a sentence for the player.
 */
#include "launcher/actions/lookups.h"

#include "launcher/state/job_start.h"

namespace kelvoranth::actions {

std::expected<records::Project, std::string> find_project(const state::LauncherState& state, std::string_view repo) {
    for (auto& project : all_projects(state))
        if (project.repo == repo) return std::move(project);
    return std::unexpected(std::string(not_listed_sentence));
}

std::expected<void, std::string> refuse_while_busy(const state::LauncherState& state, std::string_view sentence) {
    auto status = state::job_status(state);
    // An unreadable job status refuses as well, with its own message, so an unknown state never
    // passes as idle.
    if (!status) return std::unexpected(status.error().message);
    if (status->busy) return std::unexpected(std::string(sentence));
    return {};
}

}  // namespace kelvoranth::actions
