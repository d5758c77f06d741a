#pragma once
// download/release_asset.h: one asset of a project's release fetched from
// the code host into a file: its link and size checked first, the code
// host's refusals turned into sentences, the body streamed to disk and
// compared with the digest the code host published for it before it takes
// the target's place. Blocks the caller's (job) thread.

#include <expected>
#include <filesystem>

#include "download/file_download.h"
#include "net/hosts/service_hosts.h"
#include "net/http/http.h"
#include "net/releases/release_listing.h"

namespace kelvoranth::download {

// The agent of one asset download: 30 s to connect, 120 s for any single
// read, no limit on the whole request, up to 5 redirects, the proxy from the
// environment and the system's own name lookup (assets come only from the
// code host, so no private-address check).
[[nodiscard]] net::http::Agent release_asset_agent();

// The asset in `target` (which holds whatever it held before on failure), or
// the sentence saying why not. `agent` is `release_asset_agent()` but for
// tests, which add their own authority.
[[nodiscard]] std::expected<void, std::string> download_release_asset(
    const releases::ReleaseAsset& asset, const fs::path& target, const ProgressLine& progress,
    const net::ServiceHosts& hosts, const net::http::Agent& agent);

}  // namespace kelvoranth::download
