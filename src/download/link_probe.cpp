#include "download/link_probe.h"

#include <optional>

#include "download/link_resolver.h"
#include "launcher/links/links.h"
#include "launcher/workspace/text.h"
#include "launcher/answers/answers.h"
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

// A clone link that is no web address (ssh, git, the scp-like form or the
// code host's owner/name): only git can reach it, so it is a repository and
// never a download, and the download refusals do not apply to it. Adding it
// checks it again by the same rule.
bool is_other_clone_link(std::string_view link) {
    if (!links::admit_clone_link(link, false)) return false;
    if (link.find("://") == std::string_view::npos) return true;
    auto url = net::parse_url(link);
    return url && (url->scheme() == "ssh" || url->scheme() == "git");
}

}  // namespace

std::expected<std::string, std::string> probe_link(std::string_view pasted, const LinkProbeOptions& options,
                                                   net::NetServices& net) {
    // Trimmed here, where the pasted text enters, and nowhere after.
    const std::string_view link = workspace::trim_unicode(pasted);
    if (is_local_repository_link(link, options) || is_other_clone_link(link)) return answers::link_probe_text(std::nullopt);
    const ResolveInputs inputs{options.card_maker, options.windows_build, true};
    std::expected<ResolvedLink, std::string> resolved = resolve_and_download(link, inputs, net);
    if (!resolved) return std::unexpected(std::move(resolved.error()));
    return resolved_link_text(*resolved);
}

}  // namespace kelvoranth::download
