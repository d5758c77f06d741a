/*
 * Sends one request through libcurl and follows redirects itself. fetch checks the URL, reads the
 * proxy and fixes one deadline, then calls one_hop for each address in turn. one_hop makes a fresh
 * curl handle, pins names through pins_for_hop, and lets on_header and on_body fill a Transfer on
 * its stack. curl delivers the headers first, so the status line has chosen the body limit before
 * any bytes arrive. A failure before the headers end becomes an error; a later one comes back as
 * an answer with body_error set.
 */
#include "net/http/http.h"

#include <algorithm>
#include <array>
#include <limits>

#include "net/http/curl_handle.h"
#include "net/http/failure_text.h"
#include "net/url.h"
#include "platform/clock.h"

namespace kelvoranth::net::http {
namespace detail {

CurlPtr new_easy_handle() { return CurlPtr(opened_curl().easy_init()); }

}  // namespace detail

namespace {

using detail::CurlListPtr;
using detail::CurlPtr;

bool names_equal(std::string_view a, std::string_view b) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

// Line ends are cut from the back only. A bare "\r\n" becomes empty, which on_header takes as the
// end of the headers.
std::string_view trim_blanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
        text.remove_suffix(1);
    return text;
}

// What one hop's callbacks collect.
struct Transfer {
    std::uint64_t limit = 0;         // the cap and one byte
    std::uint64_t answer_limit = 0;  // `limit` before the status is known
    std::optional<std::uint64_t> error_limit;
    std::string body;
    // Tells on_body's own stop at the limit from a sink that returned false: curl reports
    // CURLE_WRITE_ERROR for both.
    bool reached_limit = false;
    std::vector<Header> headers;
    bool in_answer = false;
    bool headers_complete = false;
    // Set for a request with a body sink: the 2xx answer's head, made at its
    // first body bytes and handed to the sink with every chunk.
    const Request* request = nullptr;
    CURL* easy = nullptr;
    // A view of one_hop's local address, which must outlive the transfer.
    std::string_view address;
    std::optional<Response> streamed_head;
    bool head_judged = false;
};

// Taking fewer bytes than came makes curl end with CURLE_WRITE_ERROR, so returning 0 is the way to
// stop a transfer from in here.
std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    if (transfer.request != nullptr && transfer.request->body_sink) {
        if (!transfer.head_judged) {
            // Judged once, at the first body bytes: by then the headers are complete and the head
            // can copy them. A 302 or 404 leaves streamed_head empty, and its body is collected
            // below.
            transfer.head_judged = true;
            long status = 0;
            detail::opened_curl().easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
            if (status >= 200 && status < 300)
                transfer.streamed_head = Response{status, std::string(transfer.address), transfer.headers, {}, {}};
        }
        if (transfer.streamed_head)
            return transfer.request->body_sink(*transfer.streamed_head, std::string_view(data, bytes)) ? bytes : 0;
    }
    // limit is the cap plus one. With a cap of 10, an 11-byte body fits whole and ends normally,
    // while a 12-byte one is cut at 11 and sets reached_limit; either way the caller sees a size
    // above the cap.
    const std::uint64_t room = transfer.limit - transfer.body.size();
    if (bytes <= room) {
        transfer.body.append(data, bytes);
        return bytes;
    }
    // Enough has been read to know the body is too long; the rest is not wanted.
    transfer.body.append(data, static_cast<std::size_t>(room));
    transfer.reached_limit = true;
    return 0;
}

