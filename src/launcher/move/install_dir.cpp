#include "launcher/move/install_dir.h"

#include <utility>
#include <vector>

#include "launcher/move/projects_move.h"
#include "launcher/state/job_slots.h"
#include "launcher/workspace/workspace.h"
#include "platform/threads.h"

namespace kelvoranth::move {

namespace fs = std::filesystem;

namespace {

std::vector<fs::path> components(const fs::path& folder) {
    std::vector<fs::path> parts;
    for (const auto& part : folder.lexically_normal())
        if (!part.empty()) parts.push_back(part);  // a trailing separator's empty part
    return parts;
}

}  // namespace

bool same_folder(const fs::path& a, const fs::path& b) { return components(a) == components(b); }

std::optional<std::string> move_target_refusal(const fs::path& from, const fs::path& to) {
    for (const auto name : moved_folders)
        if (workspace::is_contained(to, from / name))
            return "Choose an install folder outside the current install folder's project and save folders.";
    return std::nullopt;
}

std::expected<void, std::string> request_install_dir(state::LauncherState& state, const fs::path& folder) {
    const fs::path current = state.workspace->data_dir();
    if (same_folder(folder, current)) return {};
    if (workspace::has_repos(current)) {
        if (auto refusal = move_target_refusal(current, folder)) return std::unexpected(std::move(*refusal));
        state.pending_move = std::pair{current, folder};
        return {};
    }
    apply_install_dir(state, folder);
    return {};
}

void apply_install_dir(state::LauncherState& state, const fs::path& folder) {
    auto& saved = state.settings;
    saved.install_dir = same_folder(folder, workspace::default_data_dir()) ? std::string() : folder.string();
    state.workspace->set_data_dir_override(saved.install_dir);
    // A broken map is left as it is: its next user reports it.
    if (state.update_checks)
        if (auto checks = state.update_checks->lock(); checks) (*checks)->clear();
    state.projects_checked_at.reset();
}

std::expected<void, std::string> start_projects_move(state::LauncherState& state, const jobs::ChangeSignal& changed,
                                                     const fs::path& from, const fs::path& to) {
    if (auto refusal = move_target_refusal(from, to)) return std::unexpected(std::move(*refusal));
    auto claimed = state::claim_main_job(state, "Moving installed projects");
    if (!claimed) return std::unexpected(std::move(claimed.error()));
    if (!*claimed) return {};
    changed.raise();
    auto started = platform::start_detached([from, to, job = state.main_job, changed, checks = state.update_checks] {
        run_projects_move(from, to, job, changed, checks);
    });
    if (!started) {
        if (auto held = state.main_job->lock(); held) {
            (*held)->running = false;
            (*held)->failed = true;
            (*held)->stage = "Failed";
            (*held)->log.push_back("ERROR: could not start the move: " + started.error());
        }
        changed.raise();
        return std::unexpected("internal error: " + started.error());
    }
    return {};
}

std::expected<void, std::string> move_pending_projects(state::LauncherState& state) {
    auto pending = std::exchange(state.pending_move, std::nullopt);
    if (!pending) return {};
    auto [from, to] = std::move(*pending);
    apply_install_dir(state, to);
    return start_projects_move(state, state.changed, from, to);
}

}  // namespace kelvoranth::move
