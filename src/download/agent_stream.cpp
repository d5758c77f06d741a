// The link agent's streamed request: the file of a download link, which may
// be gigabytes, read through a small buffer. Every hop is judged as `fetch`
// judges it, so a redirect cannot lead the download somewhere `fetch` would
// refuse to go.
#include "download/download_agent.h"

#include "download/agent_hops.h"

namespace kelvoranth::download {

namespace http = net::http;

std::expected<StreamedResponse, std::string> DownloadAgent::stream(const http::Request& request) const {
    return detail::follow_hops(request, [this](const http::Request& hop) { return open_stream(client_, hop); });
}

}  // namespace kelvoranth::download
