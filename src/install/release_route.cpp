// The install job's release route: the newest release of the project's
// repository with a download for this PC, installed into from-release/app.
#include "download/release_asset.h"
#include "install/download_install.h"
#include "net/services/net_services.h"

namespace kelvoranth::install {

std::expected<std::optional<ReleaseDownload>, std::string> find_release_for_pc(const InstallRun& run) {
    const records::PcSummary& pc = run.context.settings.pc_summary;
    const ReleasePc facts{.windows = pc.probed_on_windows, .windows_build = pc.os_build};
    return find_release_download(run.context.job, run.project.repo, facts, *run.net);
}

jobs::Outcome install_release(const InstallRun& run, const ReleaseDownload& chosen) {
    net::http::Agent agent = download::release_asset_agent();
    // Only tests trust an authority of their own, for the code host's web
    // host and its assets alike.
    agent.trusted_authorities = run.net->web_agent.trusted_authorities;
    const InstallTarget target{.job = *run.context.job,
                               .changed = run.context.changed,
                               .project = run.project,
                               .is_update = run.context.update,
                               .build_folder = run.build};
    return install_from_release(target, chosen, *run.net, agent);
}

}  // namespace kelvoranth::install
