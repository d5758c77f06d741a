// The link agent's streamed request: the file of a download link, which may
// be gigabytes, read through a small buffer. Every hop is judged as `fetch`
// judges it, so a redirect cannot lead the download somewhere `fetch` would
// refuse to go.
#include "download/download_agent.h"

#include "download/link_admission.h"
#include "net/url.h"

namespace kelvoranth::download {
namespace {

namespace http = net::http;

bool is_redirect(long status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Through a proxy the proxy looks names up: the host is judged as written.
bool is_private_as_written(const net::Url& url) {
    if (!url.host()) return false;
    const net::Host& host = *url.host();
    if (host.kind == net::HostKind::ipv4 || host.kind == net::HostKind::ipv6) return is_private_address(host);
    return host.kind == net::HostKind::domain && is_local_host_name(host.name);
}

}  // namespace

std::expected<StreamedResponse, std::string> DownloadAgent::stream(const http::Request& request) const {
    const bool through_proxy = http::proxy_from_environment().has_value();
    http::Request hop = request;
    for (unsigned redirects = 0;; ++redirects) {
        if (through_proxy) {
            if (const auto url = net::parse_url(hop.url); url && is_private_as_written(*url))
                return std::unexpected(std::string(private_address_refusal));
        }
        auto response = open_stream(client_, hop);
        if (!response || !is_redirect(response->status)) return response;
        const std::optional<std::string_view> location = response->header("Location");
        if (!location) return response;
        if (redirects == download_redirect_limit)
            return std::unexpected("Number of redirects hit maximum amount: more than " +
                                   std::to_string(download_redirect_limit) + " redirects");
        const auto base = net::parse_url(response->final_url);
        auto next = base ? net::parse_url(*location, &*base) : base;
        if (!next) return std::unexpected("The redirect address could not be read: " + std::string(*location));
        if (next->scheme() != "http" && next->scheme() != "https")
            return std::unexpected("Redirect to protocol \"" + next->scheme() +
                                   "\" refused: only http and https are followed");
        hop.url = next->href();
    }
}

}  // namespace kelvoranth::download
