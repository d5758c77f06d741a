/*
 * Turns an admitted link into a Git answer, an offer of files or a sentence. The admitted link is
 * rewritten, tried as a release page, and otherwise probed; the kind of the probed content then
 * picks the route in by_kind: a single file, a manifest, or a web page that may hide a share form,
 * a repository or download links. One Resolution carries the hosts, the agent and the offer facts
 * through these steps. The routes that yield files meet in finish, which has the offer completed.
 */
#include "download/link_resolver.h"

#include <array>
#include <vector>

#include "download/card_clues.h"
#include "download/download_kinds.h"
#include "download/download_sentences.h"
#include "download/file_names.h"
#include "download/link_admission.h"
#include "download/link_requests.h"
#include "download/link_rewrite.h"
#include "download/manifest.h"
#include "download/offer_finish.h"
#include "download/share_pages.h"
#include "net/releases/release_listing.h"
#include "net/services/net_services.h"
#include "platform/utf8_text.h"

namespace kelvoranth::download {
namespace {

namespace http = net::http;

// Caps the requests one page can cause, as each of its links is probed separately.
constexpr std::size_t most_link_files = 12;
constexpr std::string_view default_file_name = "download";
constexpr std::string_view share_without_file_sentence =
    "The share link did not give a file: it may be wrong, removed, or not shared publicly.";
constexpr std::string_view share_needs_login_sentence =
    "The file needs a login or is not shared publicly (the server answered 403).";
constexpr std::string_view plain_page_sentence = "That link is a web page, not a download or a Git repository.";

// What every step of one resolution shares.
struct Resolution {
    // References to the caller's objects: a Resolution must not outlive the call that built it.
    const ResolveInputs& inputs;
    net::NetServices& net;
    ShareHosts hosts;
    DownloadAgent agent;
    OfferInputs offer;  // host and link of the admitted link, this PC's facts
    // The link before any rewrite or redirect; the Git question is asked of this one, and the
    // offer shows it.
    std::string admitted_text;
    net::Url admitted;
};

using Resolved = std::expected<ResolvedLink, std::string>;

// Fills in a copy of the shared offer facts, so a name or version given here does not stay in the
// Resolution. An empty file list is passed on as it is, not refused here.
Resolved finish(Resolution& r, std::vector<FileEntry> files, std::optional<std::string> name,
                std::optional<std::string> version) {
    OfferInputs offer = r.offer;
    offer.given_name = std::move(name);
    offer.given_version = std::move(version);
    auto finished = finish_download_offer(std::move(files), offer, r.inputs.inspect_archives, r.agent);
    if (!finished) return std::unexpected(std::move(finished.error()));
    return ResolvedLink(std::move(*finished));
}

// Dropping empty pieces lets "/owner/repo/releases/" count as three pieces, the same as without
// the last slash.
std::vector<std::string> non_empty_pieces(const net::Url& link) {
    std::vector<std::string> pieces;
    for (const std::string& piece : link.path_segments())
        if (!piece.empty()) pieces.push_back(piece);
    return pieces;
}

// The release a code-host release page names: none for any other link.
std::optional<Resolved> release_link(Resolution& r, const net::Url& target) {
    if (!is_host_setting(target, r.net.hosts.code_host)) return std::nullopt;
    const std::vector<std::string> pieces = non_empty_pieces(target);
    // "/owner/repo/releases" and "/owner/repo/releases/latest" ask for the latest release,
    // "/owner/repo/releases/tag/v2" for that tag. A direct asset link such as
    // "/owner/repo/releases/download/v2/a.zip" has six pieces, matches neither, and is probed like
    // any other link.
    const bool latest = (pieces.size() == 3 && pieces[2] == "releases") ||
                        (pieces.size() == 4 && pieces[2] == "releases" && pieces[3] == "latest");
    const bool tagged = pieces.size() == 5 && pieces[2] == "releases" && pieces[3] == "tag";
    if (!latest && !tagged) return std::nullopt;
    const std::string owner_repo = pieces[0] + "/" + pieces[1];

    releases::ProjectRelease release;
    if (latest) {
        releases::ReleaseOutcome outcome = releases::list_releases(r.net, owner_repo);
        // Two layers: the outer one fails with its own sentence, while an empty inner one means
        // the listing worked but held no release to offer.
        if (!outcome) return Resolved(std::unexpected(std::move(outcome.error())));
        if (!*outcome) return Resolved(std::unexpected(std::string(nothing_found_sentence)));
        release = std::move(**outcome);
    } else {
        // The tag goes in as the link writes it, still percent-encoded.
        auto body = r.net.code_host.api_get(
            r.net.hosts.api_base + "/repos/" + owner_repo + "/releases/tags/" + pieces[4], releases::release_answer_cap);
        if (!body) {
            // Only status 451 gets a sentence of its own. Other failures of this request, a lost
            // connection included, are told as nothing found.
            const auto* status = std::get_if<github::Status>(&body.error());
            if (status && status->code == 451)
                return Resolved(std::unexpected(std::string(releases::taken_down_sentence)));
            return Resolved(std::unexpected(std::string(nothing_found_sentence)));
        }
        auto read = releases::release_from_json_text(*body, r.net.hosts.code_host);
        if (!read) return Resolved(std::unexpected(std::move(read.error())));
        release = std::move(*read);
    }
    std::vector<FileEntry> files = release_file_entries(release, other_system_words, most_release_files, name_clues);
    return finish(r, std::move(files), std::nullopt, release.tag);
}

// The name a probed file goes by: the server's, else the link's last piece
// when it is a safe name, else "download".
std::string file_name_of(const LinkProbe& probe, std::string_view link_for_name) {
    if (probe.file_name) return *probe.file_name;
    if (const auto url = net::parse_url(link_for_name); url) {
        const std::string path = url->pathname();
        if (path.starts_with('/'))
            if (auto name = safe_file_name_from_url(std::string_view(path).substr(path.rfind('/') + 1))) return *name;
    }
    return std::string(default_file_name);
}

// Builds the entry from what the probe already holds, without another request. The name is moved
// into the entry only after its clues have been read.
FileEntry single_file(const LinkProbe& probe, std::string name, InstallFormat format) {
    FileEntry file;
    file.size = probe.size;
    file.url = probe.url;
    file.clues = name_clues(name, ClueKind::name);
    // The first bytes are searched for card-maker clues only when the file is a program or a
    // setup; for other formats the name alone gives clues.
    if (format == InstallFormat::program || format == InstallFormat::setup)
        for (Clue& clue : program_clues(probe.head)) add_vendor_file(file.clues, clue.vendor, clue.kind, clue.detail);
    file.name = std::move(name);
    file.version = probe.version;
    file.format = format;
    return file;
}

// Offers the downloads a web page links to. A link that is refused, does not answer or is not
// installable is skipped, so one bad link does not spoil the others. If none is left, finish still
// gets the empty list.
Resolved page_links(Resolution& r, const LinkProbe& probe) {
    auto page = fetch_page(r.agent, probe.url);
    if (!page) return std::unexpected(std::move(page.error()));
    // Relative links are resolved against the address the page finally came from, which a redirect
    // may have changed.
    auto address = net::parse_url(page->final_url);
    if (!address) return std::unexpected(std::string(net::describe(address.error())));
    const std::string text = platform::lossy_utf8(page->body);
    const std::vector<net::Url> links = download_links_in_page(*address, text);
    if (links.empty()) return std::unexpected(std::string(plain_page_sentence));

    std::vector<FileEntry> files;
    // The limit counts links looked at, not files found: of 20 links the first 12 are tried, even
    // if several of those are skipped.
    for (std::size_t i = 0; i < links.size() && i < most_link_files; ++i) {
        const std::string link = links[i].href();
        // The page chooses these addresses, so each must pass the admission before a request goes
        // to it.
        if (!check_download_link(link)) continue;
        auto found = probe_download_link(r.agent, link);
        if (!found) continue;
        // Named as the page writes the link, not as it redirects.
        std::string name = file_name_of(*found, link);
        auto kind = classify_download(name, found->content_type, found->head);
        if (!kind) continue;
        const std::optional<InstallFormat> format = install_format(*kind);
        if (!format) continue;
        FileEntry file;
        file.size = found->size;
        file.url = found->url;
        file.clues = name_clues(name, ClueKind::name);
        file.version = found->version;
        file.extra = is_helper_file(name);
        file.format = *format;
        file.name = std::move(name);
        files.push_back(std::move(file));
    }
    return finish(r, std::move(files), std::nullopt, std::nullopt);
}

// Declared early because the routes form a circle: by_kind calls web_page, which calls share_page,
// which calls by_kind again. The last argument, true on the second round, keeps that circle from
// turning endlessly.
Resolved by_kind(Resolution& r, const LinkProbe& probe, std::string name, DownloadKind kind, bool from_share_form);

// Follows the confirmation form a share host shows in place of the file: finds the form in the
// whole page, probes the link it leads to, and sends the result through by_kind as if it had been
// probed first.
Resolved share_page(Resolution& r, const LinkProbe& probe, std::string name) {
    auto page = fetch_page(r.agent, probe.url);
    if (!page) return std::unexpected(std::move(page.error()));
    const std::string text = platform::lossy_utf8(page->body);
    const auto address = net::parse_url(page->final_url);
    // A final address that does not parse counts as a page without a form and ends in the same
    // sentence.
    const std::optional<net::Url> form = address ? confirm_form_link(text, *address) : std::nullopt;
    if (!form) return std::unexpected(std::string(share_needs_login_sentence));
    // The form's action is the page's to choose: held to the same admission
    // as the player's own link before anything is sent to it.
    const std::string form_link = form->href();
    if (auto admitted = check_download_link(form_link); !admitted) return std::unexpected(std::move(admitted.error()));
    auto confirmed = probe_download_link(r.agent, form_link);
    if (!confirmed) return std::unexpected(std::move(confirmed.error()));
    // The name from the first probe stays when the confirmed answer brings none.
    if (confirmed->file_name) name = *confirmed->file_name;
    auto kind = classify_download(name, confirmed->content_type, confirmed->head);
    if (!kind) return std::unexpected(std::move(kind.error()));
    return by_kind(r, *confirmed, std::move(name), *kind, true);
}

// The order of the tests matters. The share form comes first, as it may still lead to a file. A
// share host that gave only a page then fails with its own sentence, before the Git question and
// the link search, which costs the most requests.
Resolved web_page(Resolution& r, const LinkProbe& probe, std::string name, bool from_share_form) {
    if (!from_share_form && probe.url.find(r.hosts.google_domain) != std::string::npos)
        return share_page(r, probe, std::move(name));
    // Tests the host of the admitted link, since a redirect may have led the probe to another one.
    if (is_cloud_share_host(r.admitted, r.hosts)) return std::unexpected(std::string(share_without_file_sentence));
    if (is_git_http_endpoint(r.agent, r.admitted_text)) return ResolvedLink(GitRepositoryLink{});
    return page_links(r, probe);
}

// An installable kind becomes an offer of one file, a manifest an offer of the files it lists, and
// the remaining kinds are handled as a web page.
Resolved by_kind(Resolution& r, const LinkProbe& probe, std::string name, DownloadKind kind, bool from_share_form) {
    if (const std::optional<InstallFormat> format = install_format(kind)) {
        std::vector<FileEntry> files{single_file(probe, std::move(name), *format)};
        return finish(r, std::move(files), std::nullopt, std::nullopt);
    }
    if (kind == DownloadKind::manifest) {
        // The probe kept just the first kilobyte, so the manifest is fetched again, up to the page
        // limit.
        auto page = fetch_page(r.agent, probe.url);
        if (!page) return std::unexpected(std::move(page.error()));
        auto address = net::parse_url(page->final_url);
        if (!address) return std::unexpected(std::string(net::describe(address.error())));
        std::optional<DownloadManifest> manifest = read_download_manifest(page->body, *address, name_clues);
        if (!manifest) return std::unexpected(std::string(not_a_file_sentence));
        return finish(r, std::move(manifest->files), std::move(manifest->name), std::move(manifest->version));
    }
    return web_page(r, probe, std::move(name), from_share_form);
}

}  // namespace

// The words must match exactly: "NVIDIA" gives none. An absent word equals none of the three and
// gives none too.
std::optional<CardMaker> card_maker_of(std::optional<std::string_view> vendor_word) {
    if (vendor_word == "nvidia") return CardMaker::nvidia;
    if (vendor_word == "amd") return CardMaker::amd;
    if (vendor_word == "intel") return CardMaker::intel;
    return std::nullopt;
}

// The rules point into the net services' hosts and must not be used after those are gone.
links::LinkReadRules link_read_rules(const net::NetServices& net, bool allow_file_links) {
    return {.allow_file_links = allow_file_links, .forges = &net.hosts};
}

Resolved resolve_and_download(std::string_view link, const ResolveInputs& inputs, net::NetServices& net) {
    return resolve_and_download(links::read_link(link, link_read_rules(net)), inputs, net);
}

Resolved resolve_and_download(const links::PastedLink& link, const ResolveInputs& inputs, net::NetServices& net) {
    // Holds either the admitted address or the sentence of its refusal; the code below relies on
    // having the address.
    if (!link.web) return std::unexpected(link.web.error());
    // Settled by the link's text, before any request.
    if (link.web_names_repository) return ResolvedLink(GitRepositoryLink{});
    const net::Url& admitted = *link.web;

    Resolution r{inputs, net, ShareHosts::from(net.hosts), download_agent(), {}, admitted.href(), admitted};
    r.offer.card_maker = inputs.card_maker;
    r.offer.windows_build = inputs.windows_build;
    // Host and link come from the admitted address, not the rewritten one, so the offer shows the
    // player's link.
    r.offer.host = offer_host_label(admitted);
    r.offer.link = r.admitted_text;

    const net::Url target = rewrite_download_link(admitted, r.hosts);
    // Asked before the probe, which would see just the HTML of a release page. No value means the
    // link is not a release page and the probe goes ahead; a value ends the resolution here, even
    // when it holds a failure.
    if (std::optional<Resolved> release = release_link(r, target)) return std::move(*release);

    auto probe = probe_download_link(r.agent, target.href());
    if (!probe) return std::unexpected(std::move(probe.error()));
    // Without a name from the server, the address the probe ended at names the file, not the one
    // the player gave.
    std::string name = file_name_of(*probe, probe->url);
    auto kind = classify_download(name, probe->content_type, probe->head);
    if (!kind) return std::unexpected(std::move(kind.error()));
    // False, so this first round may still follow one share form.
    return by_kind(r, *probe, std::move(name), *kind, false);
}

}  // namespace kelvoranth::download
