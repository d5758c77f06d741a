// The link agent's streamed request: the file of a download link, which may
// be gigabytes, read through a small buffer. Every hop is judged as `fetch`
// judges it, so a redirect cannot lead the download somewhere `fetch` would
// refuse to go.
#include "download/download_agent.h"

#include "download/agent_hops.h"

namespace kelvoranth::download {

namespace http = net::http;

std::expected<StreamedResponse, std::string> DownloadAgent::stream(const http::Request& request) const {
    const bool through_proxy = http::proxy_from_environment().has_value();
    http::Request hop = request;
    for (unsigned redirects = 0;; ++redirects) {
        if (auto refused = detail::refused_as_written(hop.url, through_proxy)) return std::unexpected(std::move(*refused));
        auto response = open_stream(client_, hop);
        if (!response || !detail::is_redirect(response->status)) return response;
        const std::optional<std::string_view> location = response->header("Location");
        if (!location) return response;
        auto next = detail::next_hop(response->final_url, *location, redirects);
        if (!next) return std::unexpected(std::move(next.error()));
        hop.url = std::move(*next);
    }
}

}  // namespace kelvoranth::download
