#pragma once
// download/probe_headers.h: what a link probe learns from the answers it
// reads: the final address, size, content type, the server's file name (made
// safe), whether ranges are served, and a short version stamp. Pure; any
// thread.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "net/http/http.h"

namespace kelvoranth::download {

struct LinkProbe {
    std::optional<std::uint64_t> size;
    std::string url;
    std::string content_type;
    std::string head;  // at most the first 1,024 bytes of the body
    std::optional<std::string> file_name;
    std::optional<std::string> version;
    bool accepts_ranges = false;
    friend bool operator==(const LinkProbe&, const LinkProbe&) = default;
};

// A new probe of `link`: nothing learnt yet.
[[nodiscard]] LinkProbe new_link_probe(std::string_view link);

// The file name a content-disposition value gives, already safe. A
// "filename*=" part decides alone, also when its name is refused.
[[nodiscard]] std::optional<std::string> content_disposition_file_name(std::string_view value);

// The version stamp of a last-modified or etag value.
[[nodiscard]] std::string last_modified_version(std::string_view value);
[[nodiscard]] std::string etag_version(std::string_view value);

// Reads one successful answer into the probe; what it does not tell keeps
// what an earlier answer gave.
void read_probe_headers(LinkProbe& probe, const net::http::Response& response);

}  // namespace kelvoranth::download
