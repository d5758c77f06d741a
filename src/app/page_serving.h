// app/page_serving.h: answers one request of the page origin from the asset
// table: path decoding, the start-page fallback chain, the content type and,
// for HTML, the completed security policy. Pure; any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/page_table.h"

namespace kelvoranth::app {

struct PageResponse {
    bool failed = false;  // the entry did not decompress (a damaged build): fail the request
    std::string key;      // the entry that answered
    std::string body;
    std::string content_type;
    std::optional<std::string> content_security_policy;  // HTML responses only
    std::vector<std::string> debug_log;                  // one line per fallback taken
};

// Nonces of the scripts and styles the shell injects into this response.
struct InjectedNonces {
    std::vector<std::string> scripts;
    std::vector<std::string> styles;
};

// `request_path` is the path of the request address ("/", "/assets/x.js");
// a query or fragment is ignored.
[[nodiscard]] PageResponse serve_page(const PageTable& table, std::string_view request_path,
                                      const InjectedNonces& nonces = {});

// Percent-decodes a path; a '%' not followed by two hex digits stays as it is.
[[nodiscard]] std::string percent_decode(std::string_view text);

}  // namespace kelvoranth::app
