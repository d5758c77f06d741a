#pragma once
// download/agent_hops.h: the rules every hop of a link agent's request
// follows, shared by its whole-body and streamed requests. Private to the
// agent's sources. Pure; any thread.

#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace kelvoranth::download::detail {

[[nodiscard]] bool is_redirect(long status) noexcept;

// Through a proxy the proxy looks the names up, on its own network: a hop
// whose host, as written, is this PC or a private network is refused before
// it is sent. None when the hop may go.
[[nodiscard]] std::optional<std::string> refused_as_written(std::string_view url, bool through_proxy);

// The address a redirect answer leads to, after `redirects` redirects
// already followed, or why it may not be followed.
[[nodiscard]] std::expected<std::string, std::string> next_hop(std::string_view final_url, std::string_view location,
                                                               unsigned redirects);

}  // namespace kelvoranth::download::detail
