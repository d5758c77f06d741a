#include "download/link_probe.h"

#include <optional>

#include "download/link_resolver.h"
#include "launcher/answers/answers.h"

namespace kelvoranth::download {
namespace {

bool only_git_reaches(const links::PastedLink& link) {
    using links::RepositoryForm;
    return link.form == RepositoryForm::ssh || link.form == RepositoryForm::git || link.form == RepositoryForm::scp_like;
}

}  // namespace

std::expected<std::string, std::string> probe_link(std::string_view pasted, const LinkProbeOptions& options,
                                                   net::NetServices& net) {
    // Read here, where the pasted text enters, and nowhere after.
    return probe_link(links::read_pasted_link(pasted, link_read_rules(net, options.allow_file_links)), options, net);
}

std::expected<std::string, std::string> probe_link(const links::PastedLink& link, const LinkProbeOptions& options,
                                                   net::NetServices& net) {
    // A repository by its text is answered without a request, unless only
    // git can reach it: then git is asked, so an answer never stands for a
    // repository nobody reached. A refusal is answered at once.
    switch (link.kind) {
        case links::LinkKind::repository: {
            if (!only_git_reaches(link) || !options.reach_repository) return answers::link_probe_text(std::nullopt);
            const std::expected<void, std::string> reached = options.reach_repository(link);
            return answers::git_probe_text(reached ? std::nullopt : std::optional<std::string>(reached.error()));
        }
        case links::LinkKind::neither: return std::unexpected(std::string(link.refusal()));
        case links::LinkKind::download: break;
    }
    const ResolveInputs inputs{options.card_maker, options.windows_build, true};
    std::expected<ResolvedLink, std::string> resolved = resolve_and_download(link, inputs, net);
    if (!resolved) return std::unexpected(std::move(resolved.error()));
    return resolved_link_text(*resolved);
}

}  // namespace kelvoranth::download
