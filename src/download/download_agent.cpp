/*
 * Fetches a link hop by hop, so that each redirect comes back here instead of being followed
 * inside the HTTP client. `fetch` hands `follow_hops` a callable that sends one request with a
 * private copy of the client, cutting its timeout to what is left of the whole limit. The `detail`
 * functions decide which addresses are refused as written and where a redirect leads. The proxy
 * variables are read once, when `download_agent` builds the resolver, and that resolver is then
 * shared by each copy of the agent and its client.
 */
#include "download/download_agent.h"

#include "download/agent_hops.h"

#include <chrono>

#include "download/link_admission.h"
#include "net/url.h"
#include "platform/env.h"
#include "records/remote_text.h"

namespace kelvoranth::download {
namespace {

namespace http = net::http;

std::string ascii_lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

std::optional<std::string> host_of_proxy_value(const std::string& value) {
    if (!records::remote_text::is_valid_utf8(value)) return std::nullopt;
    // curl takes "127.0.0.1:3128" as an http proxy; left out here, its host
    // would be refused as private and every link with it.
    const std::string written = value.find("://") == std::string::npos ? "http://" + value : value;
    const auto url = net::parse_url(written);
    if (!url || !url->host() || url->host()->kind == net::HostKind::empty) return std::nullopt;
    std::string host = url->host()->serialize();
    if (host.empty()) return std::nullopt;
    return ascii_lower(std::move(host));
}

// Judges the text alone, without a lookup: an IP address by its range, a domain by whether it is a
// local name. A URL without a host counts as not private.
bool is_private_as_written(const net::Url& url) {
    if (!url.host()) return false;
    const net::Host& host = *url.host();
    if (host.kind == net::HostKind::ipv4 || host.kind == net::HostKind::ipv6) return is_private_address(host);
    return host.kind == net::HostKind::domain && is_local_host_name(host.name);
}

}  // namespace

namespace detail {

bool is_redirect(long status) noexcept {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

std::optional<std::string> refused_as_written(std::string_view url, bool through_proxy) {
    // A text that does not parse is left to the client, which says why.
    const auto parsed = net::parse_url(url);
    if (!parsed) return std::nullopt;
    // Checked before the private-address test, so an address that fails both gets the credentials
    // refusal. The second test runs only with a proxy, because without one the client's own
    // resolver judges the host.
    if (parsed->has_credentials()) return std::string(credentials_refusal);
    if (through_proxy && is_private_as_written(*parsed)) return std::string(private_address_refusal);
    return std::nullopt;
}

std::expected<std::string, std::string> next_hop(std::string_view final_url, std::string_view location,
                                                 unsigned redirects) {
    // `redirects` counts those already followed: 0 to 9 pass and 10 is refused. The test is for
    // equality, so a caller must count up one at a time from below the limit.
    if (redirects == download_redirect_limit)
        return std::unexpected("Number of redirects hit maximum amount: more than " +
                               std::to_string(download_redirect_limit) + " redirects");
    const auto base = net::parse_url(final_url);
    auto next = base ? net::parse_url(location, &*base) : base;
    if (!next) return std::unexpected("The redirect address could not be read: " + std::string(location));
    if (next->scheme() != "http" && next->scheme() != "https")
        return std::unexpected("Redirect to protocol \"" + next->scheme() +
                               "\" refused: only http and https are followed");
    return next->href();
}

}  // namespace detail

std::optional<std::string> next_proxy_host(std::size_t& index) {
    while (index < proxy_env_names.size()) {
        const std::optional<std::string> value = platform::env_var(proxy_env_names[index]);
        // Advanced before the value is judged, so an unset or unusable variable is stepped over
        // instead of being read forever.
        ++index;
        if (!value) continue;
        if (auto host = host_of_proxy_value(*value)) return host;
    }
    return std::nullopt;
}

std::vector<std::string> proxy_hosts() {
    std::vector<std::string> hosts;
    hosts.reserve(4);
    std::size_t index = 0;
    while (auto host = next_proxy_host(index)) hosts.push_back(std::move(*host));
    return hosts;
}

DownloadAgent::DownloadAgent(PrivateAddressResolver resolver)
    : resolver_(std::make_shared<const PrivateAddressResolver>(std::move(resolver))) {
    client_.connect_timeout = std::chrono::seconds(20);
    client_.read_timeout = std::chrono::seconds(60);
    client_.whole_timeout = std::nullopt;  // a long download goes on while data keeps coming
    client_.max_redirects = 0;
    // The hook holds its own share of the resolver, not `this`: the client is copied in `fetch`
    // and the agent is returned by value, so a captured `this` could outlive its object.
    client_.resolver = [resolver = resolver_](const std::string& host) { return resolver->resolve(host); };
}

DownloadAgent download_agent() { return DownloadAgent(PrivateAddressResolver(download::proxy_hosts())); }

std::expected<http::Response, std::string> DownloadAgent::fetch(
    const http::Request& request, std::optional<std::chrono::milliseconds> whole_limit) const {
    // Each hop gets what is left of the whole limit.
    const auto deadline = whole_limit ? std::optional(std::chrono::steady_clock::now() + *whole_limit) : std::nullopt;
    // A copy, because the timeout changes with each hop while `client_` may be in use by other
    // threads.
    http::Agent client = client_;
    return detail::follow_hops(request, [&](const http::Request& hop) -> std::expected<http::Response, std::string> {
        if (deadline) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - std::chrono::steady_clock::now());
            // The cast drops fractions, so less than one millisecond left counts as none. With a
            // limit of 5000 ms and 1200 ms used, the next hop gets 3800 ms.
            if (left.count() <= 0) return std::unexpected(std::string("Operation timed out before the last redirect"));
            client.whole_timeout = left;
        }
        return http::fetch(client, hop);
    });
}

}  // namespace kelvoranth::download
