#pragma once
// launcher/links/pasted_link.h: a link read once, where it enters, into the
// one value every later step asks instead of reading the text again: what it
// is (a repository only git can say more about, a download only its server
// can say more about, or neither and why), how a repository is written, the
// parts that name it, the clone link adding it would store, and the address
// a download starts from. Pure; any thread.

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "launcher/links/links.h"
#include "net/repo_links/repo_links.h"
#include "net/url.h"

namespace kelvoranth::links {

enum class LinkKind : unsigned char {
    // A repository by its text alone: cloned, never downloaded.
    repository,
    // A web address the download rules admit whose path names no
    // repository: a file, a page, or Git over http only its server reveals.
    download,
    // Refused; `refusal()` says why.
    neither,
};

// How a repository link is written.
enum class RepositoryForm : unsigned char {
    code_host,  // the code host's owner/name: "owner/name", "github.com/owner/name", or a page of it
    https,      // also a host and path written without a scheme, which git is given as https
    http,
    ssh,
    git,
    scp_like,  // git's user@host:path, read as the ssh link it stands for
    file,      // a local repository, under the test hook only
};

struct LinkReadRules {
    // Test hook, never set by settings, the page or the command line: a
    // file:// link of a local repository reads as one.
    bool allow_file_links = false;
    // The hosts clone links are read by, and the file host whose links are refused.
    const KnownHosts* hosts = &default_hosts();
    // The forges whose pages name a repository by their path.
    const KnownHosts* forges = &default_hosts();
};

struct PastedLink {
    std::string text;  // as read: a pasted link trimmed where it entered
    LinkKind kind = LinkKind::neither;
    std::optional<RepositoryForm> form;  // a repository's only

    // A repository's parts are its clone link's, a download's its address's;
    // neither has none. The code host's short form reads as its https link.
    std::string scheme;
    std::string host;  // lower case, without the port
    std::string path;
    std::optional<std::string> owner_name;  // the code host's "owner/name"

    // What adding the text as a repository stores: the normalised clone link
    // (with "#sub/folder" when a page names one) and a branch; or the
    // sentence asking for a clone link. Set for every kind: a download link
    // can be a clone link too, and a refused download still one git may take.
    std::expected<net::ParsedLink, std::string> clone{std::unexpect};
    // The address a download starts from, or the sentence refusing it.
    std::expected<net::Url, std::string> web{std::unexpect};
    // The address names a repository by its path (".git", a forge's page).
    bool web_names_repository = false;

    // Why the link is neither; empty for the other kinds.
    [[nodiscard]] std::string_view refusal() const {
        return kind == LinkKind::neither && !web ? std::string_view(web.error()) : std::string_view();
    }
};

// Trims the pasted text (Unicode white space) and reads it.
[[nodiscard]] PastedLink read_pasted_link(std::string_view pasted, const LinkReadRules& rules = {});
// Reads a text as it is: one trimmed where it entered, or one from a record.
[[nodiscard]] PastedLink read_link(std::string_view text, const LinkReadRules& rules = {});

}  // namespace kelvoranth::links
