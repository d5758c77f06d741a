#pragma once
// download/link_requests.h: the small requests the link resolution sends
// through the download agent: the probe of a link (a HEAD, then the first
// kilobyte), a page of at most 2 MiB, and the question whether a server
// speaks Git's smart HTTP; and the one sentence a failed request gives the
// player. Block the calling thread; several may run at once on one agent.

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "download/download_agent.h"
#include "download/probe_headers.h"
#include "net/http/http.h"

namespace kelvoranth::download {

inline constexpr std::uint64_t probe_head_bytes = 1'024;
inline constexpr std::uint64_t page_bytes = 2'097'152;
inline constexpr std::string_view probe_range = "bytes=0-1023";

// Where a link leads, its size, name, kind of content, whether ranges are
// served and its first bytes, without downloading it; or the sentence why not.
[[nodiscard]] std::expected<LinkProbe, std::string> probe_download_link(const DownloadAgent& agent,
                                                                        std::string_view link);

struct FetchedPage {
    std::string final_url;
    std::string body;  // at most `page_bytes`, cut there without notice
};
[[nodiscard]] std::expected<FetchedPage, std::string> fetch_page(const DownloadAgent& agent, std::string_view link);

// The sentence for a request that failed: on the way (the client's
// description), or with a status of 400 or more.
[[nodiscard]] std::string download_error_text(const std::expected<net::http::Response, std::string>& failed);

// The server answers Git's upload-pack advertisement below the link within
// 8 seconds. Every failure is a no.
[[nodiscard]] bool is_git_http_endpoint(const DownloadAgent& agent, std::string_view link);

}  // namespace kelvoranth::download