std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    const std::string_view line(data, bytes);
    if (line.starts_with("HTTP/")) {
        // A new answer (after an interim 1xx): only the last one counts.
        transfer.headers.clear();
        transfer.in_answer = true;
        transfer.headers_complete = false;
        const std::size_t space = line.find(' ');
        // The first digit after the space decides: "HTTP/1.1 404" gives '4' and so the error
        // limit, if one is set, while 200 or 302 keeps answer_limit.
        const bool is_error = space != std::string_view::npos && space + 1 < line.size() && line[space + 1] >= '4';
        transfer.limit = is_error && transfer.error_limit ? *transfer.error_limit : transfer.answer_limit;
    } else if (trim_blanks(line).empty()) {
        transfer.headers_complete = transfer.in_answer;
    } else if (transfer.in_answer) {
        const std::size_t colon = line.find(':');
        if (colon != std::string_view::npos)
            transfer.headers.push_back(
                Header{std::string(line.substr(0, colon)), std::string(trim_blanks(line.substr(colon + 1)))});
    }
    return bytes;
}

// The client's own sentence for the failure. libcurl's words and its error
// buffer's detail stay out of it: they are English the translator does not
// know, and the detail repeats what the code already says.
std::string describe(CURLcode code) { return failure_text(static_cast<int>(code)); }

std::uint16_t effective_port(const Url& url, std::uint16_t fallback) { return url.port().value_or(fallback); }

std::uint16_t default_port(const Url& url) { return url.scheme() == "https" ? 443 : 80; }


std::string bracketed(const std::string& address) {
    return address.find(':') != std::string::npos && !address.starts_with('[') ? "[" + address + "]" : address;
}

// CURLOPT_RESOLVE entries that pin the host to what the agent's resolver
// says, so curl never looks the name up itself.
std::expected<CurlListPtr, std::string> pinned_addresses(const Agent& agent, const Url& target,
                                                         const std::vector<std::uint16_t>& ports) {
    CurlListPtr list;
    if (!target.host()) return list;
    const Host& host = *target.host();
    std::expected<std::vector<std::string>, std::string> addresses;
    if (agent.resolver) {
        // The resolver is asked about a literal address too: its refusal ends the hop below,
        // though the addresses it returns for one are not used.
        addresses = agent.resolver(host.kind == HostKind::domain ? host.name : host.serialize());
    } else {
        const auto known = std::ranges::find(agent.known_names, host.name, &KnownName::host);
        if (host.kind != HostKind::domain || known == agent.known_names.end()) return list;
        addresses = known->addresses;
    }
    if (!addresses) return std::unexpected(std::move(addresses.error()));
    if (host.kind != HostKind::domain) return list;  // an address needs no lookup
    if (addresses->empty()) return std::unexpected(std::string(unresolved_host_text));
    std::string joined;
    for (const std::string& address : *addresses) {
        if (!joined.empty()) joined += ',';
        joined += bracketed(address);
    }
    curl_slist* raw = nullptr;
    for (const std::uint16_t port : ports) {
        const std::string entry = host.name + ":" + std::to_string(port) + ":" + joined;
        curl_slist* grown = detail::opened_curl().slist_append(raw, entry.c_str());
        if (grown == nullptr) {
            // A failed append leaves the old list as it was, and raw has no owner until
            // list.reset, so it is freed by hand.
            detail::opened_curl().slist_free_all(raw);
            return std::unexpected(std::string("out of memory"));
        }
        raw = grown;
    }
    list.reset(raw);
    return list;
}

// Behind a proxy, the proxy is the host this machine connects to, so its name is pinned and the
// target's is not looked up here.
std::expected<CurlListPtr, std::string> pins_for_hop(const Agent& agent, const Url& url,
                                                     const std::optional<std::string>& proxy) {
    if (!proxy) return pinned_addresses(agent, url, {effective_port(url, default_port(url))});
    const std::string written = proxy->find("://") == std::string::npos ? "http://" + *proxy : *proxy;
    auto proxy_url = parse_url(written);
    if (!proxy_url) return std::unexpected(std::string(unresolved_proxy_text));
    // curl's own default proxy port is 1080; a written default port of the
    // scheme is dropped by the URL reader, so both are pinned.
    std::vector<std::uint16_t> ports{1080, default_port(*proxy_url)};
    // "proxy:3128" pins 3128 alone; "proxy" without a port pins 1080 and 80.
    if (proxy_url->port()) ports = {*proxy_url->port()};
    return pinned_addresses(agent, *proxy_url, ports);
}

