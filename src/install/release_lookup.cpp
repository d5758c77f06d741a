// The release of a project's repository that has a download for this PC,
// and the code host's take-down answer noted on the job as it passes.
#include <fmt/format.h>

#include "download/asset_choice.h"
#include "install/install_helpers.h"
#include "install/release_install.h"
#include "net/releases/repo_slug.h"
#include "net/services/net_services.h"

namespace kelvoranth::install {

bool has_code_host_releases(std::string_view repo, const net::NetServices& net) {
    return release::repo_slug(repo, net.hosts.code_host).has_value();
}

std::expected<std::optional<ReleaseDownload>, std::string> find_release_download(
    const jobs::SharedJob& job, const std::string& repo, const ReleasePc& pc, net::NetServices& net) {
    const std::optional<std::string> slug = release::repo_slug(repo, net.hosts.code_host);
    if (!slug) return std::nullopt;

    releases::ReleaseOutcome listed = releases::list_releases(net, *slug);
    if (!listed) {
        if (listed.error() == releases::taken_down_sentence && job) {
            if (auto held = job->lock()) (*held)->taken_down_repo = (*held)->repo;
        }
        return std::unexpected(std::move(listed.error()));
    }
    if (!*listed) {
        job_lock_closure(job, fmt::format("{} has no GitHub release.", *slug));
        return std::nullopt;
    }
    releases::ProjectRelease& found = **listed;

    // The two other options (processor, platform) stay at their defaults.
    const download::AssetTarget target = download::asset_target_for(pc.windows ? pc.windows_build : std::nullopt);
    std::optional<std::size_t> best;
    download::AssetRating best_rating;
    for (std::size_t i = 0; i < found.assets.size(); ++i) {
        const auto rating = download::choose_release_asset(found.assets[i].name, target);
        if (!rating) continue;
        // Strictly better only: of two equal ranks the earlier asset stays.
        if (!best || download::rates_better(*rating, best_rating)) {
            best = i;
            best_rating = *rating;
        }
    }
    if (!best) {
        job_lock_closure(job, fmt::format("Its release {} has no download for this PC.", found.tag));
        return std::nullopt;
    }
    ReleaseDownload chosen{.release = found, .asset = found.assets[*best], .kind = best_rating.kind};
    return chosen;
}

}  // namespace kelvoranth::install
