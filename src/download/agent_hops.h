#pragma once
// download/agent_hops.h: the rules every hop of a link agent's request
// follows, shared by its whole-body and streamed requests. Private to the
// agent's sources. Pure; any thread.

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "net/http/http.h"

namespace kelvoranth::download::detail {

[[nodiscard]] bool is_redirect(long status) noexcept;

// Why a hop may not be sent, judged on its address as written; none when it
// may go. A user name or password in it is refused on every hop, as it is in
// a player's link: the client would send it as an Authorization header.
// Through a proxy the proxy looks the names up, on its own network: a hop
// whose host is this PC or a private network is refused too.
[[nodiscard]] std::optional<std::string> refused_as_written(std::string_view url, bool through_proxy);

// The address a redirect answer leads to, after `redirects` redirects
// already followed, or why it may not be followed.
[[nodiscard]] std::expected<std::string, std::string> next_hop(std::string_view final_url, std::string_view location,
                                                               unsigned redirects);

// A redirect answer whose body broke off is the answer, not a hop to follow.
[[nodiscard]] inline bool broke_off(const net::http::Response& response) { return response.body_error.has_value(); }
[[nodiscard]] inline bool broke_off(const auto&) { return false; }

// Sends `request` hop by hop: each address is judged as written before
// `send(hop)` asks it, and a redirect is followed only where `next_hop`
// allows. The last answer, or why none may be asked.
template <class Send>
[[nodiscard]] std::invoke_result_t<Send&, const net::http::Request&> follow_hops(net::http::Request hop, Send send) {
    const bool through_proxy = net::http::proxy_from_environment().has_value();
    for (unsigned redirects = 0;; ++redirects) {
        if (auto refused = refused_as_written(hop.url, through_proxy)) return std::unexpected(std::move(*refused));
        auto response = send(std::as_const(hop));
        if (!response || !is_redirect(response->status) || broke_off(*response)) return response;
        const std::optional<std::string_view> location = response->header("Location");
        if (!location) return response;
        auto next = next_hop(response->final_url, *location, redirects);
        if (!next) return std::unexpected(std::move(next.error()));
        hop.url = std::move(*next);
    }
}

}  // namespace kelvoranth::download::detail
