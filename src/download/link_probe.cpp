#include "download/link_probe.h"

#include <optional>

#include "download/link_admission.h"
#include "launcher/links/links.h"
#include "launcher/view/answers.h"
#include "net/url.h"

namespace kelvoranth::download {
namespace {

// A local repository's link, admitted only under the test hook and by the
// same rule `add_repo_link` uses, so a probe never admits what adding refuses.
bool is_local_repository_link(std::string_view link, const LinkProbeOptions& options) {
    if (!options.allow_file_links) return false;
    auto admitted = links::admit_clone_link(link, true);
    if (!admitted) return false;
    auto url = net::parse_url(admitted->repo);
    return url && url->scheme() == "file";
}

}  // namespace

std::expected<std::string, std::string> probe_link(std::string_view link, const LinkProbeOptions& options) {
    if (is_local_repository_link(link, options)) return view::link_probe_text(std::nullopt);
    std::expected<net::Url, std::string> admitted = check_download_link(link);
    if (!admitted) return std::unexpected(std::move(admitted.error()));
    // A Git repository is recognised from the link alone: nothing is requested.
    if (links::is_git_repository_link(*admitted)) return view::link_probe_text(std::nullopt);
    return std::unexpected(std::string(download_links_unavailable));
}

}  // namespace kelvoranth::download