constexpr long streamed_buffer_bytes = 1L << 20;

struct Hop {
    Response response;
    bool answered = false;
};

long milliseconds_left(std::chrono::steady_clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - platform::clock().steady_now());
    // At least 1, because curl reads a time-out of 0 as none: a deadline already passed must still
    // end the hop.
    return std::max<long>(1, static_cast<long>(left.count()));
}

std::expected<Response, std::string> one_hop(const Agent& agent, const Request& request, const Url& url,
                                             const std::optional<std::string>& proxy,
                                             std::optional<std::chrono::steady_clock::time_point> deadline) {
    if (const auto& curl = detail::curl_api(); !curl) return std::unexpected(curl.error());
    CurlPtr handle = detail::new_easy_handle();
    if (!handle) return std::unexpected(std::string("Failed initialization"));
    CURL* easy = handle.get();
    auto pins = pins_for_hop(agent, url, proxy);
    if (!pins) return std::unexpected(std::move(pins.error()));

    const std::string address = url.href();
    Transfer transfer;
    // One byte above the cap, so 10 gives 11; the largest value stays as it is, since adding one
    // would wrap it to 0.
    const auto limit_of = [](std::uint64_t cap) {
        return cap == std::numeric_limits<std::uint64_t>::max() ? cap : cap + 1;
    };
    transfer.limit = transfer.answer_limit = limit_of(request.body_cap);
    if (request.error_body_cap) transfer.error_limit = limit_of(*request.error_body_cap);
    transfer.request = &request;
    transfer.easy = easy;
    transfer.address = address;
    CurlListPtr headers;
    for (const Header& header : request.headers) {
        const std::string line = header.name + ": " + header.value;
        curl_slist* grown = detail::opened_curl().slist_append(headers.get(), line.c_str());
        if (grown == nullptr) return std::unexpected(std::string("out of memory"));
        // slist_append returns the head of the same list, so the old pointer is let go of without
        // freeing; a reset alone would free the nodes that grown still points to.
        static_cast<void>(headers.release());
        headers.reset(grown);
    }

    detail::opened_curl().easy_setopt(easy, CURLOPT_URL, address.c_str());
    detail::opened_curl().easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    detail::opened_curl().easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // Redirects go back to fetch, which checks each new scheme and has one_hop pin the next host.
    // curl following them itself would reach hosts that were not pinned.
    detail::opened_curl().easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    detail::opened_curl().easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    detail::opened_curl().easy_setopt(easy, CURLOPT_USERAGENT, agent.user_agent.c_str());
    detail::opened_curl().easy_setopt(easy, CURLOPT_HTTPHEADER, headers.get());
    // Our order of the variables, not curl's own: an empty text switches
    // curl's reading of the environment off, and so does an empty no-proxy list.
    detail::opened_curl().easy_setopt(easy, CURLOPT_PROXY, proxy ? proxy->c_str() : "");
    detail::opened_curl().easy_setopt(easy, CURLOPT_NOPROXY, "");
    // Otherwise a proxy's answer to CONNECT would reach on_header and set headers_complete, and a
    // TLS failure after it would pass for an answer from the server.
    detail::opened_curl().easy_setopt(easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    // curl keeps the pointer and does not copy the list, so pins must live until easy_perform
    // returns; the same goes for headers.
    if (pins->get() != nullptr) detail::opened_curl().easy_setopt(easy, CURLOPT_RESOLVE, pins->get());
    if (agent.connect_timeout)
        detail::opened_curl().easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                                          static_cast<long>(agent.connect_timeout->count()));
    if (agent.read_timeout) {
        detail::opened_curl().easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
        detail::opened_curl().easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, static_cast<long>(agent.read_timeout->count()));
    }
    if (deadline) detail::opened_curl().easy_setopt(easy, CURLOPT_TIMEOUT_MS, milliseconds_left(*deadline));
    if (!agent.trusted_authorities.empty())
        detail::opened_curl().easy_setopt(easy, CURLOPT_CAINFO, agent.trusted_authorities.c_str());
    if (request.method == Method::head) detail::opened_curl().easy_setopt(easy, CURLOPT_NOBODY, 1L);
    // A streamed body is usually a large file: curl's own 16 KiB buffer
    // would take it in a poll and a read per 16 KiB, each handed on alone.
    if (request.body_sink) detail::opened_curl().easy_setopt(easy, CURLOPT_BUFFERSIZE, streamed_buffer_bytes);
    detail::opened_curl().easy_setopt(easy, CURLOPT_WRITEFUNCTION, on_body);
    detail::opened_curl().easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    detail::opened_curl().easy_setopt(easy, CURLOPT_HEADERFUNCTION, on_header);
    detail::opened_curl().easy_setopt(easy, CURLOPT_HEADERDATA, &transfer);

    const CURLcode code = detail::opened_curl().easy_perform(easy);
    // The write error that on_body causes at the limit is no failure: the response carries the cut
    // body without a body_error, and the body's size tells the caller.
    const bool stopped_at_cap = code == CURLE_WRITE_ERROR && transfer.reached_limit;
    if (code != CURLE_OK && !stopped_at_cap && !transfer.headers_complete) return std::unexpected(describe(code));

    Response response;
    detail::opened_curl().easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &response.status);
    response.final_url = address;
    response.headers = std::move(transfer.headers);
    response.body = std::move(transfer.body);
    // Also set when the sink returned false, which ends in a write error without reached_limit.
    if (code != CURLE_OK && !stopped_at_cap) response.body_error = describe(code);
    return response;
}

