#pragma once
// net/http/failure_text.h: the client's own words for a request that got no
// answer, one fixed sentence per kind of failure, so the player reads a text
// the translator knows instead of the HTTP library's English and its detail
// (which repeats the host or the failure it names). Pure; any thread.

#include <string>
#include <string_view>

namespace kelvoranth::net::http {

// A host name that stands for no address, whoever looked it up.
inline constexpr std::string_view unresolved_host_text = "The server's name could not be found";
inline constexpr std::string_view unresolved_proxy_text = "The proxy's name could not be found";
// A name lookup that did not end before the request's time ran out.
inline constexpr std::string_view lookup_timed_out_text = "The server's name could not be found in time";

// The sentence for a libcurl result code (a CURLcode's value; 0 is no failure).
[[nodiscard]] std::string failure_text(int curl_code);

}  // namespace kelvoranth::net::http
