#pragma once
// net/http/http.h: the one HTTP client, libcurl behind it. `fetch` sends one
// request and blocks the caller's thread until the answer's body is read or
// a time-out ends it. The agent is a plain value: time-outs, the redirect
// limit, the name resolver. Redirects are followed here hop by hop (http and
// https only on every hop), the proxy comes from the environment in a fixed
// order, and bodies arrive as sent (no content decoding). Any thread.

#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvoranth::net::http {

inline constexpr std::string_view product_user_agent = "Kelvoranth/2.2.1";

struct Header {
    std::string name;
    std::string value;
    friend bool operator==(const Header&, const Header&) = default;
};

// The addresses (IPv4 or IPv6 text) a host name stands for on this request,
// or why it may not be reached. Sees the host of every hop, or the proxy's
// host when a proxy is in use; its answer is the only one the transfer uses.
using Resolver = std::function<std::expected<std::vector<std::string>, std::string>(const std::string& host)>;

// A host name already looked up for this request (`look_up_name`), lower
// case as a URL holds it, and the addresses it stands for.
struct KnownName {
    std::string host;
    std::vector<std::string> addresses;
};

struct Agent {
    std::string user_agent = std::string(product_user_agent);
    std::optional<std::chrono::milliseconds> connect_timeout;
    // No byte for this long ends the request.
    std::optional<std::chrono::seconds> read_timeout;
    // From the first connection to the end of the last body, every hop together.
    std::optional<std::chrono::milliseconds> whole_timeout;
    // 0: a 3xx answer comes back as it is. Otherwise one more redirect fails.
    unsigned max_redirects = 0;
    // Empty: the system resolves names.
    Resolver resolver;
    // Without a resolver: a hop to one of these names connects to its
    // addresses without a second lookup; other names are looked up as usual.
    std::vector<KnownName> known_names;
    // A PEM file of the authorities to trust instead of the system's. Only
    // tests set it (their own authority); settings, the page and the command
    // line never do.
    std::filesystem::path trusted_authorities;
};

enum class Method : unsigned char { get, head };

struct Response;

struct Request {
    Method method = Method::get;
    std::string url;
    std::vector<Header> headers = {};
    // At most this many bytes and one more are read, so that a body one byte
    // too long can be told from one of exactly the cap.
    std::uint64_t body_cap = 0;
    // For an answer of status 400 or more, this cap instead.
    std::optional<std::uint64_t> error_body_cap = std::nullopt;
    // When set, the body of a 2xx answer is handed over here as it arrives
    // instead of being kept in `Response::body` (which then stays empty), so
    // a large file never sits in memory; `head` holds that answer's status,
    // address and headers. Returning false ends the transfer. Other answers
    // (redirects on the way, refusals) are collected as usual.
    std::function<bool(const Response& head, std::string_view chunk)> body_sink = {};
};

struct Response {
    long status = 0;
    // The address of the last hop.
    std::string final_url;
    // The last answer's headers, in the order they came.
    std::vector<Header> headers;
    // At most the cap and one byte.
    std::string body;
    // Set when the body stopped short of what the answer announced (a
    // connection closed early, a stall): the client's description.
    std::optional<std::string> body_error;

    // The first header of that name, compared without regard to ASCII case.
    [[nodiscard]] std::optional<std::string_view> header(std::string_view name) const;
};

// The answer, or the client's description of why none arrived (name lookup,
// connection, TLS, time-out, protocol, a redirect that may not be followed).
[[nodiscard]] std::expected<Response, std::string> fetch(const Agent& agent, const Request& request);

// The first of ALL_PROXY, all_proxy, HTTPS_PROXY, https_proxy, HTTP_PROXY,
// http_proxy that is set; an empty value counts as not set.
[[nodiscard]] std::optional<std::string> proxy_from_environment();

// Whether the client takes the text as a proxy address: an http, https,
// socks4, socks4a, socks5 or socks5h URL with a host (a text without a
// scheme reads as http).
[[nodiscard]] bool accepts_proxy_address(std::string_view text);

// The proxy setting that may be exported to the environment: an http URL
// with a host and a written, non-zero port, no user name or password, the
// path "/" and nothing else, which the client also takes as its proxy.
[[nodiscard]] bool valid_proxy_url(std::string_view text);

}  // namespace kelvoranth::net::http
