/*
 * Finds a repository's newest release by reading the code host's web pages and remembers the
 * answer for a while. release_from_page asks the cache first, then gets a raw tag from
 * latest_raw_tag, fetches the asset fragment for that tag and cuts it up with plain text searches
 * instead of an HTML parser. Failures travel as sentences in std::expected, whereas an empty
 * optional means that there is no release, which is a proper outcome and is cached. The cache is
 * the state that calls share, and it locks itself on each access.
 */
#include "net/releases/page_fallback.h"

#include <vector>

#include "net/services/net_services.h"
#include "platform/clock.h"
#include "platform/utf8_text.h"
#include "records/remote_text.h"

namespace kelvoranth::releases {
namespace {

constexpr std::chrono::seconds page_time_limit{20};
constexpr std::size_t digest_length = 64;

// Every `href="` value of the text, in order; the last one may run to the end.
std::vector<std::string_view> href_values(std::string_view text) {
    constexpr std::string_view opener = "href=\"";
    std::vector<std::string_view> values;
    for (std::size_t at = text.find(opener); at != std::string_view::npos; at = text.find(opener, at)) {
        at += opener.size();
        const std::size_t end = text.find('"', at);
        values.push_back(text.substr(at, end == std::string_view::npos ? text.npos : end - at));
        if (end == std::string_view::npos) break;
        // Going on from the closing quote keeps the inside of a value from being searched for
        // another opener.
        at = end;
    }
    return values;
}

// A value such as "//host/x" also begins with a slash but names a host of its own, so it must not
// pass as a path on this site.
bool is_site_path(std::string_view value) { return value.starts_with('/') && !value.starts_with("//"); }

// The pieces after each occurrence of `separator`; what comes before the
// first occurrence is not one of them.
std::vector<std::string_view> pieces_after(std::string_view text, std::string_view separator) {
    // Cutting "a|b|c" at "|" gives "b" and "c"; a separator at the very end adds an empty last
    // piece.
    std::vector<std::string_view> pieces;
    std::size_t at = text.find(separator);
    while (at != std::string_view::npos) {
        const std::size_t start = at + separator.size();
        const std::size_t next = text.find(separator, start);
        pieces.push_back(text.substr(start, next == std::string_view::npos ? text.npos : next - start));
        at = next;
    }
    return pieces;
}

std::optional<std::string> item_digest(std::string_view item) {
    for (const std::string_view piece : pieces_after(item, "sha256:")) {
        // A mention too short to hold a digest does not end the search; a later one in the same
        // item may still fit. Whatever follows the first 64 characters is ignored.
        if (piece.size() < digest_length) continue;
        if (records::remote_text::is_hex_text(piece.substr(0, digest_length), digest_length, digest_length))
            return "sha256:" + std::string(piece.substr(0, digest_length));
    }
    return std::nullopt;
}

std::vector<ReleaseAsset> assets_in(std::string_view fragment, const std::string& web_host) {
    std::vector<ReleaseAsset> assets;
    // A piece runs from one list item to the next, so the link and the digest found in it belong
    // to the same asset. Pieces without a download link are dropped below.
    for (const std::string_view item : pieces_after(fragment, "<li")) {
        std::optional<std::string_view> link;
        for (const std::string_view value : href_values(item)) {
            if (is_site_path(value) && value.find("/releases/download/") != std::string_view::npos) {
                link = value;
                break;
            }
        }
        if (!link) continue;
        // The name is decoded before it is checked, so that an encoded slash, "%2F", reaches the
        // file name test as a real one. The link starts with a slash, so `rfind` always finds one.
        std::string name = percent_decode(link->substr(link->rfind('/') + 1));
        if (!records::remote_text::is_safe_file_name(name)) continue;
        bool seen = false;
        for (const ReleaseAsset& asset : assets) seen = seen || asset.name == name;
        // The first item with a given name wins, which keeps names unique in the result.
        if (seen) continue;
        assets.push_back(ReleaseAsset{std::move(name), "https://" + web_host + std::string(*link), 0, item_digest(item)});
    }
    return assets;
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The raw tag of the newest release, none when the pages name none, or the
// failure sentence.
std::expected<std::optional<std::string>, std::string> latest_raw_tag(const net::http::Agent& agent,
                                                                      const std::string& base) {
    // Needs an agent that does not follow redirects, as page_agent makes it: the tag is read from
    // the redirect's `location` header, which would be lost if the redirect were followed.
    auto answer = net::http::fetch(agent, {net::http::Method::get, base + "/releases/latest", {}, 0});
    if (!answer) return std::unexpected(std::move(answer.error()));
    const long status = answer->status;
    // Not a failure: 404 is taken as having no release, and the caller caches it as such.
    if (status == 404) return std::nullopt;
    if (status == 451) return std::unexpected(std::string(taken_down_sentence));
    if (status < 300 || status >= 400)
        return std::unexpected("the latest release page answered " + std::to_string(status));
    // A redirect that names no tag is not the end; the release list page is then searched, and the
    // first link on it that holds a tag is taken as the newest.
    if (const auto location = answer->header("location")) {
        if (auto tag = tag_from_link(*location)) return tag;
    }
    auto page = fetch_page_text(agent, base + "/releases");
    if (!page) return std::unexpected(std::move(page.error()));
    for (const std::string_view value : href_values(*page)) {
        if (!value.empty() && is_site_path(value))
            if (auto tag = tag_from_link(value)) return tag;
    }
    return std::nullopt;
}

}  // namespace

// The outer optional tells whether the cache can answer, the inner one whether there is a release.
// An entry aged exactly 600 seconds has already expired; it stays in the map until a store for the
// same text replaces it.
std::optional<std::optional<ProjectRelease>> PageCache::fresh(std::string_view slug) const {
    const std::lock_guard lock(mutex_);
    const auto found = entries_.find(slug);
    if (found == entries_.end()) return std::nullopt;
    if (platform::clock().steady_now() - found->second.stored >= page_cache_life) return std::nullopt;
    return found->second.outcome;
}

void PageCache::store(std::string_view slug, std::optional<ProjectRelease> outcome) {
    const std::lock_guard lock(mutex_);
    // Replaces an older entry and starts its age anew.
    entries_.insert_or_assign(std::string(slug), Entry{platform::clock().steady_now(), std::move(outcome)});
}

net::http::Agent page_agent() {
    net::http::Agent agent;
    agent.whole_timeout = page_time_limit;
    agent.max_redirects = 0;
    return agent;
}

std::optional<std::string> tag_from_link(std::string_view text) {
    constexpr std::string_view marker = "/releases/tag/";
    const std::size_t at = text.find(marker);
    if (at == std::string_view::npos) return std::nullopt;
    const std::string_view rest = text.substr(at + marker.size());
    // Without a delimiter the rest of the text is the tag: ".../releases/tag/v1.2?x=1" and
    // ".../releases/tag/v1.2" both give "v1.2". Percent escapes are left in, because the tag goes
    // into another address.
    const std::string_view tag = rest.substr(0, rest.find_first_of("#/?"));
    if (tag.empty()) return std::nullopt;
    return std::string(tag);
}

std::string percent_decode(std::string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        // Both digits must lie inside the text, so a trailing "%" or "%4" is copied as it stands,
        // as is "%zz". "%41" gives 4 * 16 + 1 = 65, and decoded bytes are not read again: "%2541"
        // becomes "%41".
        if (text[at] == '%' && at + 2 < text.size()) {
            const int high = hex_value(text[at + 1]);
            const int low = hex_value(text[at + 2]);
            if (high >= 0 && low >= 0) {
                bytes.push_back(static_cast<char>(high * 16 + low));
                at += 2;
                continue;
            }
        }
        bytes.push_back(text[at]);
    }
    // Converted only once the bytes are complete, because one character may be spread over several
    // escapes, as in "%C3%A9".
    return platform::lossy_utf8(bytes);
}

std::expected<std::string, std::string> fetch_page_text(const net::http::Agent& agent, const std::string& address) {
    auto answer = net::http::fetch(agent, {net::http::Method::get, address, {}, page_text_cap});
    if (!answer) return std::unexpected(std::move(answer.error()));
    // Must come before the general test for 400 and up, so that release_from_page can recognise
    // this sentence.
    if (answer->status == 451) return std::unexpected(std::string(taken_down_sentence));
    if (answer->status >= 400) return std::unexpected("the page answered " + std::to_string(answer->status));
    if (answer->body_error) return std::unexpected(std::move(*answer->body_error));
    std::string& body = answer->body;
    // The cut may fall inside a multi-byte character; the lossy conversion below copes with the
    // broken end.
    if (body.size() > page_text_cap) body.resize(page_text_cap);
    return platform::lossy_utf8(body);
}

ReleaseOutcome release_from_page(net::NetServices& services, std::string_view slug, std::uint64_t until) {
    // A remembered "no release" is returned from here as well, without a request.
    if (auto cached = services.release_pages.fresh(slug)) return std::move(*cached);
    const net::http::Agent& agent = services.web_agent;
    const std::string base = "https://" + services.hosts.code_host + "/" + std::string(slug);

    // Only the take-down sentence reaches the caller as it is. Other page failures are replaced by
    // the rate-limit text built from `until`, so their own wording is dropped.
    const auto failed = [&](std::string sentence) -> ReleaseOutcome {
        if (sentence == taken_down_sentence) return std::unexpected(std::move(sentence));
        return std::unexpected(api_error_text(github::RateLimited{until}));
    };
    auto raw_tag = latest_raw_tag(agent, base);
    if (!raw_tag) return failed(std::move(raw_tag.error()));
    std::optional<ProjectRelease> outcome;
    if (*raw_tag) {
        // The address takes the tag still encoded, as the link had it; only the tag put into the
        // release is decoded.
        auto fragment = fetch_page_text(agent, base + "/releases/expanded_assets/" + **raw_tag);
        if (!fragment) return failed(std::move(fragment.error()));
        outcome = ProjectRelease{percent_decode(**raw_tag), assets_in(*fragment, services.hosts.code_host)};
    }
    // Failures have returned above, so the next call tries again. No lock is held during the
    // requests, so two calls for one repository may both fetch, and the later store wins.
    services.release_pages.store(slug, outcome);
    return outcome;
}

}  // namespace kelvoranth::releases