// Other 3xx codes, such as 304, go back to the caller as answers.
bool is_redirect(long status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

}  // namespace

// The view points into this Response and holds only while its headers are unchanged.
std::optional<std::string_view> Response::header(std::string_view name) const {
    for (const Header& header : headers)
        if (names_equal(header.name, name)) return std::string_view(header.value);
    return std::nullopt;
}

std::expected<Response, std::string> fetch(const Agent& agent, const Request& request) {
    auto url = parse_url(request.url);
    if (!url) return std::unexpected("URL rejected: " + std::string(describe(url.error())));
    if (url->scheme() != "http" && url->scheme() != "https")
        return std::unexpected("Protocol \"" + url->scheme() + "\" not supported: only http and https are fetched");
    const std::optional<std::string> proxy = proxy_from_environment();
    std::optional<std::chrono::steady_clock::time_point> deadline;
    // Fixed before the first hop: with 10 seconds in all and 4 spent on a redirect, the next hop
    // gets 6.
    if (agent.whole_timeout) deadline = platform::clock().steady_now() + *agent.whole_timeout;

    // redirects counts those already followed. With max_redirects at 10, up to 11 requests are
    // sent, and a redirect with a Location in the 11th answer is the error.
    for (unsigned redirects = 0;; ++redirects) {
        url->set_hash("");
        auto response = one_hop(agent, request, *url, proxy, deadline);
        if (!response || agent.max_redirects == 0 || !is_redirect(response->status) || response->body_error)
            return response;
        const std::optional<std::string_view> location = response->header("Location");
        if (!location) return response;
        if (redirects == agent.max_redirects)
            return std::unexpected("Number of redirects hit maximum amount: more than " +
                                   std::to_string(agent.max_redirects) + " redirects");
        // Read against the current address, so a relative Location such as "/next" works; the
        // scheme is checked again because the new address may name another.
        auto next = parse_url(*location, &*url);
        if (!next) return std::unexpected("The redirect address could not be read: " + std::string(*location));
        if (next->scheme() != "http" && next->scheme() != "https")
            return std::unexpected("Redirect to protocol \"" + next->scheme() +
                                   "\" refused: only http and https are followed");
        url = std::move(next);
    }
}

}  // namespace kelvoranth::net::http
