#include "download/release_asset.h"

#include <chrono>

#include <fmt/format.h>

namespace kelvoranth::download {

namespace http = net::http;

http::Agent release_asset_agent() {
    http::Agent agent;
    agent.connect_timeout = std::chrono::seconds(30);
    agent.read_timeout = std::chrono::seconds(120);
    agent.whole_timeout = std::nullopt;  // a large asset goes on while data keeps coming
    agent.max_redirects = 5;
    return agent;
}

std::expected<void, std::string> download_release_asset(const releases::ReleaseAsset& asset, const fs::path& target,
                                                        const ProgressLine& progress, const net::ServiceHosts& hosts,
                                                        const http::Agent& agent) {
    if (!asset.url.starts_with(hosts.web_prefix()))
        return std::unexpected(fmt::format("{} is not a GitHub download", asset.url));
    if (asset.size > max_download_bytes)
        return std::unexpected(
            fmt::format("{} is {} bytes, outside what the launcher downloads", asset.name, asset.size));

    // A 2xx body is streamed to the file; the cap bounds only what any other
    // answer may keep in memory.
    http::Request request{.url = asset.url, .body_cap = 65'536};
    auto response = open_stream(agent, std::move(request));
    if (!response) return std::unexpected(fmt::format("Could not download {}: {}", asset.name, response.error()));
    if (response->status == 451) return std::unexpected(std::string(releases::taken_down_sentence));
    if (response->status >= 400)
        return std::unexpected(fmt::format("GitHub answered {} for {}", response->status, asset.name));

    FileDownload download{.label = asset.name};
    if (asset.size > 0) download.expected_size = asset.size;
    // Only a SHA-256 digest is compared; the code host gives no other kind today.
    if (asset.digest) download.expected_sha256 = comparable_sha256(*asset.digest);
    auto written = download_to_file(*response->body, download, target, progress);
    if (!written) return std::unexpected(std::move(written.error()));
    return {};
}

}  // namespace kelvoranth::download
