/*
 * Builds a share in two stages. NewIssuePage::from first turns the host settings into a checked
 * address, or an error sentence; build_share then joins that page with a payload. The payload text
 * and title must be ready before issue_link runs, since both go into the query. Data passes only
 * through arguments and results, with no shared state.
 */
#include "bench/share.h"

#include <algorithm>
#include <array>
#include <vector>

#include "net/url.h"

namespace kelvoranth::bench {
namespace {

bool is_name_char(char c) noexcept {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_';
}

// "." and ".." are refused because a URL parser resolves them as path steps, which would change
// the repository path.
bool is_name(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && std::ranges::all_of(name, is_name_char);
}

}  // namespace

std::expected<NewIssuePage, std::string> NewIssuePage::from(const net::ServiceHosts& hosts) {
    const std::string_view repository = hosts.bench_repository;
    // The split is at the first slash. "a/b/c" leaves "b/c" as the second name, and its slash
    // fails is_name, so exactly two names pass.
    const std::size_t slash = repository.find('/');
    if (slash == std::string_view::npos || !is_name(repository.substr(0, slash)) ||
        !is_name(repository.substr(slash + 1)))
        return std::unexpected(std::string(bad_bench_site_sentence));
    const std::string text = "https://" + hosts.code_host + "/" + std::string(repository) + "/issues/new";
    auto url = net::parse_url(text);
    // The code host must be a host alone: anything that adds a path, a
    // query, a fragment or credentials would send the payload elsewhere.
    const std::vector<std::string> expected_path{std::string(repository.substr(0, slash)),
                                                 std::string(repository.substr(slash + 1)), "issues", "new"};
    if (!url || url->scheme() != "https" || !url->host() || url->has_credentials() || url->query() || url->fragment() ||
        !std::ranges::equal(url->path_segments(), expected_path))
        return std::unexpected(std::string(bad_bench_site_sentence));
    return NewIssuePage(url->href());
}

std::string short_build_id(std::string_view build_id) {
    const std::size_t colon = build_id.find(':');
    const std::string_view rest = colon == std::string_view::npos ? build_id : build_id.substr(colon + 1);
    std::size_t end = 0;
    // Counts characters, not bytes: each step takes a lead byte and its continuation bytes, so no
    // character is split. "x:0123456789" gives "0123456", and a shorter rest is returned whole.
    for (int taken = 0; end < rest.size() && taken < 7; ++taken) {
        ++end;
        while (end < rest.size() && (static_cast<unsigned char>(rest[end]) & 0xC0) == 0x80) ++end;
    }
    return std::string(rest.substr(0, end));
}

std::string issue_link(const NewIssuePage& page, std::string_view title, const std::optional<std::string>& payload) {
    std::vector<net::FormPair> pairs{{"template", "bench.yml"}, {"title", std::string(title)}};
    if (payload) pairs.push_back({"payload", *payload});
    // A plain "?" is enough because the checked address has no query or fragment.
    return page.address() + "?" + net::serialize_form(pairs);
}

Share build_share(const BenchPayload& payload, const NewIssuePage& page) {
    Share share;
    share.payload = answers::share_record_value(payload);
    share.title = "Benchmark: " + payload.p + " " + short_build_id(payload.b);
    share.url = issue_link(page, share.title, share.payload);
    // The length is measured on the finished link, after form encoding has lengthened it. Exactly
    // 2000 bytes still fit.
    share.in_link = share.url.size() <= max_link_length;
    // Only the link loses the payload; share.payload still holds the full text.
    if (!share.in_link) share.url = issue_link(page, share.title, std::nullopt);
    share.pretty = answers::share_record_pretty(payload);
    return share;
}

}  // namespace kelvoranth::bench
