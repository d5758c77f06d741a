#include "launcher/links/pasted_link.h"

#include <utility>

#include "launcher/links/download_admission.h"
#include "launcher/workspace/text.h"

namespace kelvoranth::links {
namespace {

using TextAsUrl = std::expected<net::Url, net::UrlError>;

constexpr std::string_view clone_link_sentence = "Enter an HTTPS, HTTP, SSH or Git clone link without a password in it.";

bool has_scheme_separator(std::string_view text) { return text.find("://") != std::string_view::npos; }

// A local repository's link, only under the test hook: git itself refuses
// file:// everywhere else.
std::optional<net::ParsedLink> file_clone_link(std::string_view text, const TextAsUrl* read) {
    if (!text.starts_with("file://")) return std::nullopt;
    const TextAsUrl url = read != nullptr ? *read : net::parse_url(text);
    if (!url || url->scheme() != "file" || url->query() || url->fragment() || url->path_segments().empty())
        return std::nullopt;
    return net::ParsedLink{url->href(), std::nullopt};
}

struct CloneReading {
    std::expected<net::ParsedLink, std::string> link{std::unexpect, clone_link_sentence};
    // The clone link read as a URL; none for the code host's "owner/name".
    std::optional<net::Url> address;
};

// `read` is the text already read as a URL, when the caller has it.
CloneReading read_clone_link(std::string_view text, bool allow_file, const KnownHosts& hosts, const TextAsUrl* read) {
    CloneReading out;
    // Text that begins with "-" would read as an option wherever it ends up
    // on a command line, whatever it otherwise looks like.
    if (text.starts_with('-')) return out;
    std::optional<net::ParsedLink> link =
        read != nullptr ? net::parse_link(text, *read, hosts) : net::parse_link(text, hosts);
    if (!link && allow_file) link = file_clone_link(text, read);
    if (!link) return out;
    if (has_scheme_separator(link->repo)) {
        // Most clone links are the text as it was written: read once.
        TextAsUrl address = read != nullptr && link->repo == text ? *read : net::parse_url(link->repo);
        // git would read such a host as an option of the program it runs for ssh.
        if (address && address->hostname().starts_with('-')) return out;
        if (address) out.address = std::move(*address);
    }
    out.link = std::move(*link);
    return out;
}

RepositoryForm form_of(std::string_view scheme, bool on_code_host, bool written_with_scheme) {
    if (scheme == "file") return RepositoryForm::file;
    if (on_code_host) return RepositoryForm::code_host;
    if (scheme == "ssh") return written_with_scheme ? RepositoryForm::ssh : RepositoryForm::scp_like;
    if (scheme == "git") return RepositoryForm::git;
    if (scheme == "http") return RepositoryForm::http;
    return RepositoryForm::https;
}

void take_parts(PastedLink& out, const net::Url& address) {
    out.scheme = address.scheme();
    out.host = net::host_text(address);
    out.path = address.pathname();
}

}  // namespace

std::expected<net::ParsedLink, std::string> admit_clone_link(std::string_view text, bool allow_file,
                                                             const KnownHosts& hosts) {
    return read_clone_link(text, allow_file, hosts, nullptr).link;
}

PastedLink read_pasted_link(std::string_view pasted, const LinkReadRules& rules) {
    return read_link(workspace::trim_unicode(pasted), rules);
}

PastedLink read_link(std::string_view text, const LinkReadRules& rules) {
    PastedLink out;
    out.text = std::string(text);
    const TextAsUrl as_url = net::parse_url(text);
    out.web =
        as_url ? check_download_address(*as_url, *rules.hosts) : std::unexpected(std::string(only_web_links_sentence));
    out.web_names_repository = out.web && is_git_repository_link(*out.web, *rules.forges);
    CloneReading clone = read_clone_link(text, rules.allow_file_links, *rules.hosts, &as_url);
    out.clone = std::move(clone.link);

    // A clone link that is no web address (ssh, git, the scp-like form, the
    // code host's owner/name, a host and path without a scheme): only git can
    // reach it, so it is a repository and never a download, and the download
    // refusals do not apply to it. A local repository's link is one too,
    // admitted only under the test hook and by the rule adding it uses, so a
    // probe never admits what adding refuses.
    const bool written_with_scheme = has_scheme_separator(text);
    const bool only_git_reaches =
        out.clone && (!written_with_scheme || (as_url && (as_url->scheme() == "ssh" || as_url->scheme() == "git")));
    const bool local = clone.address && clone.address->scheme() == "file";
    if (local || only_git_reaches || out.web_names_repository) {
        out.kind = LinkKind::repository;
    } else {
        out.kind = out.web ? LinkKind::download : LinkKind::neither;
    }

    if (out.kind == LinkKind::download) {
        take_parts(out, *out.web);
    } else if (out.kind == LinkKind::repository) {
        if (out.clone) {
            const std::string_view repo = out.clone->repo;
            out.owner_name = net::repo_url_parts(repo.substr(0, repo.find('#')), *rules.hosts);
        }
        if (clone.address) {
            take_parts(out, *clone.address);
        } else if (out.clone) {
            out.scheme = "https";
            out.host = rules.hosts->code_host;
            out.path = "/" + out.owner_name.value_or(out.clone->repo);
        } else {
            // A forge's page git may not be given: its parts are the page's.
            take_parts(out, *out.web);
        }
        out.form = form_of(out.scheme, out.owner_name.has_value(), written_with_scheme);
    }
    return out;
}

}  // namespace kelvoranth::links
