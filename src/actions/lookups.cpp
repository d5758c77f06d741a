/*
 * Finds projects and service hosts in the launcher state and turns a running job into a refusal.
 */
#include "actions/lookups.h"

#include "launcher/state/job_slots.h"
#include "net/services/net_services.h"

namespace kelvoranth::actions {

std::expected<records::Project, std::string> find_project(const state::LauncherState& state, std::string_view repo) {
    for (auto& project : all_projects(state))
        if (project.repo == repo) return std::move(project);
    return std::unexpected(std::string(not_listed_sentence));
}

const net::ServiceHosts& service_hosts(const state::LauncherState& state) {
    // Either pointer may be null; the reference otherwise points into job_services->net and lasts
    // no longer than it.
    return state.job_services && state.job_services->net ? state.job_services->net->hosts : net::public_service_hosts();
}

std::expected<void, std::string> refuse_while_busy(const state::LauncherState& state, std::string_view sentence) {
    auto status = state::job_status(state);
    // A status that cannot be read refuses as well, so work never starts on it.
    if (!status) return std::unexpected(status.error().message);
    if (status->busy) return std::unexpected(std::string(sentence));
    return {};
}

}  // namespace kelvoranth::actions
