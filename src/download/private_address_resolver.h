#pragma once
// download/private_address_resolver.h: the download agent's name lookup. A
// host is looked up here, never by the HTTP client, and refused when any of
// its addresses is private, so a public name that leads to this PC or the
// local network, or a redirect to one, is refused as the connection is made.
// The proxy's own host is let through: it may well live on this PC. Keeps no
// state beyond its read-only list; any thread.

#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "download/system_resolver.h"

namespace kelvoranth::download {

// The resolver's refusal; the request's error then holds this text, and the
// player sees the private-network sentence for it.
inline constexpr std::string_view private_address_refusal = "private network address";

class PrivateAddressResolver {
public:
    // `proxy_hosts`: the hosts of the proxy variables, as `proxy_hosts()`
    // gives them.
    explicit PrivateAddressResolver(std::vector<std::string> proxy_hosts, SystemResolver system = system_resolver());

    // The addresses to connect to for a host ("example.com", "10.0.0.1",
    // "[::1]"; a ":port" after it is ignored), or why not: the lookup's own
    // failure, or `private_address_refusal`.
    [[nodiscard]] std::expected<std::vector<std::string>, std::string> resolve(std::string_view host) const;

    [[nodiscard]] const std::vector<std::string>& proxy_hosts() const noexcept { return proxy_hosts_; }

private:
    std::vector<std::string> proxy_hosts_;
    SystemResolver system_;
};

}  // namespace kelvoranth::download
